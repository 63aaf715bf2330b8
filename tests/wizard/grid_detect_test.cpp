// Grid detection on character sheets made here with known geometry (a table: gaps of 0, 1
// and several pixels, grid lines, anti-aliased glyphs, glyphs touching their cell edges,
// empty cells), on a sheet from fontbake and on the font test program's sheet; trimming;
// and fontwiz --detect / --trim and its warnings end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gridfont/charset.h>
#include "runtime/detail/png_writer.h"
#include "tests/png/png_fixtures.h"
#include "tests/wizard/run_wizard.h"
#include "wizard/grid_detect.h"

namespace gridfont::wizard {
namespace {

enum class Ink { Glyphs, Touching, AntiAliased };

struct Sheet {
    const char* what;
    std::int32_t columns, rows, width, height, gapX, gapY, left, top;
    Ink ink = Ink::Glyphs;
    bool gridLines = false;
    std::set<std::int32_t> empty{};
    std::int32_t marginRight = 0, marginBottom = 0;
};

constexpr std::uint32_t Background = 0xFF000000;
constexpr std::uint32_t LineColour = 0xFF808080;

// Draws the sheet: a built-in character shape in every cell but the empty ones. Where
// there are gaps, every glyph also reaches its cell's left and right edge (a bar across)
// and its top and bottom edge (a stem down), at places that differ from cell to cell, so
// that the gaps can be seen. Touching glyphs fill their right edge column (every fourth
// cell) and the left one of the next cell, so that pairs of them touch across the edge.
SheetPicture draw(const Sheet& s) {
    SheetPicture p;
    p.width = s.left + s.columns * s.width + (s.columns - 1) * s.gapX + s.marginRight + (s.gridLines ? 1 : 0);
    p.height = s.top + s.rows * s.height + (s.rows - 1) * s.gapY + s.marginBottom + (s.gridLines ? 1 : 0);
    p.argb.assign(static_cast<std::size_t>(p.width) * p.height, s.ink == Ink::AntiAliased ? 0x00000000 : Background);
    const auto set = [&](std::int32_t x, std::int32_t y, std::uint32_t v) {
        p.argb[static_cast<std::size_t>(y) * p.width + x] = v;
    };
    if (s.gridLines) {
        for (std::int32_t c = 0; c <= s.columns; ++c)
            for (std::int32_t y = 0; y < p.height; ++y) set(s.left - 1 + c * (s.width + s.gapX), y, LineColour);
        for (std::int32_t r = 0; r <= s.rows; ++r)
            for (std::int32_t x = 0; x < p.width; ++x) set(x, s.top - 1 + r * (s.height + s.gapY), LineColour);
    }
    for (std::int32_t k = 0; k < s.columns * s.rows; ++k) {
        if (s.empty.count(k)) continue;
        const std::int32_t x0 = s.left + k % s.columns * (s.width + s.gapX);
        const std::int32_t y0 = s.top + k / s.columns * (s.height + s.gapY);
        const auto colour = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
            if (s.ink != Ink::AntiAliased) return 0xFFFFC040;
            const std::uint32_t alpha = 0x40 + static_cast<std::uint32_t>((x * 37 + y * 11) % 0xBF);
            return alpha << 24 | 0xFFFFFF;
        };
        if (s.gapX > 0) {
            const std::int32_t barRow = 1 + (k * 5) % (s.height - 2);
            for (std::int32_t x = 0; x < s.width; ++x) set(x0 + x, y0 + barRow, colour(x, barRow));
        }
        if (s.gapY > 0) {
            const std::int32_t stem = 1 + (k * 3) % (s.width - 2);
            for (std::int32_t y = 0; y < s.height; ++y) set(x0 + stem, y0 + y, colour(stem, y));
        }
        const auto& shape = builtinCharset[static_cast<std::size_t>(33 + k % 90)];
        for (std::int32_t r = 0; r < 16 && r + 2 < s.height; ++r)
            for (std::int32_t b = 0; b < 8 && b + 2 < s.width; ++b)
                if (shape[static_cast<std::size_t>(r)] & (0x80 >> b)) set(x0 + 1 + b, y0 + 1 + r, colour(b, r));
        if (s.ink == Ink::Touching && k % 4 == 0)
            for (std::int32_t y = 2; y < s.height - 2; ++y) set(x0 + s.width - 1, y0 + y, colour(0, y));
        if (s.ink == Ink::Touching && k % 4 == 1)
            for (std::int32_t y = 4; y < s.height; ++y) set(x0, y0 + y, colour(0, y));
    }
    return p;
}

TEST(GridDetection, SheetsOfKnownGeometry) {
    const Sheet sheets[] = {
        {"gap 0", 16, 6, 10, 18, 0, 0, 0, 0},
        {"gap 1", 12, 5, 9, 17, 1, 1, 0, 0},
        {"gaps of several pixels and an origin", 8, 4, 12, 20, 4, 3, 6, 5},
        {"grid lines between cells", 10, 4, 11, 19, 1, 1, 1, 1, Ink::Glyphs, true},
        {"anti-aliased glyphs", 10, 5, 14, 22, 2, 2, 0, 0, Ink::AntiAliased},
        {"glyphs touching their cell edges", 16, 6, 10, 18, 0, 0, 0, 0, Ink::Touching},
        {"empty cells", 10, 4, 12, 18, 2, 2, 0, 0, Ink::Glyphs, false, {0, 7, 13, 22, 39}},
        {"a margin on the right and below", 8, 3, 10, 16, 2, 2, 3, 3, Ink::Glyphs, false, {}, 1, 1},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.what);
        const DetectedGrid g = detectGrid(draw(s));
        ASSERT_TRUE(g.found);
        EXPECT_EQ(g.columns, s.columns);
        EXPECT_EQ(g.rows, s.rows);
        EXPECT_EQ(g.cellWidth, s.width);
        EXPECT_EQ(g.cellHeight, s.height);
        EXPECT_EQ(g.gapX, s.gapX);
        EXPECT_EQ(g.gapY, s.gapY);
        EXPECT_EQ(g.left, s.left);
        EXPECT_EQ(g.top, s.top);
        EXPECT_EQ(g.hasGridLines, s.gridLines);
        EXPECT_EQ(std::set<std::int32_t>(g.emptyCells.begin(), g.emptyCells.end()), s.empty);
    }
    SheetPicture blank;
    blank.width = blank.height = 20;
    blank.argb.assign(400, Background);
    EXPECT_FALSE(detectGrid(blank).found) << "no ink, no grid";
}

