// The cursor printing interface: line moves, first-use colouring, styles, cell and pixel
// positions, box switching and the lazy set-up of the default box.
#include <gtest/gtest.h>

#include <limits>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::drawnArea;
using testing::makeFont;
using testing::screenPixel;

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
    }
    void open(std::int32_t depth) { ASSERT_TRUE(setScreenMode(ScreenMode1024x768, depth, 1)); }
};

TEST_F(CursorTest, PrintingMovesDownByTheLinesTheDrawingTook) {
    open(32);
    printLine("one");
    EXPECT_EQ(cursorY, 18);  // the built-in font reports two lines of 9
    printLine("two");
    EXPECT_EQ(cursorY, 36);
    BitmapFont font = makeFont(65, {{4, 20, 0xFFFFFFFF}}, 32, modeNumber(FontDrawMode::PSet), 3);
    selectFont(font);
    setLineSpacing(4);
    locatePixel(7, 0);
    printLine("AA");
    EXPECT_EQ(cursorX, 0);
    EXPECT_EQ(cursorY, 24);
    printLine("A\nA");
    EXPECT_EQ(cursorY, 72);
    printBlended("A", 100);
    EXPECT_EQ(cursorX, 3) << "printBlended leaves x at the font's spacing";
    EXPECT_EQ(cursorY, 96);
    // A print whose drawing returned early still moves, by the last call's count.
    font.depth = 8;
    printLine("A\nA\nA");
    EXPECT_EQ(cursorY, 96 + 24);  // the blended print before took one line
}

TEST_F(CursorTest, TheBuiltInFontIsColouredOnceAtItsFirstPrint) {
    for (auto [depth, colour] : {std::pair{8, 15}, std::pair{16, 0xFFFFFF}, std::pair{32, 0xFFFFFF}}) {
        SCOPED_TRACE(depth);
        resetFontLibrary();
        initFontLibrary();
        open(depth);
        printStyled("x", 0);
        EXPECT_EQ(defaultFont.drawMode, 0) << "printStyled does not colour";
        printBlended("x", 10);
        EXPECT_EQ(defaultFont.drawMode, 0);
        printLine("x");
        EXPECT_EQ(defaultFont.drawMode, colour);
        EXPECT_EQ(defaultFont.version, 0);
        EXPECT_EQ(defaultFont.depth, depth);
        open(depth == 8 ? 32 : 8);
        printLine("x");
        EXPECT_EQ(defaultFont.drawMode, colour) << "no recolouring after a mode change";
    }
}

// printStyled's copies, seen through a 1x1 glyph: each copy lands on its own pixel.
TEST_F(CursorTest, StylesDrawTheirCopiesAtTheirOffsets) {
    open(32);
    BitmapFont dot = makeFont(65, {{1, 1, 0xFF00FF00}}, 32, modeNumber(FontDrawMode::PSet));
    selectFont(dot);
    const struct {
        std::int32_t style;
        std::vector<std::pair<std::int32_t, std::int32_t>> copies;
    } cases[] = {
        {0, {{0, 0}}},
        {StyleBold, {{0, 0}, {1, 0}, {-1, 0}}},
        {StyleShadow, {{0, 0}, {1, 1}, {2, 2}}},
        {StyleBold | StyleShadow, {{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {2, 2}}},
        {0x40 | 0x2, {{0, 0}}},  // other bits are ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        clearScreen();
        locatePixel(10, 10);
        printStyled("A", c.style);
        std::int32_t drawn = 0;
        for (std::int32_t y = 8; y < 16; ++y)
            for (std::int32_t x = 6; x < 16; ++x) drawn += screenPixel(x, y) == 0xFF00FF00;
        EXPECT_EQ(drawn, static_cast<std::int32_t>(c.copies.size()));
        for (auto [dx, dy] : c.copies) EXPECT_EQ(screenPixel(10 + dx, 10 + dy), 0xFF00FF00u);
        EXPECT_EQ(cursorX, 0);
        EXPECT_EQ(cursorY, 11);
    }
}

TEST_F(CursorTest, TheBuiltInShadowIsTwoDarkerCopiesUnderTheText) {
    open(32);
    defaultFont.drawMode = 0xFFFFFF;
    locatePixel(100, 100);
    printStyled("M", StyleShadow);
    // Colours from the whole value: (0xFFFFFF + 0x808080) / 4 and / 2.
    std::int32_t far = 0, near = 0;
    for (std::int32_t r = 0; r < BuiltinCharHeight; ++r)
        for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
            const bool bit = builtinCharset['M'][r] & (0x80 >> b);
            if (bit) {
                EXPECT_EQ(screenPixel(100 + b, 100 + r), 0xFFFFFFu) << "text on top";
            }
        }
    for (std::int32_t y = 100; y < 120; ++y)
        for (std::int32_t x = 100; x < 112; ++x) {
            far += screenPixel(x, y) == 0x60201F;
            near += screenPixel(x, y) == 0xC0403F;
        }
    EXPECT_GT(far, 0);
    EXPECT_GT(near, 0);
    EXPECT_EQ(cursorY, 118);
}

