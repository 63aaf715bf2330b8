// fontconv's BDF writer: fonts made here by hand (glyph images at 8, 16 and 32 bits,
// offsets above and below the baseline, code points past the BMP) written and read back
// with the library's BDF reader, every glyph's bits, box and advance compared; the same
// files read by FreeType's BDF driver as an independent reader; the replacement glyph,
// glyphs left out, and the program's --bdf on the project's test font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <gridfont/colour.h>
#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/one_bit_font.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"
#include "tools/fontconv/bdf_writer.h"

namespace gridfont {
namespace {

using detail::OneBitFont;
using detail::OneBitGlyph;
using detail::OneBitProblem;

// Which pixels of a glyph are ink: a pattern that differs from glyph to glyph (salt) and
// leaves no row or byte all set or all clear for long.
bool inkAt(std::int32_t x, std::int32_t y, std::int32_t salt) { return (x * 3 + y * 5 + salt) % 7 < 3; }

struct PixelKind {
    const char* what;
    std::int32_t depth;
    FontDrawMode mode;
    std::uint32_t ink, clear;
};

void setPixel(ImageBuffer* image, std::int32_t x, std::int32_t y, std::uint32_t value) {
    ImageLayout l;
    ASSERT_TRUE(describeImage(image, l));
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(x) * l.bytesPerPixel,
                &value, static_cast<std::size_t>(l.bytesPerPixel));
}

GlyphEntry glyph(std::int32_t width, std::int32_t height, std::int32_t salt, const PixelKind& kind,
                 std::int32_t offsetX, std::int32_t offsetY, std::optional<std::int32_t> advance) {
    GlyphEntry g;
    g.width = width;
    g.height = height;
    g.offsetX = offsetX;
    g.offsetY = offsetY;
    g.advance = advance;
    if (width > 0 && height > 0) {
        g.image.reset(imageCreate(width, height, 0, kind.depth, ImageFillMask));
        EXPECT_TRUE(g.image);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                setPixel(g.image.get(), x, y, inkAt(x, y, salt) ? kind.ink : kind.clear);
    }
    return g;
}

// Five glyphs: a space without an image, glyphs above and below the baseline, widths
// that do and do not fill their last byte, and code points of four to six hex digits.
struct Made {
    char32_t code;
    std::int32_t width, height, offsetX, offsetY;
    std::optional<std::int32_t> advance;
};
const Made MadeGlyphs[] = {
    {0x20, 4, 0, 0, 0, std::nullopt},
    {0x41, 5, 7, 0, 1, 6},
    {0xE9, 9, 8, -1, 0, std::nullopt},
    {0x1F600, 12, 12, 1, -1, 13},
    {0x10FFFD, 3, 2, 0, 9, 4},
};

BitmapFont madeFont(const PixelKind& kind) {
    BitmapFont font;
    font.depth = kind.depth;
    font.drawMode = modeNumber(kind.mode);
    font.baseline = 8;
    font.lineHeight = 11;
    font.cellHeight = 12;
    font.cellWidth = 12;
    font.spacing = 1;
    font.pixelSize = 11;
    font.status = FontStatus::Loaded;
    std::int32_t salt = 0;
    for (const Made& m : MadeGlyphs) {
        font.glyphs.push_back(glyph(m.width, m.height, salt++, kind, m.offsetX, m.offsetY, m.advance));
        font.codePoints.push_back(m.code);
    }
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    return font;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ReadBack {
    bool ok = false;
    OneBitFont font;
    OneBitProblem problem;
};

ReadBack readBack(const std::filesystem::path& file) {
    ReadBack r;
    r.ok = detail::readBdf(fileText(file), r.font, r.problem);
    return r;
}

bool bitAt(const OneBitFont& font, const OneBitGlyph& g, std::int32_t x, std::int32_t y) {
    const std::size_t at = g.bitsAt + static_cast<std::size_t>(y) * detail::oneBitRowBytes(g.width) +
                           static_cast<std::size_t>(x) / 8;
    return (font.bits.at(at) >> (7 - x % 8)) & 1;
}

class BdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        dir_ = testing::freshTempDirectory("bdf_writer");
    }
    std::filesystem::path dir_;
};

// Ink at each depth: the mask colour is clear; at 32 bits a font drawn with alpha shows a
// pixel from alpha 128 up, others draw every pixel but the mask colour whatever its alpha.
const PixelKind PixelKinds[] = {
    {"8 bits", 8, FontDrawMode::Trans, 15, MaskColour8},
    {"16 bits", 16, FontDrawMode::Trans, 0xFFFF, MaskColour16},
    {"32 bits, Trans", 32, FontDrawMode::Trans, 0x00FFFFFF, 0xFF000000u | MaskColour32},
    {"32 bits, Trans, mask colour without alpha", 32, FontDrawMode::Trans, 0xFF102030, MaskColour32},
    {"32 bits, Alpha", 32, FontDrawMode::Alpha, 0x80FFFFFF, 0x7FFFFFFF},
    {"32 bits, Alpha, mask colour opaque", 32, FontDrawMode::Alpha, 0xFF000000, 0xFF000000u | MaskColour32},
};

