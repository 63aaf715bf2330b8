// Text drawing through the library's public operations on a headless screen: start-up
// state, line counts and advances, alignment, the clipping view, depth checks, modes and
// buffered boxes.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::drawnArea;
using testing::makeFont;
using testing::screenPixel;

constexpr std::uint32_t Black = 0xFF000000;

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
    }
    // Library start-up, then a 1024x768 screen as a program does it.
    void open(std::int32_t depth = 32) {
        initFontLibrary();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, depth, 1));
    }
};

TEST_F(DrawTest, StartUpStateAndSetFontMode) {
    EXPECT_EQ(currentFont, &defaultFont);
    EXPECT_EQ(currentBox, &defaultBox);
    EXPECT_EQ(defaultFont.status, FontStatus::Empty);
    initFontLibrary();
    EXPECT_EQ(defaultFont.status, FontStatus::BuiltIn);
    EXPECT_EQ(defaultFont.fontFile, "%DEFAULT%");
    EXPECT_EQ(defaultFont.cellWidth, 8);
    EXPECT_EQ(defaultFont.cellHeight, 9);
    EXPECT_EQ(defaultFont.version, -1);
    EXPECT_EQ(defaultFont.drawMode, 0);
    EXPECT_EQ(defaultFont.depth, 0);
    EXPECT_TRUE(defaultFont.glyphs.empty());
    EXPECT_EQ(defaultBox.width, 1024);  // the headless desktop: no screen mode yet
    EXPECT_EQ(defaultBox.height, 768);
    EXPECT_EQ(defaultBox.initialised, 0);
    EXPECT_EQ(defaultBox.clip, 0);
    EXPECT_EQ(defaultBox.font, &defaultFont);
    EXPECT_EQ(cursorX, 0);
    EXPECT_EQ(cursorY, 0);

    BitmapFont loaded = makeFont(65, {{4, 4, 1}});
    setFontMode(loaded, 0);
    EXPECT_EQ(loaded.drawMode, modeNumber(FontDrawMode::PSet));
    setFontMode(loaded, 7);
    EXPECT_EQ(loaded.drawMode, 7);
    defaultFont.drawMode = 0xFFFFFF;
    setFontMode(defaultFont, 0);
    EXPECT_EQ(defaultFont.drawMode, 0);
}

TEST_F(DrawTest, AnEmptyFontDrawsNothingAndLeavesTheBoxAlone) {
    open();
    BitmapFont fresh;
    TextBox box;
    box.linesDrawn = 42;
    drawText(0, 0, "ABC", fresh, 0, box);
    drawTextBlended(0, 0, "ABC", fresh, 100, box);
    EXPECT_EQ(box.initialised, 0);
    EXPECT_EQ(box.linesDrawn, 42);
    EXPECT_TRUE(drawnArea(Black).empty());
}

// CR and LF move y only, by the cell height plus the line spacing; x keeps advancing.
TEST_F(DrawTest, LineBreaksMoveDownOnlyAndAreCounted) {
    open();
    BitmapFont font = makeFont(65, {{5, 7, 0xFF0000AA}, {6, 7, 0xFF0000BB}}, 32, modeNumber(FontDrawMode::PSet), 2);
    font.cellHeight = 9;
    TextBox box;
    drawText(10, 20, "A\r\nB", font, 0, box);
    EXPECT_EQ(box.linesDrawn, 3);
    EXPECT_EQ(screenPixel(10, 20), 0xFF0000AAu);
    // "B" is two lines (2 x 9) lower, three advances (3 x (5 + 2)) right.
    EXPECT_EQ(screenPixel(10 + 21, 20 + 18), 0xFF0000BBu);
    EXPECT_EQ(screenPixel(10 + 20, 20 + 18), Black);

    box.lineSpacing = 3;
    drawText(0, 100, "\n", font, 0, box);
    EXPECT_EQ(box.linesDrawn, 2);
    drawText(0, 100, "", font, 0, box);
    EXPECT_EQ(box.linesDrawn, 1);
    drawText(0, 100, "", defaultFont, 0, box);
    EXPECT_EQ(box.linesDrawn, 2);
    drawText(0, 100, "a\rb\n", defaultFont, 0, box);
    EXPECT_EQ(box.linesDrawn, 4);
}

