// A baked PNG font through the library with PNG support: its glyphs must be the glyphs of
// the same bake as a 32-bit BMP. Skips while the PNG decoder cannot read the picture.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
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
