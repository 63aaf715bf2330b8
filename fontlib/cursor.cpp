// The cursor printing interface over drawText and drawTextBlended.
#include <gridfont/cursor.h>

#include <gridfont/blend.h>
#include <gridfont/draw.h>
#include <gridfont/screen.h>
#include "fontlib/detail/wrapping.h"

namespace gridfont {

namespace {

// The built-in font's colour is chosen from the screen at its first print.
void colourBuiltinOnFirstUse(BitmapFont& font) {
    // Acts only while the built-in font still has version -1 and mode 0. Setting version to 0
    // below closes this door, so later prints leave the mode alone, even at a depth that matched
    // no case.
    if (&font != &defaultFont || font.version != -1 || font.drawMode != 0) return;
    font.depth = screenInfo().depth;
    if (font.depth == 8) font.drawMode = 15;
    else if (font.depth == 16 || font.depth == 24 || font.depth == 32) font.drawMode = 0xFFFFFF;
    font.version = 0;
}

// Moves down by the lines in linesDrawn, so the callers draw first. With cells 16 high, a line
// spacing of 2 and 3 lines drawn, the cursor goes down 54 pixels.
void nextLine(std::int32_t newX) {
    cursorX = newX;
    const std::int32_t lineHeight = wrap::add(currentBox->lineSpacing, currentFont->cellHeight);
    cursorY = wrap::add(cursorY, wrap::mul(lineHeight, currentBox->linesDrawn));
}

// The cursor itself stays put, so every pass of printStyled starts from the same origin.
void drawAt(std::int32_t dx, std::int32_t dy, std::string_view text, std::int32_t mode) {
    drawText(wrap::add(cursorX, dx), wrap::add(cursorY, dy), text, *currentFont, mode, *currentBox);
}

}  // namespace

void printLine(std::string_view text) noexcept {
    colourBuiltinOnFirstUse(*currentFont);
    drawText(cursorX, cursorY, text, *currentFont, currentFont->drawMode, *currentBox);
    nextLine(0);
}

// Here the next line starts at the font's spacing, not at 0 as after printLine.
void printBlended(std::string_view text, std::int32_t alpha) noexcept {
    drawTextBlended(cursorX, cursorY, text, *currentFont, alpha, *currentBox);
    nextLine(currentFont->spacing);
}

void printStyled(std::string_view text, std::int32_t style) noexcept {
    const std::int32_t colour = currentFont->drawMode;
    drawAt(0, 0, text, colour);
    // Bold is the same text drawn again one pixel to the right and one to the left.
    if (style & StyleBold) {
        drawAt(1, 0, text, colour);
        drawAt(-1, 0, text, colour);
    }
    if (style & StyleShadow) {
        const bool builtin = currentFont->status == FontStatus::BuiltIn &&
                             currentFont->fontFile == "%DEFAULT%";
        if (builtin) {
            // On the whole value, so carries run from one channel into the next.
            const std::int32_t base = wrap::add(colour, 0x808080);
            // The farther shadow goes first and the text last, so that each pass covers the one
            // behind it. Colour 0xFFFFFF gives a base of 0x180807F, hence 0x60201F here and
            // 0xC0403F for the nearer shadow.
            drawAt(2, 2, text, base / 4);
            drawAt(1, 1, text, base / 2);
            drawAt(0, 0, text, colour);
        } else {
            drawAt(1, 1, text, colour);
            drawAt(2, 2, text, colour);
        }
    }
    nextLine(0);
}

// Columns and rows count from 0: with cells of 8 by 16, column 3 and row 2 give pixel (24, 32).
void locateCell(std::int32_t column, std::int32_t row) {
    cursorX = wrap::mul(currentFont->cellWidth, column);
    cursorY = wrap::mul(currentFont->cellHeight, row);
}

// A cursor inside a cell yields that cell's number: x = 27 with cells 8 wide is column 3.
void getCellPosition(std::int32_t& column, std::int32_t& row) {
    column = wrap::div(cursorX, currentFont->cellWidth);
    row = wrap::div(cursorY, currentFont->cellHeight);
}

void moveByCells(std::int32_t columns, std::int32_t rows) {
    cursorX = wrap::add(cursorX, wrap::mul(currentFont->cellWidth, columns));
    cursorY = wrap::add(cursorY, wrap::mul(currentFont->cellHeight, rows));
}

void locatePixel(std::int32_t x, std::int32_t y) {
    cursorX = x;
    cursorY = y;
}

void getPixelPosition(std::int32_t& x, std::int32_t& y) {
    x = cursorX;
    y = cursorY;
}

void moveByPixels(std::int32_t dx, std::int32_t dy) {
    cursorX = wrap::add(cursorX, dx);
    cursorY = wrap::add(cursorY, dy);
}

void homeCursor() { locatePixel(0, 0); }

void clearText() {
    clearScreen();
    homeCursor();
}

// The box remembers the font too, so selectBox can bring it back. Only the address is kept, so the
// font must outlive its use here.
void selectFont(BitmapFont& font) {
    currentFont = &font;
    currentBox->font = &font;
}

// Spacing and cell size belong to the font, so a change shows in every box using it; line spacing
// and alignment belong to the box.
void setSpacing(std::int32_t pixels) { currentFont->spacing = pixels; }

void setCellSize(std::int32_t width, std::int32_t height) {
    currentFont->cellWidth = width;
    currentFont->cellHeight = height;
}

void setLineSpacing(std::int32_t pixels) { currentBox->lineSpacing = pixels; }
void setAlignment(std::int32_t flags) { currentBox->alignment = flags; }

// Also switches clipping on, so clipOff has to come after this call to last.
void setBoxArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    currentBox->x = x;
    currentBox->y = y;
    currentBox->width = width;
    currentBox->height = height;
    currentBox->clip = -1;
}

void clipOn() { currentBox->clip = -1; }
void clipOff() { currentBox->clip = 0; }

// The old box's cursor must be stored before currentBox changes. Selecting the box already in use
// therefore leaves the cursor where it was.
void selectBox(TextBox& box) {
    currentBox->savedCursorX = cursorX;
    currentBox->savedCursorY = cursorY;
    currentBox = &box;
    // A box that never had a font falls back to the built-in one.
    currentFont = box.font ? box.font : &defaultFont;
    cursorX = box.savedCursorX;
    cursorY = box.savedCursorY;
}

}  // namespace gridfont
