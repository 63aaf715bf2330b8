// Grid detection on sheets in the styles real character sheets come in (glyphs centred in
// larger cells, glyphs that touch across cell edges, padding between cells, grid lines,
// margins; cells from 8 x 8 to 32 x 32), drawn here from the built-in characters and from
// the bitmap fonts on the machine, in memory and through BMP and PNG files. Each sheet is
// held to the grid it was drawn on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tests/wizard/sheet_maker.h"
#include "wizard/grid_detect.h"

namespace gridfont::wizard {
namespace {

using testing::BuiltinCut;
using testing::SheetFile;
using testing::SheetStyle;
using testing::Touch;

const std::string Misc = "/usr/share/fonts/X11/misc/";

struct RealSheet {
    SheetStyle style;
    BuiltinCut builtin{};
    std::string font{};  // a font file instead of the built-in characters
    SheetFile file = SheetFile::Memory;
};

// One line that names every number the detector reports, so that a miss shows them all.
std::string grid(std::int32_t columns, std::int32_t rows, std::int32_t width, std::int32_t height, std::int32_t gapX,
                 std::int32_t gapY, std::int32_t left, std::int32_t top, bool lines) {
    std::ostringstream s;
    s << columns << " x " << rows << " cells of " << width << " x " << height << ", gaps " << gapX << " x " << gapY
      << ", from (" << left << ", " << top << ")" << (lines ? ", grid lines" : "");
    return s.str();
}

std::string found(const DetectedGrid& g) {
    if (!g.found) return "no grid";
    return grid(g.columns, g.rows, g.cellWidth, g.cellHeight, g.gapX, g.gapY, g.left, g.top, g.hasGridLines);
}

std::string truth(const SheetStyle& s) {
    return grid(s.columns, s.rows, s.cellWidth, s.cellHeight, s.gapX, s.gapY, s.left, s.top, s.gridLines);
}

const RealSheet sheets[] = {
    // Glyphs at the top left of cells their own size.
    {{.what = "8 x 16 glyphs edge to edge"}},
    {{.what = "8 x 8 cells", .rows = 12, .cellHeight = 8}, {.rowStep = 2}},
    {{.what = "12 x 24 glyphs edge to edge", .columns = 12, .rows = 8, .cellWidth = 12, .cellHeight = 24},
     {},
     Misc + "12x24.pcf.gz"},
    // Glyphs centred in larger cells: the empty strips between them are not cells.
    {{.what = "8 x 16 glyphs centred in 16 x 16 cells", .cellWidth = 16, .glyphX = -1}},
    {{.what = "8 x 8 glyphs centred in 16 x 16 cells", .rows = 8, .cellWidth = 16, .glyphX = -1, .glyphY = -1},
     {.rowStep = 2}},
    {{.what = "16 x 32 glyphs centred in 32 x 32 cells", .columns = 8, .rows = 12, .cellWidth = 32, .cellHeight = 32,
      .glyphX = -1, .glyphY = -1},
     {.scaleX = 2, .scaleY = 2}},
    {{.what = "12 x 24 glyphs centred in 32 x 32 cells", .columns = 10, .rows = 10, .cellWidth = 32, .cellHeight = 32,
      .glyphX = -1, .glyphY = -1},
     {},
     Misc + "12x24.pcf.gz"},
    {{.what = "5 x 7 glyphs centred in 8 x 8 cells", .rows = 6, .cellHeight = 8, .glyphX = -1, .glyphY = -1},
     {},
     Misc + "5x7.pcf.gz"},
    // Glyphs that reach their cell's edges and touch their neighbours in a few places.
    {{.what = "10 x 10 cells whose glyphs touch across a few rows", .cellWidth = 10, .cellHeight = 10, .glyphX = 1,
      .touches = {{20}, {37}, {38}, {53}, {70}}},
     {.firstRow = 2, .rows = 10}},
    {{.what = "8 x 8 glyphs low in 10 x 10 cells, touching across a few rows", .cellWidth = 10, .cellHeight = 10,
      .glyphX = 1, .glyphY = 2, .touches = {{20}, {37}, {38}, {53}, {70}}},
     {.rowStep = 2}},
    {{.what = "8 x 8 glyphs in 10 x 10 cells, touching across a few rows", .cellWidth = 10, .cellHeight = 10,
      .glyphX = 1, .glyphY = 1, .touches = {{20}, {37}, {38}, {53}, {70}}},
     {.rowStep = 2}},
    {{.what = "8 x 8 glyphs top left in 10 x 10 cells, touching", .cellWidth = 10, .cellHeight = 10,
      .touches = {{20}, {37}, {38}, {53}, {70}}},
     {.rowStep = 2}},
    {{.what = "10 x 10 cells filled top to bottom", .cellWidth = 10, .cellHeight = 10, .glyphX = 1},
     {.firstRow = 3, .rows = 10}},
    {{.what = "10 x 18 cells whose glyphs touch across a few columns", .cellWidth = 10, .cellHeight = 18,
      .glyphX = 1, .glyphY = 1, .touches = {{3, false}, {20, false}, {21, false}, {40, false}}}},
    {{.what = "6 x 10 glyphs edge to edge", .cellWidth = 6, .cellHeight = 10}, {}, Misc + "6x10.pcf.gz"},
    // Padding: a pixel of background before every cell and after the last.
    {{.what = "1 px padding around 8 x 16 cells (256 characters)", .rows = 16, .gapX = 1, .gapY = 1, .left = 1,
      .top = 1, .right = 1, .bottom = 1, .firstCode = 0}},
    {{.what = "1 px padding around 8 x 16 cells (96 characters)", .gapX = 1, .gapY = 1, .left = 1, .top = 1,
      .right = 1, .bottom = 1}},
    {{.what = "2 px padding around 12 x 12 cells", .rows = 12, .cellWidth = 12, .cellHeight = 12, .gapX = 2,
      .gapY = 2, .left = 2, .top = 2, .right = 2, .bottom = 2, .glyphX = 2, .glyphY = 2},
     {.rowStep = 2}},
    {{.what = "1 px padding around 6 x 13 glyphs", .cellWidth = 6, .cellHeight = 13, .gapX = 1, .gapY = 1,
      .left = 1, .top = 1, .right = 1, .bottom = 1},
     {},
     Misc + "6x13.pcf.gz"},
    // Grid lines: a line of their own colour before every cell and after the last.
    {{.what = "1 px grid lines around 8 x 16 cells", .gapX = 1, .gapY = 1, .left = 1, .top = 1, .right = 1,
      .bottom = 1, .gridLines = true}},
    {{.what = "1 px grid lines around 8 x 16 cells (256 characters)", .rows = 16, .gapX = 1, .gapY = 1, .left = 1,
      .top = 1, .right = 1, .bottom = 1, .firstCode = 0, .gridLines = true}},
    {{.what = "2 px grid lines inside a margin", .columns = 12, .rows = 8, .cellWidth = 10, .cellHeight = 18,
      .gapX = 2, .gapY = 2, .left = 5, .top = 6, .right = 5, .bottom = 6, .glyphX = 1, .glyphY = 1,
      .gridLines = true}},
    {{.what = "1 px grid lines around 9 x 18 glyphs", .columns = 16, .rows = 6, .cellWidth = 9, .cellHeight = 18,
      .gapX = 1, .gapY = 1, .left = 1, .top = 1, .right = 1, .bottom = 1, .gridLines = true},
     {},
     Misc + "9x18.pcf.gz"},
    {{.what = "a Latin-1 sheet whose rows of control codes are empty", .rows = 16, .cellWidth = 6,
      .cellHeight = 13, .firstCode = 0},
     {},
     Misc + "6x13.pcf.gz"},
    {{.what = "three rows of 16 x 32 glyphs with 1 px padding", .columns = 32, .rows = 3, .cellWidth = 16,
      .cellHeight = 36, .gapX = 1, .gapY = 1, .left = 1, .top = 1, .right = 1, .bottom = 1, .glyphY = -1},
     {},
     Misc + "ter-u32b_iso-8859-1.pcf.gz"},
    {{.what = "3 px grid lines round 8 x 8 cells: more line than background", .rows = 12, .cellHeight = 8,
      .gapX = 3, .gapY = 3, .left = 3, .top = 3, .right = 3, .bottom = 3, .gridLines = true},
     {.rowStep = 2}},
    // Margins around the grid.
    {{.what = "a margin all round (256 characters)", .rows = 16, .left = 5, .top = 3, .right = 5, .bottom = 3,
      .firstCode = 0}},
    {{.what = "a margin on two sides (256 characters)", .rows = 16, .left = 3, .top = 7, .right = 0, .bottom = 12,
      .firstCode = 0}},
    // The same styles read back from files.
    {{.what = "centred in 16 x 16 cells, 24-bit BMP", .cellWidth = 16, .glyphX = -1}, {}, {}, SheetFile::Bmp24},
    {{.what = "1 px padding, 8-bit BMP", .gapX = 1, .gapY = 1, .left = 1, .top = 1, .right = 1, .bottom = 1},
     {},
     {},
     SheetFile::Bmp8},
    {{.what = "1 px grid lines, PNG with a transparent background", .gapX = 1, .gapY = 1, .left = 1, .top = 1,
      .right = 1, .bottom = 1, .gridLines = true, .background = 0x00000000},
     {},
     {},
     SheetFile::Png},
    {{.what = "touching across rows, PNG", .cellWidth = 10, .cellHeight = 10, .glyphX = 1,
      .touches = {{20}, {37}, {38}, {53}, {70}}, .background = 0x00000000},
     {.firstRow = 2, .rows = 10},
     {},
     SheetFile::Png},
};

TEST(RealSheets, DetectionFindsTheGridEachSheetWasDrawnOn) {
    const auto dir = std::filesystem::temp_directory_path() / ("gridfont_real_sheets_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> absent;
    for (const RealSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.style.what);
        std::optional<testing::GlyphShapes> shapes =
            sheet.font.empty() ? testing::builtinShapes(sheet.builtin) : testing::fontShapes(sheet.font);
        if (!shapes) {
            absent.push_back(sheet.font);
            continue;
        }
        SheetPicture picture = testing::drawSheet(sheet.style, *shapes);
        if (sheet.file != SheetFile::Memory) {
            const auto file = dir / (sheet.file == SheetFile::Png ? "sheet.png" : "sheet.bmp");
            ASSERT_TRUE(testing::writeSheet(picture, sheet.file, file));
            std::string why;
            ASSERT_TRUE(readSheetPicture(file.string(), picture, why)) << why;
        }
        EXPECT_EQ(found(detectGrid(picture)), truth(sheet.style));
    }
    std::filesystem::remove_all(dir);
    if (!absent.empty()) {
        std::string names;
        for (const std::string& n : absent) names += " " + n;
        GTEST_SKIP() << "the sheets of these fonts were not drawn, as the fonts are not installed (xfonts-base):"
                     << names;
    }
}

// A background with a few marks fills whole columns and rows too, but it is no grid line.
TEST(RealSheets, ABackgroundWithAFewMarksHasNoGridLines) {
    SheetPicture p;
    p.width = 64, p.height = 40;
    p.argb.assign(64 * 40, 0xFF000000);
    p.argb[10 * 64 + 20] = p.argb[30 * 64 + 50] = 0xFFFFFFFF;
    const DetectedGrid g = detectGrid(p);
    EXPECT_FALSE(g.hasGridLines);
    EXPECT_EQ(g.background, 0xFF000000u);
}

// Every glyph source in every style of grid: the same detector, cells from 5 x 7 to
// 24 x 40, each sheet held to its own grid.
TEST(RealSheets, EveryGlyphSourceInEveryStyle) {
    struct Source {
        const char* name;
        BuiltinCut builtin;
        std::string font;
    };
    const Source sources[] = {
        {"built-in 8 x 16", {}, {}},
        {"built-in 8 x 8", {.rowStep = 2}, {}},
        {"built-in 16 x 32", {.scaleX = 2, .scaleY = 2}, {}},
        {"5x7", {}, Misc + "5x7.pcf.gz"},
        {"6x13", {}, Misc + "6x13.pcf.gz"},
        {"9x18", {}, Misc + "9x18.pcf.gz"},
        {"10x20", {}, Misc + "10x20.pcf.gz"},
        {"12x24", {}, Misc + "12x24.pcf.gz"},
        {"ter-u32b", {}, Misc + "ter-u32b_iso-8859-1.pcf.gz"},
    };
    struct Style {
        const char* name;
        std::int32_t extraX, extraY;  // cell size beyond the glyphs'
        std::int32_t gap;             // padding or line thickness
        bool lines, outer;            // grid lines; a gap before the first cell and after the last
    };
    const Style styles[] = {
        {"edge to edge", 0, 0, 0, false, false},
        {"centred in larger cells", 6, 4, 0, false, false},
        {"1 px padding all round", 0, 0, 1, false, true},
        {"2 px grid lines all round", 3, 3, 2, true, true},
        {"1 px grid lines between cells only", 1, 2, 1, true, false},
    };
    std::vector<std::string> absent;
    for (const Source& source : sources) {
        std::optional<testing::GlyphShapes> shapes =
            source.font.empty() ? testing::builtinShapes(source.builtin) : testing::fontShapes(source.font);
        if (!shapes) {
            absent.push_back(source.font);
            continue;
        }
        for (const Style& style : styles) {
            SCOPED_TRACE(std::string(source.name) + ", " + style.name);
            SheetStyle s;
            s.cellWidth = shapes->width + style.extraX, s.cellHeight = shapes->height + style.extraY;
            s.glyphX = s.glyphY = -1;
            s.gapX = s.gapY = style.gap;
            s.gridLines = style.lines;
            if (style.outer) s.left = s.top = s.right = s.bottom = style.gap;
            EXPECT_EQ(found(detectGrid(testing::drawSheet(s, *shapes))), truth(s));
        }
    }
    if (!absent.empty()) {
        std::string names;
        for (const std::string& n : absent) names += " " + n;
        GTEST_SKIP() << "the sheets of these fonts were not drawn, as the fonts are not installed:" << names;
    }
}

}  // namespace
}  // namespace gridfont::wizard