TEST_F(BdfWriterTest, AFontReadBackKeepsEveryGlyphsBitsBoxAndAdvance) {
    for (const PixelKind& kind : PixelKinds) {
        SCOPED_TRACE(kind.what);
        const BitmapFont font = madeFont(kind);
        const std::filesystem::path file = dir_ / "made.bdf";
        const fontconv::BdfWriteResult written = fontconv::writeBdf(font, file.string());
        ASSERT_TRUE(written.ok) << written.why;
        EXPECT_EQ(written.characters, 5);
        EXPECT_EQ(written.skipped, 0);
        EXPECT_FALSE(written.replacementLeftOut);

        const ReadBack r = readBack(file);
        ASSERT_TRUE(r.ok) << r.problem.line << ": " << r.problem.sentence;
        EXPECT_EQ(r.font.ascent, font.baseline);
        EXPECT_EQ(r.font.descent, font.lineHeight - font.baseline);
        EXPECT_EQ(r.font.pointSize, font.pixelSize);
        EXPECT_FALSE(r.font.replacement);
        EXPECT_EQ(r.font.glyphsSkipped, 0);
        ASSERT_EQ(r.font.glyphs.size(), font.glyphs.size());
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            const GlyphEntry& a = font.glyphs[i];
            const OneBitGlyph& b = r.font.glyphs[i];
            SCOPED_TRACE(static_cast<std::uint32_t>(font.codePoints[i]));
            EXPECT_EQ(b.codePoint, font.codePoints[i]);
            EXPECT_EQ(b.width, a.image ? a.width : 0);
            EXPECT_EQ(b.height, a.image ? a.height : 0);
            EXPECT_EQ(b.offsetX, a.offsetX);
            EXPECT_EQ(b.offsetY, a.offsetY);
            EXPECT_EQ(b.advance, glyphAdvance(a) + font.spacing);
            for (std::int32_t y = 0; y < b.height; ++y)
                for (std::int32_t x = 0; x < b.width; ++x)
                    ASSERT_EQ(bitAt(r.font, b, x, y), inkAt(x, y, static_cast<std::int32_t>(i))) << x << "," << y;
        }
        const std::string text = fileText(file);
        for (const char* name :
             {"STARTCHAR uni0020\n", "STARTCHAR uni00E9\n", "STARTCHAR uni1F600\n", "STARTCHAR uni10FFFD\n",
              "CHARSET_REGISTRY \"ISO10646\"\n", "CHARSET_ENCODING \"1\"\n"})
            EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

// FreeType's BDF driver, a reader that is not this project's, places and draws the
// written glyphs the same way.
TEST_F(BdfWriterTest, FreeTypeReadsTheWrittenFileAlike) {
    const BitmapFont font = madeFont(PixelKinds[2]);
    const std::filesystem::path file = dir_ / "made.bdf";
    ASSERT_TRUE(fontconv::writeBdf(font, file.string()).ok);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
    EXPECT_EQ(face->size->metrics.ascender >> 6, font.baseline);
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const GlyphEntry& g = font.glyphs[i];
        SCOPED_TRACE(static_cast<std::uint32_t>(font.codePoints[i]));
        ASSERT_EQ(FT_Load_Char(face, font.codePoints[i], FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO), 0);
        const FT_GlyphSlot slot = face->glyph;
        EXPECT_EQ(slot->advance.x >> 6, glyphAdvance(g) + font.spacing);
        if (!g.image) continue;
        EXPECT_EQ(slot->bitmap_left, g.offsetX);
        EXPECT_EQ(font.baseline - slot->bitmap_top, g.offsetY);
        ASSERT_EQ(static_cast<std::int32_t>(slot->bitmap.width), g.width);
        ASSERT_EQ(static_cast<std::int32_t>(slot->bitmap.rows), g.height);
        for (std::int32_t y = 0; y < g.height; ++y)
            for (std::int32_t x = 0; x < g.width; ++x) {
                const std::uint8_t byte = slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8];
                ASSERT_EQ((byte >> (7 - x % 8)) & 1, inkAt(x, y, static_cast<std::int32_t>(i)) ? 1 : 0)
                    << x << "," << y;
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// BDF names a default character among the font's own: a replacement glyph that is one of
// them becomes DEFAULT_CHAR, any other is left out and said so.
TEST_F(BdfWriterTest, TheReplacementBecomesDefaultCharOnlyWhenItIsACharactersGlyph) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> salt;  // the replacement's pattern; nullopt: none
        std::int32_t offsetY;
        std::optional<char32_t> defaultChar;
        bool leftOut;
    } const cases[] = {
        {"none", std::nullopt, 1, std::nullopt, false},
        {"the A's glyph", 1, 1, U'A', false},
        {"the A's pixels placed elsewhere", 1, 2, std::nullopt, true},
        {"pixels of its own", 5, 1, std::nullopt, true},
    };
    const PixelKind& kind = PixelKinds[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapFont font = madeFont(kind);
        if (c.salt) font.replacement = std::make_unique<GlyphEntry>(glyph(5, 7, *c.salt, kind, 0, c.offsetY, 6));
        const std::filesystem::path file = dir_ / "replacement.bdf";
        const fontconv::BdfWriteResult written = fontconv::writeBdf(font, file.string());
        ASSERT_TRUE(written.ok) << written.why;
        EXPECT_EQ(written.replacementLeftOut, c.leftOut);
        const ReadBack r = readBack(file);
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        EXPECT_EQ(r.font.replacement, c.defaultChar);
    }
}