TEST_F(CursorTest, CellAndPixelPositions) {
    locateCell(3, 2);
    EXPECT_EQ(cursorX, 24);
    EXPECT_EQ(cursorY, 18);
    std::int32_t col = 0, row = 0;
    getCellPosition(col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    locatePixel(-5, 17);
    getCellPosition(col, row);
    EXPECT_EQ(col, 0);  // truncated toward zero
    EXPECT_EQ(row, 1);
    moveByCells(2, -1);
    moveByPixels(1, 1);
    std::int32_t x = 0, y = 0;
    getPixelPosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 9);
    setCellSize(0, 0);
    getCellPosition(col, row);  // must not fault
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    homeCursor();
    EXPECT_EQ(cursorX + cursorY, 0);
    // Arithmetic wraps at the edge of the range instead of overflowing.
    locatePixel(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    moveByPixels(1, 1);
    EXPECT_EQ(cursorX, std::numeric_limits<std::int32_t>::min());
    setCellSize(8, 9);
    locateCell(std::numeric_limits<std::int32_t>::max(), 1 << 30);
    getCellPosition(col, row);
}

TEST_F(CursorTest, TheFirstPrintSetsTheDefaultBoxUpOverTheSetters) {
    open(32);
    BitmapFont font = makeFont(65, {{300, 300, 0xFF00FF00}}, 32, modeNumber(FontDrawMode::PSet));
    clipOff();
    setAlignment(AlignRight);
    setBoxArea(0, 0, 10, 10);  // also turns clipping on, but the lazy set-up replaces it
    selectFont(font);
    locatePixel(1020, 760);
    printLine("A");
    EXPECT_EQ(defaultBox.clip, -1);
    EXPECT_EQ(defaultBox.width, 1024);
    EXPECT_EQ(defaultBox.alignment, 0);
    EXPECT_EQ(defaultBox.font, &defaultFont) << "the lazy set-up stores the default font";
    EXPECT_EQ(currentFont, &font) << "the text was drawn with the selected font";
    EXPECT_EQ(screenPixel(1023, 767), 0xFF00FF00u);
    const auto area = drawnArea(0xFF000000);
    EXPECT_EQ(area.x1, 1020);
    // Selecting the box again brings back the font the box holds.
    selectBox(defaultBox);
    EXPECT_EQ(currentFont, &defaultFont);
}

TEST_F(CursorTest, EachBoxKeepsItsCursorAndFont) {
    open(32);
    BitmapFont font = makeFont(65, {{4, 20, 0xFFFFFFFF}}, 32);
    TextBox a, b;
    initTextBox(a, font);
    initTextBox(b, defaultFont);
    selectBox(a);
    EXPECT_EQ(currentFont, &font);
    printLine("A");
    locatePixel(5, cursorY);
    selectBox(b);
    EXPECT_EQ(cursorX, 0);
    EXPECT_EQ(cursorY, 0);
    EXPECT_EQ(currentFont, &defaultFont);
    printLine("x");
    selectBox(a);
    EXPECT_EQ(cursorX, 5);
    EXPECT_EQ(cursorY, 20);
    selectBox(a);  // the same box again: the cursor stays
    EXPECT_EQ(cursorX, 5);
    // A box that never had a font brings the built-in one.
    TextBox fresh;
    selectBox(fresh);
    EXPECT_EQ(currentFont, &defaultFont);
    clearText();
    EXPECT_EQ(cursorX, 0);
    EXPECT_TRUE(drawnArea(0xFF000000).empty());
}

}  // namespace
}  // namespace gridfont
