/// \file
/// \brief The cursor printing interface: a current font, a current text box and a print
/// cursor, for programs that only print lines one after another.
///
/// Every print draws at the cursor (cursorX, cursorY in <gridfont/records.h>, pixels
/// relative to currentBox) with currentFont through the drawing calls of
/// <gridfont/draw.h> and <gridfont/blend.h>, then moves the cursor down by the lines the
/// drawing took (the box's linesDrawn times cellHeight plus lineSpacing). Each box keeps
/// its own cursor and font while another box is current. Nothing here reports an error: a
/// print that draws nothing still moves the cursor, by the linesDrawn its box was left with.
/// If memory runs out, a print draws what its drawing call drew (see drawText) and moves
/// the cursor as usual; nothing here throws.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

/// Prints a line with the current font's own drawMode, then puts the cursor at the start
/// (x 0) of the next line. The first printLine with defaultFont chooses its colour from
/// the screen depth (15 at 8 bits, 0xFFFFFF above).
void printLine(std::string_view text) noexcept;
/// Prints a line mixed by one constant translucency (drawTextBlended).
/// \param text the bytes printed.
/// \param alpha 1 (almost transparent) to 255 (opaque); values outside are clamped to
///        that range.
///
/// The cursor then goes to the font's spacing (not 0) on the next line.
void printBlended(std::string_view text, std::int32_t alpha) noexcept;
/// Prints a line with PrintStyle flags (bold, shadow), then puts the cursor at the start
/// of the next line.
/// \param text the bytes printed.
/// \param style PrintStyle flags combined by bitwise or; other bits are ignored.
void printStyled(std::string_view text, std::int32_t style) noexcept;

/// Puts the cursor at a cell: column x the font's cellWidth, row x its cellHeight.
void locateCell(std::int32_t column, std::int32_t row);
/// The cursor's cell (cursor / cell size, truncating toward zero); 0 along an axis whose
/// cell size is 0.
/// \param[out] column the cell column.
/// \param[out] row the cell row.
void getCellPosition(std::int32_t& column, std::int32_t& row);
/// Moves the cursor by whole cells of the current font (negative moves left or up).
void moveByCells(std::int32_t columns, std::int32_t rows);
/// Puts the cursor at a position in pixels, relative to the current box.
void locatePixel(std::int32_t x, std::int32_t y);
/// The cursor's position in pixels, relative to the current box.
/// \param[out] x the cursor's x.
/// \param[out] y the cursor's y.
void getPixelPosition(std::int32_t& x, std::int32_t& y);
/// Moves the cursor by pixels (negative moves left or up).
void moveByPixels(std::int32_t dx, std::int32_t dy);
/// Puts the cursor at (0, 0).
void homeCursor();
/// Clears the view on the work page (clearScreen) and puts the cursor at (0, 0).
void clearText();

/// Makes font the current font, and the current box's font.
void selectFont(BitmapFont& font);
/// Sets the current font record's spacing in pixels (every user of that font sees it).
void setSpacing(std::int32_t pixels);
/// Sets the current font record's cell size in pixels (every user of that font sees it).
void setCellSize(std::int32_t width, std::int32_t height);
/// Sets the current box's line spacing in pixels (added to cellHeight at every line break).
void setLineSpacing(std::int32_t pixels);
/// Sets the current box's alignment (TextAlign flags).
void setAlignment(std::int32_t flags);
/// Sets the current box's rectangle on the screen, in pixels, and makes it clip.
void setBoxArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
/// Makes the current box clip its drawing to itself.
void clipOn();
/// Lets the current box draw outside itself (a box not yet initialised clips again at its
/// first drawing call).
void clipOff();
/// Makes box current: the cursor is saved into the box left and restored from box, and
/// the current font becomes box's font.
void selectBox(TextBox& box);

}  // namespace gridfont