TEST(GridDetection, TheFontTestSheetGivesItsDescriptionsGrid) {
    SheetPicture p;
    std::string why;
    ASSERT_TRUE(readSheetPicture("data/fonttest/testfont.bmp", p, why)) << why;
    const DetectedGrid g = detectGrid(p);
    // data/fonttest/testfont.ini: 96 characters, 16 a row, cells of 10 x 18 from (0, 0).
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.columns, 16);
    EXPECT_EQ(g.rows, 6);
    EXPECT_EQ(g.cellWidth, 10);
    EXPECT_EQ(g.cellHeight, 18);
    EXPECT_EQ(g.gapX, 0);
    EXPECT_EQ(g.gapY, 0);
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.emptyCells, std::vector<std::int32_t>{0}) << "the space";
}

TEST(GridDetection, AFontbakeSheet) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed (fonts-dejavu-core)";
    const auto dir = std::filesystem::temp_directory_path() / "gridfont_detect_bake";
    std::filesystem::create_directories(dir);
    const std::string command = "cd " + dir.string() + " && " + FONTBAKE_PATH + " --size 20 --mode trans " + font +
                                " baked";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    std::string out;
    while (std::fgets(line, sizeof line, pipe)) out += line;
    ASSERT_EQ(pclose(pipe), 0) << out;
    // "(WxH, C x R cells of CWxCH)"
    int pw = 0, ph = 0, columns = 0, rows = 0, cw = 0, ch = 0;
    const auto at = out.find(" cells of ");
    ASSERT_NE(at, std::string::npos) << out;
    const auto open = out.rfind('(', at);
    ASSERT_EQ(std::sscanf(out.c_str() + open, "(%dx%d, %d x %d cells of %dx%d)", &pw, &ph, &columns, &rows, &cw, &ch), 6)
        << out;
    SheetPicture p;
    std::string why;
    ASSERT_TRUE(readSheetPicture((dir / "baked.png").string(), p, why)) << why;
    const DetectedGrid g = detectGrid(p);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.columns, columns);
    EXPECT_EQ(g.rows, rows);
    EXPECT_EQ(g.cellWidth + g.gapX, cw) << "the cells' pitch";
    EXPECT_EQ(g.cellHeight + g.gapY, ch);
    std::filesystem::remove_all(dir);
}

