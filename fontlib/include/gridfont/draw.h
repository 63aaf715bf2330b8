// Text drawing: drawText and its shorthand drawTextAlpha, the measuring functions that
// alignment uses, and the set-up of text boxes and their buffers.
//
// Every drawing call (here and in blend.cpp) goes the same way: prepareDrawing (lazy box
// set-up, depth check, alignment, box offset or buffer, clipping view), one walk over the
// string that blits a glyph or draws a built-in character per byte and moves down a line
// at CR and LF, then finishDrawing (view reset, line count).
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

// mode 0: the font's drawMode; 1 Trans, 2 PSet, 3 Alpha; anything else draws nothing.
// For the built-in font mode is the text colour, used as passed.
void drawText(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
              std::int32_t mode, TextBox& box);
void drawTextAlpha(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                   TextBox& box);

// The width that drawing the text advances over, spacing after every character included;
// the tallest glyph of the text. Characters without a glyph count as drawing treats them:
// the width of the last glyph before them (8 for the built-in font) and no height; the
// built-in font's characters are 16 high. Line breaks are measured as characters.
std::int32_t measureTextWidth(std::string_view text, const BitmapFont& font, std::int32_t spacing);
std::int32_t measureTextHeight(std::string_view text, const BitmapFont& font);

void initTextBox(TextBox& box, BitmapFont& font);
void createBoxBuffer(TextBox& box, std::int32_t width, std::int32_t height, std::uint32_t colour,
                     std::int32_t depth);
void freeBoxBuffer(TextBox& box);

}  // namespace gridfont