TEST_F(DrawTest, CharactersWithoutGlyphsAdvanceByTheLastGlyphWidth) {
    open();
    // firstCode 32: a space is entry 0; a tab (9) and "~" have no entry.
    BitmapFont font = makeFont(32, {{3, 4, 0xFF000001}, {7, 4, 0xFF000002}}, 32, modeNumber(FontDrawMode::PSet), 1);
    TextBox box;
    drawText(0, 0, "\t!\t \t~!", font, 0, box);
    // tab: 0 + 1; "!" at 1 (7 wide); tab: 7 + 1; " " at 17; tab: 3 + 1; "~": 3 + 1; "!" at 29.
    EXPECT_EQ(screenPixel(0, 0), Black);
    EXPECT_EQ(screenPixel(1, 0), 0xFF000002u);
    EXPECT_EQ(screenPixel(17, 0), 0xFF000001u);
    EXPECT_EQ(screenPixel(29, 0), 0xFF000002u);
    EXPECT_EQ(screenPixel(28, 0), Black);
    // Measuring agrees with the advances drawing made (spacing after every character).
    EXPECT_EQ(measureTextWidth("\t!\t \t~!", font, 1), 29 + 8);
    EXPECT_EQ(measureTextHeight("\t!", font), 4);
    EXPECT_EQ(measureTextHeight("\t", font), 0);
    EXPECT_EQ(measureTextWidth("", font, 5), 0);
    // Fonts without a glyph table measure without reading outside it.
    BitmapFont failed;
    failed.status = FontStatus::DepthMismatch;
    failed.glyphCount = 1000;  // claims more than the table holds
    EXPECT_EQ(measureTextWidth("abc", failed, 2), 6);
    EXPECT_EQ(measureTextHeight("abc", failed), 0);
    EXPECT_EQ(measureTextWidth("abc", defaultFont, 2), 30);
    EXPECT_EQ(measureTextHeight("abc", defaultFont), 16);
}

TEST_F(DrawTest, AlignmentReplacesThePositionWithTruncatedHalves) {
    open();
    // One glyph 11 wide, 15 high: the text "A" measures 11 x 15.
    BitmapFont font = makeFont(65, {{11, 15, 0xFF00FF00}});
    const struct {
        std::int32_t alignment, boxW, boxH, x, y, wantX, wantY;
    } cases[] = {
        {0, 101, 100, 7, 9, 7, 9},          {AlignLeft, 101, 100, 7, 9, 0, 9},
        {AlignRight, 101, 100, 7, 9, 90, 9}, {AlignLeft | AlignRight, 101, 100, 7, 9, 45, 9},
        {AlignTop, 101, 100, 7, 9, 7, 0},    {AlignBottom, 101, 100, 7, 9, 7, 85},
        {AlignTop | AlignBottom, 101, 100, 7, 9, 7, 43},
        {AlignLeft | AlignRight | AlignTop | AlignBottom, 101, 100, 7, 9, 45, 43},
        {AlignLeft | AlignRight, 5, 100, 7, 9, -3, 9},  // wider than the box: starts left of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment << " box " << c.boxW);
        setView(0, 0, 1023, 767);
        clearScreen();
        TextBox box;
        initTextBox(box, defaultFont);
        box.x = 200, box.y = 300, box.width = c.boxW, box.height = c.boxH;
        box.clip = 0;
        box.alignment = c.alignment;
        drawText(c.x, c.y, "A", font, 0, box);
        const auto area = drawnArea(Black);
        EXPECT_EQ(area.x1, 200 + c.wantX);
        EXPECT_EQ(area.y1, 300 + c.wantY);
    }
}

TEST_F(DrawTest, AClippingBoxSetsAnInclusiveViewAndResetsItToTheScreen) {
    open();
    BitmapFont big = makeFont(65, {{400, 300, 0xFF123456}});
    TextBox box;
    initTextBox(box, defaultFont);
    box.x = 10, box.y = 20, box.width = 100, box.height = 50;
    drawText(-50, -50, "A", big, 0, box);
    const auto area = drawnArea(Black);
    EXPECT_EQ(area.x1, 10);
    EXPECT_EQ(area.y1, 20);
    EXPECT_EQ(area.x2, 110);  // 101 x 51 pixels: both corners inclusive
    EXPECT_EQ(area.y2, 70);
    const ViewRect v = currentView();
    EXPECT_EQ(v.x1, 0);
    EXPECT_EQ(v.y1, 0);
    EXPECT_EQ(v.x2, 1023);
    EXPECT_EQ(v.y2, 767);
    // A box that does not clip leaves a view set before the call in force.
    setView(0, 0, 99, 99);
    box.clip = 0;
    drawText(0, 0, "A", big, 0, box);
    EXPECT_EQ(currentView().x2, 99);
    EXPECT_EQ(screenPixel(100, 100), Black);
}

TEST_F(DrawTest, ADepthMismatchDrawsNothingAfterTheLazySetUp) {
    open(32);
    BitmapFont font8 = makeFont(65, {{4, 4, 9}}, 8);
    TextBox box;
    box.linesDrawn = 5;
    drawText(0, 0, "A", font8, 0, box);
    EXPECT_EQ(box.initialised, 1);
    EXPECT_EQ(box.clip, -1);
    EXPECT_EQ(box.linesDrawn, 5);
    EXPECT_TRUE(drawnArea(Black).empty());
}

