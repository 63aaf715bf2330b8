// Fonts loaded without a screen (loadFont with FontLoadOptions), the format table, and a
// description's picture found beside the description: the same glyph pixels as a load on
// a screen of that depth, no screen or palette touched, and reports that say what they
// looked at.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include <gridfont/font_format.h>
#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont::testing {
namespace {

std::vector<std::uint8_t> glyphPixels(const GlyphEntry& glyph) {
    ImageLayout l;
    if (!describeImage(glyph.image.get(), l)) return {};
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < l.height; ++y)
        out.insert(out.end(), l.pixels + static_cast<std::size_t>(y) * l.pitch,
                   l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(l.width) * l.bytesPerPixel);
    return out;
}

Bytes smallPng(std::uint32_t width, std::uint32_t height) {
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t p[4] = {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5), 0x33,
                                       static_cast<std::uint8_t>(x + y < 6 ? 0 : 0xFF)};
            raw.insert(raw.end(), p, p + 4);
        }
    }
    return pngFile({headerChunk(width, height, 8, 6), imageDataChunk(zlibCompress(raw)), endChunk()});
}

class FontWithoutScreen : public InTempDirectory {};

// Every depth and picture kind: the glyphs a load without a screen makes are the ones a
// load on a screen of that depth makes, and the load without one never opens a screen.
TEST_F(FontWithoutScreen, MakesTheGlyphsALoadOnAScreenMakes) {
    struct Case {
        const char* what;
        std::int32_t depth;
        const char* picture;
        Bytes bytes;
    };
    const Case cases[] = {
        {"8-bit BMP", 8, "p.bmp", bmpFile(40, 20, 8)},
        {"24-bit BMP at 16 bits", 16, "p.bmp", bmpFile(40, 20, 24)},
        {"24-bit BMP at 32 bits", 32, "p.bmp", bmpFile(40, 20, 24)},
        {"PNG at 32 bits", 32, "p.png", smallPng(40, 20)},
    };
    const std::vector<Rect> rects{{0, 0, 9, 9}, {10, 0, 17, 19}, {39, 19, 30, 10}, {20, 2, 33, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.picture, c.bytes);
        const std::string format = std::string(c.picture).ends_with(".png") ? "png" : "bmp";
        writeText("f.ini", descriptionText(c.picture, format, c.depth, 4, rects));

        freshRuntime();
        initFontLibrary();
        FontLoadOptions options;
        options.depth = c.depth;
        BitmapFont apart;
        LoadReport report;
        loadFont("f.ini", apart, options, report);
        EXPECT_FALSE(screenIsOpen()) << "no screen is opened for it";
        ASSERT_EQ(apart.status, FontStatus::Loaded) << report.message();

        ASSERT_TRUE(setScreenMode(ScreenMode800x600, c.depth));
        BitmapFont onScreen;
        loadFont("f.ini", onScreen);
        ASSERT_EQ(onScreen.status, FontStatus::Loaded);
        ASSERT_EQ(apart.glyphs.size(), onScreen.glyphs.size());
        for (std::size_t i = 0; i < apart.glyphs.size(); ++i) {
            EXPECT_EQ(apart.glyphs[i].width, onScreen.glyphs[i].width);
            EXPECT_EQ(glyphPixels(apart.glyphs[i]), glyphPixels(onScreen.glyphs[i])) << "glyph " << i;
        }
        EXPECT_EQ(apart.cellWidth, onScreen.cellWidth);
        EXPECT_EQ(apart.depth, c.depth);
        freeFont(apart);
        freeFont(onScreen);
    }
}

// A BMP wider than any screen: a load without a screen cuts what lies past the screen's
// edge, where a load on the screen can only cut what the screen shows.
TEST_F(FontWithoutScreen, ABmpPictureIsNotClippedToAScreen) {
    writeFile("wide.bmp", bmpFile(1200, 16, 24));
    writeText("f.ini", descriptionText("wide.bmp", "bmp", 32, 1, {{1100, 0, 1109, 9}}));
    BitmapFont font;
    loadFont("f.ini", font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded);
    const std::vector<std::uint8_t> pixels = glyphPixels(font.glyphs[0]);
    std::uint32_t first = 0;
    std::memcpy(&first, pixels.data(), 4);
    EXPECT_NE(first & 0xFFFFFF, 0xFF00FFu) << "cut from the picture, not left the mask colour";
    freeFont(font);
}