// A description's font (codes firstCode + i) with glyphs BDF cannot hold: a negative
// size, an offset past the reader's limit, a code below 0.
TEST_F(BdfWriterTest, GlyphsBdfCannotHoldAreLeftOutAndCounted) {
    const PixelKind& kind = PixelKinds[0];
    BitmapFont font;
    font.depth = 8;
    font.drawMode = modeNumber(FontDrawMode::Trans);
    font.cellHeight = 7;
    font.firstCode = -1;
    font.glyphs.push_back(glyph(5, 7, 0, kind, 0, 0, std::nullopt));   // code -1
    font.glyphs.push_back(glyph(5, 7, 1, kind, 0, 0, std::nullopt));   // 0
    font.glyphs.push_back(glyph(5, 7, 2, kind, 0, 0, std::nullopt));   // 1
    font.glyphs.back().width = -1;
    font.glyphs.push_back(glyph(5, 7, 3, kind, 40000, 0, std::nullopt));  // 2
    font.glyphs.push_back(glyph(5, 7, 4, kind, 0, 0, std::nullopt));   // 3
    font.glyphs.push_back(glyph(5, 7, 5, kind, 0, 0, std::nullopt));   // past glyphCount
    font.glyphCount = 5;
    const std::filesystem::path file = dir_ / "left_out.bdf";
    const fontconv::BdfWriteResult written = fontconv::writeBdf(font, file.string());
    ASSERT_TRUE(written.ok) << written.why;
    EXPECT_EQ(written.characters, 2);
    EXPECT_EQ(written.skipped, 3);
    const ReadBack r = readBack(file);
    ASSERT_TRUE(r.ok) << r.problem.sentence;
    ASSERT_EQ(r.font.glyphs.size(), 2u);
    EXPECT_EQ(r.font.glyphs[0].codePoint, char32_t{0});
    EXPECT_EQ(r.font.glyphs[1].codePoint, char32_t{3});
    // No baseline or line height: both the cell height.
    EXPECT_EQ(r.font.ascent, 7);
    EXPECT_EQ(r.font.descent, 0);
    EXPECT_EQ(r.font.glyphs[1].offsetY, 0);

    EXPECT_FALSE(fontconv::writeBdf(font, (dir_ / "no" / "such" / "folder.bdf").string()).ok);
}

// The program on the project's 8-bit test font: every character's non-mask pixels are
// the BDF file's ink.
TEST_F(BdfWriterTest, TheProgramWritesTheTestFontAsBdf) {
    const std::string conv = FONTCONV_PATH;
    const auto status = [](const std::string& command) {
        return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str()));
    };
    const std::filesystem::path fonttest = testing::projectRoot() / "data" / "fonttest";
    const std::filesystem::path file = dir_ / "testfont.bdf";
    ASSERT_EQ(status("cd " + fonttest.string() + " && " + conv + " testfont.ini --bdf " + file.string()), 0);
    EXPECT_EQ(status(conv + " testfont.ini --bdf a.bdf --bmfont b.fnt"), 2) << "one output";
    EXPECT_EQ(status(conv + " testfont.ini --bdf"), 2);

    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(fonttest);
    BitmapFont in;
    loadFont("testfont.ini", in);
    std::filesystem::current_path(home);
    ASSERT_EQ(in.status, FontStatus::Loaded);

    const ReadBack r = readBack(file);
    ASSERT_TRUE(r.ok) << r.problem.line << ": " << r.problem.sentence;
    ASSERT_EQ(r.font.glyphs.size(), static_cast<std::size_t>(in.glyphCount));
    for (std::size_t i = 0; i < r.font.glyphs.size(); ++i) {
        const GlyphEntry& a = in.glyphs[i];
        const OneBitGlyph& b = r.font.glyphs[i];
        EXPECT_EQ(b.codePoint, static_cast<char32_t>(in.firstCode + static_cast<std::int32_t>(i)));
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        EXPECT_EQ(b.advance, a.width + in.spacing);
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x)
                ASSERT_EQ(bitAt(r.font, b, x, y), testing::imagePixel(a.image.get(), x, y) != MaskColour8)
                    << i << " " << x << "," << y;
    }
    freeFont(in);
}

}  // namespace
}  // namespace gridfont