TEST_F(DrawTest, ModesSelectTheBlitAndTheBuiltInFontTakesModeAsItsColour) {
    open(8);
    BitmapFont font = makeFont(65, {{2, 2, 0}, {2, 2, 77}}, 8, modeNumber(FontDrawMode::Trans));  // "A" is all mask
    TextBox box;
    initTextBox(box, defaultFont);
    ImageBuffer* grey = imageCreate(10, 10, 7, 8);
    putImage(nullptr, 0, 0, grey, BlitMode::PSet);
    drawText(0, 0, "A", font, 0, box);  // mode 0: the font's Trans skips colour 0
    EXPECT_EQ(screenPixel(0, 0), 7u);
    drawText(0, 0, "A", font, modeNumber(FontDrawMode::PSet), box);
    EXPECT_EQ(screenPixel(0, 0), 0u);
    drawText(4, 0, "B", font, 7, box);  // no such mode: nothing drawn, bookkeeping kept
    EXPECT_EQ(screenPixel(4, 0), 7u);
    EXPECT_EQ(box.linesDrawn, 1);
    // Built-in font: mode is the colour as passed (0 stays 0); drawTextAlpha passes 3.
    imageDestroy(grey);
    grey = imageCreate(100, 20, 7, 8);
    putImage(nullptr, 0, 20, grey, BlitMode::PSet);
    defaultFont.drawMode = 15;
    drawText(20, 20, "M", defaultFont, 0, box);
    drawTextAlpha(30, 20, "M", defaultFont, box);
    for (std::int32_t r = 0; r < BuiltinCharHeight; ++r)
        for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
            const bool bit = builtinCharset['M'][r] & (0x80 >> b);
            EXPECT_EQ(screenPixel(20 + b, 20 + r), bit ? 0u : 7u);
            EXPECT_EQ(screenPixel(30 + b, 20 + r), bit ? 3u : 7u);
        }
    imageDestroy(grey);
}

TEST_F(DrawTest, BufferedBoxesDrawIntoTheirBufferAtBoxPositions) {
    open();
    BitmapFont font = makeFont(65, {{3, 3, 0xFF0000FF}}, 32, modeNumber(FontDrawMode::Trans));
    for (const auto& [mode, fill] : {std::pair<std::int32_t, std::uint32_t>{modeNumber(FontDrawMode::Trans), 0x00FF00FFu}, {0, 0u}}) {
        SCOPED_TRACE(mode);
        TextBox box;
        initTextBox(box, defaultFont);
        box.x = 500, box.y = 400, box.width = 20, box.height = 10;
        box.buffered = 1;
        drawText(2, 3, "A", font, mode, box);
        ASSERT_EQ(box.hasBuffer, 1);
        ImageBuffer* buffer = box.buffer.get();
        EXPECT_EQ(testing::imagePixel(buffer, 0, 0), fill);
        EXPECT_EQ(testing::imagePixel(buffer, 2, 3), 0x000000FFu);  // Trans writes alpha 0
        drawText(10, 3, "A", font, mode, box);
        EXPECT_EQ(box.buffer.get(), buffer) << "the buffer is reused";
        EXPECT_EQ(testing::imagePixel(buffer, 2, 3), 0x000000FFu) << "and not cleared";
        EXPECT_EQ(testing::imagePixel(buffer, 10, 3), 0x000000FFu);
        EXPECT_TRUE(drawnArea(Black).empty()) << "the screen shows nothing of it";
        freeBoxBuffer(box);
        EXPECT_EQ(box.hasBuffer, 0);
        EXPECT_EQ(box.buffered, 1);
        freeBoxBuffer(box);  // nothing left to release
    }
    // A buffered box whose buffer cannot exist draws nowhere.
    TextBox empty;
    initTextBox(empty, defaultFont);
    empty.width = 0;
    empty.buffered = 1;
    drawText(0, 0, "AAA", font, 0, empty);
    drawTextBlended(0, 0, "AAA", font, 200, empty);
    drawText(0, 0, "AAA", defaultFont, 0xFFFFFF, empty);
    drawTextBlended(0, 0, "AAA", defaultFont, 200, empty);
    EXPECT_EQ(empty.hasBuffer, 0);
    EXPECT_EQ(empty.linesDrawn, 1);
    EXPECT_TRUE(drawnArea(Black).empty());
    // createBoxBuffer fills with the given colour and replaces an earlier buffer.
    createBoxBuffer(empty, 4, 4, 0x11223344, 32);
    createBoxBuffer(empty, 4, 4, 0x55667788, 32);
    EXPECT_EQ(testing::imagePixel(empty.buffer.get(), 3, 3), 0x55667788u);
    EXPECT_EQ(empty.buffered, 1);
}

}  // namespace
}  // namespace gridfont