// What a load without a screen refuses, and says.
TEST_F(FontWithoutScreen, RefusesWhatCannotBeMadeAtTheDepthAskedFor) {
    writeFile("p.png", smallPng(8, 8));
    writeText("png16.ini", descriptionText("p.png", "png", 16, 1, {{0, 0, 3, 3}}));
    writeText("d24.ini", descriptionText("p.png", "png", 24, 1, {{0, 0, 3, 3}}));
    struct Case {
        const char* file;
        std::int32_t depth;
        FontStatus status;
        const char* says;
    };
    const Case cases[] = {
        {"png16.ini", 16, FontStatus::DepthMismatch, "is PNG (32-bit pixels) and the font is asked for at 16-bit"},
        {"d24.ini", 24, FontStatus::DepthMismatch, "the depth asked for, 24, is not 8, 16 or 32"},
        {"png16.ini", 32, FontStatus::DepthMismatch, "the colour depth is 16, the depth asked for is 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FontLoadOptions options;
        options.depth = c.depth;
        BitmapFont font;
        LoadReport report;
        loadFont(c.file, font, options, report);
        EXPECT_EQ(font.status, c.status);
        EXPECT_NE(report.sentence.find(c.says), std::string::npos) << report.sentence;
        freeFont(font);
    }
    EXPECT_FALSE(screenIsOpen());
}

// Before any screen mode, the specified load of a BMP description says why it cannot cut
// from the screen, instead of blaming a good picture.
TEST_F(FontWithoutScreen, ABmpLoadBeforeAScreenSaysNoScreenIsOpen) {
    freshRuntime();
    initFontLibrary();
    writeFile("p.bmp", bmpFile(16, 16, 24));
    writeText("f.ini", descriptionText("p.bmp", "bmp", screenInfo().depth, 1, {{0, 0, 3, 3}}));
    BitmapFont font;
    LoadReport report;
    loadFont("f.ini", font, report);
    EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
    EXPECT_NE(report.sentence.find("no screen is open"), std::string::npos) << report.sentence;
    freeFont(font);
}

// The picture is looked for in the working directory first, then beside the description;
// a picture found in neither is reported with both places.
TEST_F(FontWithoutScreen, APictureIsLookedForBesideTheDescriptionToo) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32));
    std::filesystem::create_directory("fonts");
    writeFile("fonts/p.bmp", bmpFile(16, 16, 24));
    writeText("fonts/f.ini", descriptionText("p.bmp", "bmp", 32, 1, {{0, 0, 3, 3}}));
    BitmapFont beside;
    loadFont("fonts/f.ini", beside);
    EXPECT_EQ(beside.status, FontStatus::Loaded);
    const std::vector<std::uint8_t> besidePixels = glyphPixels(beside.glyphs.at(0));

    // One of that name in the working directory comes first, as it always has.
    writeFile("p.bmp", bmpFile(16, 16, 8));
    BitmapFont here;
    loadFont("fonts/f.ini", here);
    ASSERT_EQ(here.status, FontStatus::Loaded);
    EXPECT_NE(glyphPixels(here.glyphs.at(0)), besidePixels);

    writeText("fonts/g.ini", descriptionText("gone.bmp", "bmp", 32, 1, {{0, 0, 3, 3}}));
    BitmapFont missing;
    LoadReport report;
    loadFont("fonts/g.ini", missing, report);
    EXPECT_EQ(missing.status, FontStatus::PictureUnreadable);
    EXPECT_NE(report.sentence.find("looked for gone.bmp and fonts/gone.bmp"), std::string::npos) << report.sentence;
    for (BitmapFont* f : {&beside, &here, &missing}) freeFont(*f);
}

