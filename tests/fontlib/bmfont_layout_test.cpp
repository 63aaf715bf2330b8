// A BMFont made here (two pages, offsets, kerning) drawn through the layout layer: every
// glyph lands at the pen plus its offsets, the pen moves by the advances, and the kerning
// pair pulls V towards A; the same in each of the three encodings. An AngelCode font with
// its invalid-char glyph draws that glyph for code points it lacks.
#include <gtest/gtest.h>

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/bmfont_generator_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

TEST(BmfontLayout, OffsetsAdvancesAndKerningPlaceTheGlyphs) {
    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const auto dir = testing::freshTempDirectory("bmfont_layout");
    const testing::BmModel m;
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    const std::pair<const char*, std::string> files[] = {
        {"text", testing::bmText(m)}, {"XML", testing::bmXml(m)}, {"binary", testing::bmBinary(m)}};
    for (const auto& [encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        const auto file = dir / (std::string(encoding) + ".fnt");
        std::ofstream(file, std::ios::binary) << bytes;
        BitmapFont font;
        loadFont(file.string(), font);
        ASSERT_EQ(font.status, FontStatus::Loaded);
        clearScreen();
        TextBox box;
        initTextBox(box, font);
        box.x = 100, box.y = 50, box.width = 300, box.height = 100;
        LayoutStyle style;
        style.mode = modeNumber(FontDrawMode::PSet);
        drawLayout("AV B", font, box, style);
        const auto at = [&](std::int32_t x, std::int32_t y) { return testing::screenPixel(100 + x, 50 + y) & 0xFFFFFF; };
        const auto page = [](std::int32_t p, std::int32_t x, std::int32_t y) { return testing::bmPagePixel(p, x, y) & 0xFFFFFF; };
        // A (65): page 0 at (0, 0), 5 x 7, offset (1, 2), advance 7.
        EXPECT_EQ(at(1, 2), page(0, 0, 0));
        EXPECT_EQ(at(2, 8), page(0, 1, 6));  // (V, kerned in, covers A from x 4)
        // V (86): pen 7 - 2 (kerning A V) = 5, offset (-1, 1): its top-left at (4, 1);
        // page 1 from (10, 4), 6 x 8, advance 5.
        EXPECT_EQ(at(4, 1), page(1, 10, 4));
        EXPECT_EQ(at(9, 8), page(1, 15, 11));
        // The space (advance 4) after V (pen 5 + 5 = 10): B's pen 14, offset (0, 3),
        // page 1 from (3, 1).
        EXPECT_EQ(at(14, 3), page(1, 3, 1));
        // Without kerning V stands two pixels further right.
        clearScreen();
        style.kerning = false;
        drawLayout("AV", font, box, style);
        EXPECT_EQ(at(6, 1), page(1, 10, 4));
        freeFont(font);
    }
}

// Needs the loader to keep the invalid-char glyph as the record's replacement.
TEST(BmfontLayout, TheInvalidCharGlyphIsDrawnForMissingCodePoints) {
    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const auto dir = testing::freshTempDirectory("bmfont_layout_replacement");
    // AngelCode's style (bmfont_generator_fixtures.h): the invalid-char glyph first.
    testing::GenFont f;
    f.size = -12;
    f.page = "angel_0.png";
    const testing::GenChar invalid{-1, 0, 0, 3, 5, 1, 3, 4, 0, 15};
    f.chars = {invalid, {65, 4, 0, 4, 6, 0, 2, 5, 0, 15}};
    {
        testing::BmModel m;
        m.scaleW = f.scaleW, m.scaleH = f.scaleH;
        ASSERT_TRUE(writePngRgba((dir / f.page).string(), f.scaleW, f.scaleH, testing::bmPagePixels(m, 0)));
    }
    std::ofstream(dir / "angel.fnt", std::ios::binary) << testing::angelcodeBinary(f);
    BitmapFont font;
    LoadReport report;
    loadFont((dir / "angel.fnt").string(), font, report);
    ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
    ASSERT_NE(font.replacement, nullptr);
    LayoutStyle style;
    style.builtinFallback = false;
    style.mode = modeNumber(FontDrawMode::PSet);
    TextBox box;
    box.x = 100, box.y = 50, box.width = 300, box.height = 100;
    // A, then U+4E00 (not in the font): its replacement glyph at pen 5 plus its offsets.
    const LayoutResult r = measureLayout("A一", font, box, style);
    EXPECT_EQ(r.bounds.width, 5 + invalid.xoffset + invalid.width);
    drawLayout("A一", font, box, style);
    for (std::int32_t y = 0; y < invalid.height; ++y)
        for (std::int32_t x = 0; x < invalid.width; ++x)
            ASSERT_EQ(testing::screenPixel(100 + 5 + invalid.xoffset + x, 50 + invalid.yoffset + y) & 0xFFFFFF,
                      testing::bmPagePixel(0, invalid.x + x, invalid.y + y) & 0xFFFFFF)
                << x << "," << y;
    EXPECT_EQ(missingCodePoints("A一", font, style), std::vector<char32_t>{0x4E00});
    freeFont(font);
}

}  // namespace
}  // namespace gridfont
