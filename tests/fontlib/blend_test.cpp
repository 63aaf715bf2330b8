// Blended text: alpha clamping, Blend for every glyph whatever the font's mode, the
// built-in font's temporary image and its cut-off, and the buffer's fill colour.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "runtime/detail/blit_reference.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::drawnArea;
using testing::makeFont;
using testing::screenPixel;

constexpr std::uint32_t Black = 0xFF000000;

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
};

TEST_F(BlendTest, AlphaIsClampedToOneTo255) {
    const std::uint32_t white = 0xFFFFFFFF;
    BitmapFont font = makeFont(65, {{2, 2, white}});
    const struct {
        std::int32_t alpha, used;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {128, 128}, {255, 255}, {300, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        clearScreen();
        TextBox box;
        drawTextBlended(0, 0, "A", font, c.alpha, box);
        EXPECT_EQ(screenPixel(0, 0), reference::mix32(Black, white, c.used + 1));
        EXPECT_EQ(box.linesDrawn, 1);
    }
}

TEST_F(BlendTest, EveryGlyphIsBlendedWhateverTheFontsMode) {
    // A PSet font: its mask-colour glyph is skipped, the other one mixed.
    BitmapFont font = makeFont(65, {{2, 2, 0x00FF00FF}, {2, 2, 0xFF0000FF}}, 32, modeNumber(FontDrawMode::PSet));
    TextBox box;
    drawTextBlended(0, 0, "AB", font, 127, box);
    EXPECT_EQ(screenPixel(0, 0), Black);
    EXPECT_EQ(screenPixel(2, 0), reference::mix32(Black, 0xFF0000FF, 128));
    EXPECT_EQ(box.linesDrawn, 1);
    drawTextBlended(0, 0, "A\nB", font, 127, box);
    EXPECT_EQ(box.linesDrawn, 2);
}

TEST_F(BlendTest, TheBuiltInFontIsMixedThroughATemporaryImageTheSizeOfTheBox) {
    defaultFont.drawMode = 0xFFFFFF;
    TextBox box;
    initTextBox(box, defaultFont);
    box.width = 100, box.height = 50, box.clip = 0;
    const std::string text(20, 'M');
    drawTextBlended(60, 0, text, defaultFont, 128, box);
    EXPECT_EQ(box.linesDrawn, 1);
    // Only screen x 60-159 can show anything: 12 characters and half of the 13th.
    const auto area = drawnArea(Black);
    ASSERT_FALSE(area.empty());
    EXPECT_GE(area.x1, 60);
    EXPECT_LE(area.x2, 159);
    // Set bits are half-mixed white; the temporary image's background is not drawn.
    for (std::int32_t r = 0; r < BuiltinCharHeight; ++r)
        for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
            const bool bit = builtinCharset['M'][r] & (0x80 >> b);
            const std::uint32_t want = bit ? reference::mix32(Black, 0x00FFFFFF, 129) : Black;
            ASSERT_EQ(screenPixel(60 + 8 * 12 + b, r), b < 4 ? want : Black) << b << "," << r;
            ASSERT_EQ(screenPixel(60 + b, r), want);
        }
    // drawText draws all 20 with the same box.
    clearScreen();
    drawText(60, 0, text, defaultFont, 0xFFFFFF, box);
    EXPECT_GT(drawnArea(Black).x2, 159);
    // A line break moves down by the cell height; it is counted once, not twice.
    clearScreen();
    drawTextBlended(0, 0, "\nM", defaultFont, 255, box);
    EXPECT_EQ(box.linesDrawn, 2);
    EXPECT_GE(drawnArea(Black).x1, 8);
    EXPECT_GE(drawnArea(Black).y1, 9);
}

TEST_F(BlendTest, ABufferMadeForBlendedTextIsFilledWithTheMaskColourValue) {
    BitmapFont font = makeFont(65, {{2, 2, 0xFF00FF00}});
    TextBox box;
    initTextBox(box, defaultFont);
    box.width = 8, box.height = 4, box.buffered = 1;
    drawTextBlended(1, 1, "A", font, 255, box);
    ASSERT_EQ(box.hasBuffer, 1);
    EXPECT_EQ(testing::imagePixel(box.buffer.get(), 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(testing::imagePixel(box.buffer.get(), 1, 1), 0xFF00FF00u);
    EXPECT_TRUE(drawnArea(Black).empty());
}

}  // namespace
}  // namespace gridfont