Bytes gzipped(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(text.size() + 256);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The format is told from the first bytes, gzip undone, never from the name.
TEST_F(FontWithoutScreen, TheFormatIsToldByTheFirstBytes) {
    const std::string psf2 = std::string("\x72\xB5\x4A\x86", 4) + std::string("\0\0\0\0\x20\0\0\0\0\0\0\0\x01\0\0\0\x10\0\0\0\x10\0\0\0\x08\0\0\0", 28) + std::string(16, '\x18');
    const std::string psf1 = std::string("\x36\x04\x00\x10", 4) + std::string(256 * 16, '\x18');
    struct Case {
        const char* name;
        Bytes bytes;
        FontFormat format;
    };
    const auto bytesOf = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Case cases[] = {
        {"a.ini", bytesOf("1\npicture.bmp\nbmp\n32\n"), FontFormat::Description},
        {"a.txt", bytesOf("info face=\"Arial\" size=32\ncommon lineHeight=32\n"), FontFormat::BmfontText},
        {"a.xml", bytesOf("<?xml version=\"1.0\"?>\n<font>\n"), FontFormat::BmfontXml},
        {"a.bin", bytesOf(std::string("BMF\x03\x01", 5)), FontFormat::BmfontBinary},
        {"a.fnt", bytesOf("STARTFONT 2.1\nFONT -misc-fixed\n"), FontFormat::Bdf},
        {"a.bdf.gz", gzipped("STARTFONT 2.1\nFONT -misc-fixed\n"), FontFormat::Bdf},
        {"a.pcf", bytesOf(std::string("\x01" "fcp\x00\x00\x00\x00", 8)), FontFormat::Pcf},
        {"a.pcf.gz", gzipped(std::string("\x01" "fcp\x00\x00\x00\x00", 8)), FontFormat::Pcf},
        {"a.psf", bytesOf(psf1), FontFormat::Psf1},
        {"a.psfu.gz", gzipped(psf2), FontFormat::Psf2},
        {"b.bdf", bytesOf("1\npicture.bmp\n"), FontFormat::Description},  // the name says nothing
        {"c.gz", gzipped("1\npicture.bmp\nbmp\n32\n"), FontFormat::Description},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        EXPECT_EQ(fontFormatOf(c.name), c.format) << fontFormatName(fontFormatOf(c.name));
    }
    EXPECT_EQ(fontFormatOf("missing.fnt"), FontFormat::Description);
    std::filesystem::create_directory("folder");
    EXPECT_EQ(fontFormatOf("folder"), FontFormat::Description);
}

// A tiny BDF font: "A" and "?", the latter its default character.
constexpr const char* TinyBdf =
    "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--6-60-75-75-c-50-iso10646-1\nSIZE 6 75 75\n"
    "FONTBOUNDINGBOX 4 6 0 -1\nSTARTPROPERTIES 4\nPIXEL_SIZE 6\nFONT_ASCENT 5\nFONT_DESCENT 1\nDEFAULT_CHAR 63\n"
    "ENDPROPERTIES\nCHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 4 6 0 -1\nBITMAP\n60\n90\nF0\n90\n90\n00\nENDCHAR\n"
    "STARTCHAR question\nENCODING 63\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 3 3 1 1\nBITMAP\nE0\n20\n40\nENDCHAR\n"
    "ENDFONT\n";

std::uint32_t pixelAt(const GlyphEntry& glyph, std::int32_t x, std::int32_t y) {
    ImageLayout l;
    if (!describeImage(glyph.image.get(), l)) return 0xDEADBEEF;
    std::uint32_t v = 0;
    std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(x) * l.bytesPerPixel,
                static_cast<std::size_t>(l.bytesPerPixel));
    return v;
}

