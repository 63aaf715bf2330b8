// PNG fonts, in the library built with PNG support: the worked example of the description
// format loads on a 32-bit screen and draws; on 8- and 16-bit screens it ends with
// DepthMismatch and no glyphs, since glyphs cut from a 32-bit picture could not be drawn.
#include <gtest/gtest.h>

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/description_format.h"
#include "runtime/detail/blit_reference.h"
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

class PngFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        dir_ = testing::freshTempDirectory("pngfont");
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // font.png: A at (0, 0)-(7, 9) in red with alpha 200, B at (9, 0)-(16, 9) in blue.
        std::vector<std::uint32_t> pixels(17 * 10, 0x00FF00FF);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 8; ++x) {
                pixels[y * 17 + x] = 0xC8FF0000;
                pixels[y * 17 + 9 + x] = 0xFF0000FF;
            }
        ASSERT_TRUE(writePngRgba("font.png", 17, 10, pixels));
        GridDescription grid;
        grid.pictureName = "font.png";
        grid.format = formatForPicture(grid.pictureName);
        grid.modeWord = "Alpha";
        grid.columns = 2, grid.rows = 1, grid.firstCode = 65;
        grid.width = 8, grid.height = 10, grid.gapX = 1, grid.gapY = 2;
        std::ofstream("example.ini", std::ios::binary) << describeGrid(grid);
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    std::filesystem::path dir_, home_;
};

TEST_F(PngFontTest, TheWorkedExampleLoadsOnA32BitScreenAndDraws) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    EXPECT_EQ(probeFontDepth("example.ini"), 32);
    BitmapFont font;
    loadFont("example.ini", font);
    EXPECT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(font.glyphCount, 2);
    EXPECT_EQ(font.firstCode, 65);
    EXPECT_EQ(font.cellWidth, 8);
    EXPECT_EQ(font.cellHeight, 10);
    EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Alpha));
    EXPECT_EQ(font.spacing, 0);
    EXPECT_EQ(font.version, 1);
    EXPECT_EQ(font.imageFile, "font.png");
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(testing::imagePixel(font.glyphs[0].image.get(), 3, 4), 0xC8FF0000u);
    EXPECT_EQ(testing::imagePixel(font.glyphs[1].image.get(), 7, 9), 0xFF0000FFu);
    TextBox box;
    drawText(10, 10, "BA", font, 0, box);
    // Alpha drawing over black: each byte d + floor((s - d) * a / 256), a the pixel's alpha.
    EXPECT_EQ(testing::screenPixel(10, 10), reference::mix32(0xFF000000, 0xFF0000FF, 255));
    EXPECT_EQ(testing::screenPixel(18, 10), reference::mix32(0xFF000000, 0xC8FF0000, 200));
    EXPECT_EQ(testing::screenPixel(18, 10), 0xD4C70000u);
    // Released, nothing of the picture is kept: the glyphs are the font's own copies.
    freeFont(font);
    EXPECT_TRUE(font.glyphs.empty());
}

TEST_F(PngFontTest, OnScreensOtherThan32BitsAPngFontHasNoGlyphs) {
    for (std::int32_t depth : {8, 16}) {
        SCOPED_TRACE(depth);
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, depth, 1));
        // The description claims the screen's depth, so only the picture can stop it.
        std::string text;
        {
            std::ifstream in("example.ini", std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = text.find(" 32\r\n");
        ASSERT_NE(at, std::string::npos);
        std::string depthLine = " ";
        depthLine += std::to_string(depth);
        text.replace(at, 3, depthLine);
        std::ofstream("low.ini", std::ios::binary | std::ios::trunc) << text;
        BitmapFont font;
        loadFont("low.ini", font);
        EXPECT_EQ(font.status, FontStatus::DepthMismatch);
        EXPECT_EQ(font.glyphCount, 0);
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_EQ(font.depth, depth);
    }
}

TEST_F(PngFontTest, APictureThatCannotBeReadOrDecodedEndsTheLoadWithoutGlyphs) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    std::ifstream in("font.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        std::string bytes;  // empty: no file at all
    } cases[] = {
        {"missing", ""},
        {"text posing as a PNG", "not a PNG at all"},
        {"cut in half", good.substr(0, good.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("font.png");
        if (!c.bytes.empty()) std::ofstream("font.png", std::ios::binary) << c.bytes;
        BitmapFont font;
        loadFont("example.ini", font);
        EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
        EXPECT_EQ(font.glyphCount, 0);
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_EQ(font.imageFile, "font.png");
        EXPECT_EQ(font.firstCode, 65);
        freeFont(font);
        EXPECT_EQ(font.status, FontStatus::Empty);
    }
}

}  // namespace
}  // namespace gridfont