TEST(GridDetection, TrimmedCellsHoldTheirInkPlusOneColumn) {
    SheetPicture p;
    p.width = 30, p.height = 6;
    p.argb.assign(180, Background);
    for (std::int32_t y = 0; y < 6; ++y) {
        p.argb[static_cast<std::size_t>(y * 30 + 2)] = 0xFFFFFFFF;   // cell 0: columns 2-4
        p.argb[static_cast<std::size_t>(y * 30 + 4)] = 0xFFFFFFFF;
        p.argb[static_cast<std::size_t>(y * 30 + 29)] = 0xFFFFFFFF;  // cell 2: touches its right edge
    }
    GridDescription grid;
    grid.columns = 3, grid.rows = 1, grid.width = 10, grid.height = 6;
    const DetectedGrid colours = detectGrid(p);
    const std::vector<GlyphRectangle> r = trimCells(p, grid, colours);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ((std::vector<std::int32_t>{r[0].x1, r[0].y1, r[0].x2, r[0].y2}), (std::vector<std::int32_t>{2, 0, 5, 5}));
    EXPECT_EQ((std::vector<std::int32_t>{r[1].x1, r[1].x2}), (std::vector<std::int32_t>{10, 14})) << "empty: half a cell";
    EXPECT_EQ((std::vector<std::int32_t>{r[2].x1, r[2].x2}), (std::vector<std::int32_t>{29, 29})) << "kept in its cell";
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(GridDetection, FontwizDetectOffersTheGridAndEnterAcceptsIt) {
    using namespace testing;
    const std::string sheet = readFile("data/fonttest/testfont.bmp");
    ASSERT_FALSE(sheet.empty());
    // Enter for every question: the file is the committed description of that sheet.
    WizardLaunch launch{std::string(13, '\n'), StdinFrom::File, {"--detect", "testfont.bmp"}, {{"testfont.bmp", sheet}}};
    WizardRun run = runWizard(launch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Found in testfont.bmp: 16 columns and 6 rows of 10 x 18 pixel cells"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.files["testfont.ini"], readFile("data/fonttest/testfont.ini"));
    // Typed answers still count as typed (and 0 stays 0).
    launch.input = "mine.ini\n\n4\n\n\n\n65\n\n\n\n\n0\n0\n";
    run = runWizard(launch);
    const std::string mine = run.files["mine.ini"];
    EXPECT_NE(mine.find("# Number of characters in the font:\r\n24\r\n"), std::string::npos);
    EXPECT_NE(mine.find("(ASCII number - normally 32)\r\n65\r\n"), std::string::npos);
    // (The questions and the values they show: detect_dialogue_test.cpp.)
    // A picture that cannot be read ends it at once.
    run = runWizard({"", StdinFrom::File, {"--detect", "none.png"}, {}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("none.png"), std::string::npos);
    // One past a limit says which, its value and the picture's size (a header of 1792 x
    // 31920 grey pixels: 32 + 7168 x 31920 bytes decoded).
    namespace png = gridfont::testing;
    const png::Bytes tall =
        png::pngFile({png::headerChunk(1792, 31920, 8, 0), png::imageDataChunk(png::zlibCompress({0})), png::endChunk()});
    run = runWizard({"", StdinFrom::File, {"--detect", "tall.png"}, {{"tall.png", std::string(tall.begin(), tall.end())}}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("fontwiz: tall.png: is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes limit"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(runWizard({"", StdinFrom::File, {"--detect"}, {}}).exitCode, 2);
}

TEST(GridDetection, FontwizTrimWritesProportionalRectangles) {
    using namespace testing;
    const std::string sheet = readFile("data/fonttest/testfont.bmp");
    WizardRun run = runWizard({"t.ini,testfont.bmp,16,6,8,,32,10,18,0,0,0,0\n", StdinFrom::File, {"--trim"},
                               {{"testfont.bmp", sheet}}});
    const std::string t = run.files["t.ini"];
    // '!' (character 1) is 2 pixels of ink and 1 of shadow at x 14-15 of its cell 10-19.
    EXPECT_NE(t.find("# Character #1 (= '!'):  (x1, y1)-(x2, y2)=\r\n14\r\n0\r\n16\r\n17\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find("# Character #0 (= ' '):  (x1, y1)-(x2, y2)=\r\n0\r\n0\r\n4\r\n17\r\n"), std::string::npos);
}

TEST(GridDetection, WarningsGoToStandardErrorAndTheTranscriptStaysTheSame) {
    using namespace testing;
    const std::string answers = "f.ini,nothere.bmp,sixteen,6,8,,32,10,18,0,0,0,0\n";
    const WizardRun words = runWizard({answers, StdinFrom::File, {"--warnings"}, {}});
    const WizardRun zeros = runWizard({"f.ini,nothere.bmp,0,6,8,,32,10,18,0,0,0,0\n", StdinFrom::File, {"--warnings"}, {}});
    // With its error output captured and not asked to, it stays silent as before.
    EXPECT_EQ(runWizard({answers, StdinFrom::File, {}, {}}).err, "");
    EXPECT_EQ(words.out, zeros.out);
    EXPECT_EQ(words.files.at("f.ini"), zeros.files.at("f.ini"));
    EXPECT_NE(words.err.find("fontwiz: warning: \"sixteen\" is not a number"), std::string::npos) << words.err;
    EXPECT_NE(words.err.find("\"nothere.bmp\" does not exist"), std::string::npos) << words.err;
    EXPECT_EQ(zeros.err.find("not a number"), std::string::npos);
    EXPECT_EQ(words.exitCode, 0);
}

}  // namespace
}  // namespace gridfont::wizard
