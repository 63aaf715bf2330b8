// The cursor printing interface: a current font, a current text box and a print cursor
// (relative to the box), for programs that only print lines one after another. Each box
// keeps its own cursor and font while another box is current.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

// Print at the cursor with the current font and box, then move the cursor to the start
// of the next line (by the lines the drawing took).
void printLine(std::string_view text);
void printBlended(std::string_view text, std::int32_t alpha);
void printStyled(std::string_view text, std::int32_t style);  // PrintStyle flags

// Cursor positions in whole cells of the current font, or in pixels.
void locateCell(std::int32_t column, std::int32_t row);
void getCellPosition(std::int32_t& column, std::int32_t& row);  // 0 along an axis whose cell size is 0
void moveByCells(std::int32_t columns, std::int32_t rows);
void locatePixel(std::int32_t x, std::int32_t y);
void getPixelPosition(std::int32_t& x, std::int32_t& y);
void moveByPixels(std::int32_t dx, std::int32_t dy);
void homeCursor();
void clearText();

// Settings of the current font record and the current box.
void selectFont(BitmapFont& font);
void setSpacing(std::int32_t pixels);
void setCellSize(std::int32_t width, std::int32_t height);
void setLineSpacing(std::int32_t pixels);
void setAlignment(std::int32_t flags);
void setBoxArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void clipOn();
void clipOff();
void selectBox(TextBox& box);

}  // namespace gridfont
