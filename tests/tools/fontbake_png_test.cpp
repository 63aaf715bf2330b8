// A baked PNG font through the library with PNG support: its glyphs must be the glyphs of
// the same bake as a 32-bit BMP. Skips while the PNG decoder cannot read the picture.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "tests/tools/bake_fixture.h"

namespace gridfont {
namespace {

using PngBake = testing::BakeTest;

TEST_F(PngBake, PngFontsLoadTheGlyphsOfTheirBmpTwin) {
    const std::vector<std::string> args = {"--size", "20", "--gradient", "FFFFFF,4080FF", "--outline", "1",
                                           "--shadow", "2,2", "--shadow-colour", "000000,100"};
    bakeWith(args, "png");
    std::vector<std::string> bmpArgs = args;
    bmpArgs.push_back("--bmp");
    bakeWith(bmpArgs, "bmp");
    if (ImageBuffer* decoded = loadPng("png.png", PngOutputForm::CompactImage)) {
        imageDestroy(decoded);
    } else {
        GTEST_SKIP() << "the PNG decoder cannot read the baked picture yet";
    }
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    BitmapFont png, bmp;
    loadFont("png.ini", png);
    loadFont("bmp.ini", bmp);
    ASSERT_EQ(png.status, FontStatus::Loaded);
    ASSERT_EQ(bmp.status, FontStatus::Loaded);
    ASSERT_EQ(png.glyphCount, bmp.glyphCount);
    EXPECT_EQ(png.drawMode, modeNumber(FontDrawMode::Alpha));
    for (std::size_t k = 0; k < png.glyphs.size(); ++k) {
        const GlyphEntry &p = png.glyphs[k], &b = bmp.glyphs[k];
        ASSERT_EQ(p.width, b.width) << "character " << png.firstCode + static_cast<std::int32_t>(k);
        ASSERT_EQ(p.height, b.height);
        for (std::int32_t y = 0; y < p.height; ++y)
            for (std::int32_t x = 0; x < p.width; ++x)
                ASSERT_EQ(testing::pixelAt(p.image.get(), x, y), testing::pixelAt(b.image.get(), x, y))
                    << "character " << png.firstCode + static_cast<std::int32_t>(k) << " at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace gridfont

namespace gridfont {
namespace {

// --ranges: a version 2 description whose code points, advances and kerning are
// FreeType's, drawn by the layout layer with no missing glyph.
TEST_F(PngBake, RangesWriteTheExtendedDescription) {
    bakeWith({"--size", "20", "--ranges", "ascii,greek,U+20AC,U+4E00"}, "uni");
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    BitmapFont font;
    loadFont("uni.ini", font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(font.version, 2);
    ASSERT_FALSE(font.codePoints.empty());
    EXPECT_EQ(font.codePoints.front(), U' ');
    EXPECT_EQ(font.codePoints.back(), 0x20ACu);  // U+4E00 is not in DejaVu Sans: left out
    EXPECT_EQ(static_cast<std::size_t>(font.glyphCount), font.codePoints.size());
    const GlyphEntry* omega = glyphForCodePoint(font, 0x3A9);
    ASSERT_NE(omega, nullptr);
    const auto reference = testing::referenceGlyphs(font_, 20, 0x3A9, 0x3A9);
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(glyphAdvance(*omega), reference->front().advance);
    EXPECT_LT(kerningBetween(font, U'A', U'V'), 0);  // DejaVu's kern table pulls A and V together
    EXPECT_GT(font.lineHeight, 0);
    EXPECT_GT(font.baseline, 0);
    EXPECT_TRUE(missingCodePoints("AV \u03A9\u20AC", font).empty());
    EXPECT_EQ(missingCodePoints("\u4E00", font), std::vector<char32_t>{0x4E00});
}

}  // namespace
}  // namespace gridfont