// One-bit glyphs at every depth and in both modes: ink in the colour asked for (white
// unless named), the rest the mask colour (Trans) or the colour with alpha 0 (Alpha);
// placement, line height, baseline and the default character from the file.
TEST_F(FontWithoutScreen, OneBitGlyphsTakeTheColourAndModeAskedFor) {
    writeText("tiny.bdf", TinyBdf);
    struct Case {
        std::int32_t depth;
        FontDrawMode mode;
        std::optional<std::uint32_t> colour;
        std::int32_t drawMode;
        std::uint32_t ink, clear;
    };
    const Case cases[] = {
        {8, FontDrawMode::Trans, std::nullopt, 1, 15, 0},
        {8, FontDrawMode::Trans, 0x2A, 1, 0x2A, 0},
        {16, FontDrawMode::Trans, 0xFF0000, 1, 0xF800, 0xF81F},
        {32, FontDrawMode::Trans, std::nullopt, 1, 0xFFFFFFFF, 0x00FF00FF},
        {32, FontDrawMode::Alpha, 0x123456, 3, 0xFF123456, 0x00123456},
        {16, FontDrawMode::Alpha, std::nullopt, 1, 0xFFFF, 0xF81F},  // Alpha needs 32 bits: Trans
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits, mode " + std::to_string(modeNumber(c.mode)));
        FontLoadOptions options;
        options.depth = c.depth;
        options.oneBitMode = c.mode;
        options.oneBitColour = c.colour;
        BitmapFont font;
        LoadReport report;
        loadFont("tiny.bdf", font, options, report);
        ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
        EXPECT_EQ(font.drawMode, c.drawMode);
        ASSERT_EQ(font.codePoints, (std::vector<char32_t>{U'?', U'A'}));
        const GlyphEntry& a = *glyphForCodePoint(font, U'A');
        EXPECT_EQ(pixelAt(a, 1, 0), c.ink);
        EXPECT_EQ(pixelAt(a, 0, 0), c.clear);
        EXPECT_EQ(pixelAt(a, 3, 2), c.ink);  // F0: the whole row
        EXPECT_EQ(a.offsetY, 0);
        EXPECT_EQ(glyphAdvance(a), 5);
        const GlyphEntry& q = *glyphForCodePoint(font, U'?');
        EXPECT_EQ(q.offsetX, 1);
        EXPECT_EQ(q.offsetY, 1);  // ascent 5 less the box's top, 1 + 3, above the baseline
        EXPECT_EQ(font.lineHeight, 6);
        EXPECT_EQ(font.baseline, 5);
        EXPECT_EQ(font.pixelSize, 6);
        ASSERT_NE(font.replacement, nullptr) << "DEFAULT_CHAR 63 is the replacement glyph";
        EXPECT_EQ(font.replacement->width, 3);
        EXPECT_EQ(pixelAt(*font.replacement, 0, 0), c.ink);
        freeFont(font);
        EXPECT_EQ(font.replacement, nullptr);
    }
}

// A one-bit font is held to the glyph budget like every other: past it the load ends
// OverBudget with the glyphs made so far.
TEST_F(FontWithoutScreen, OneBitFontsAreHeldToTheGlyphBudget) {
    std::string bdf = "STARTFONT 2.1\nFONTBOUNDINGBOX 64 64 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 64\nFONT_DESCENT 0\n"
                      "ENDPROPERTIES\nCHARS 40\n";
    for (int i = 0; i < 40; ++i) {
        bdf += "STARTCHAR c" + std::to_string(i) + "\nENCODING " + std::to_string(0x100 + i) +
               "\nDWIDTH 64 0\nBBX 64 64 0 0\nBITMAP\n";
        for (int r = 0; r < 64; ++r) bdf += "FFFFFFFFFFFFFFFF\n";
        bdf += "ENDCHAR\n";
    }
    bdf += "ENDFONT\n";
    writeText("big.bdf", bdf);
    ResourceLimits limits = DefaultResourceLimits;
    limits.fontGlyphBytes = 256u << 10;
    ScopedLimits scoped(limits);
    BitmapFont font;
    LoadReport report;
    loadFont("big.bdf", font, FontLoadOptions{}, report);
    EXPECT_EQ(font.status, FontStatus::OverBudget);
    EXPECT_GT(font.glyphCount, 0);
    EXPECT_LT(font.glyphCount, 40);
    EXPECT_NE(report.sentence.find("the load stopped at glyph"), std::string::npos) << report.sentence;
    freeFont(font);
}

}  // namespace
}  // namespace gridfont::testing
