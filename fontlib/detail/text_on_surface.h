// The drawing of the byte-string calls onto a surface (runtime/detail/surface.h), shared
// by the calls on the screen (draw.cpp, blend.cpp: the work page clipped to the view, or
// a box's buffer) and the calls into caller-owned targets (draw_target.cpp): one walk,
// one glyph blit, so both get the same pixels.
//
// Each walks the text from (x, y) as drawText does and counts its line breaks into
// `lines` (the calls add their closing count themselves); a surface that draws nothing
// still walks and counts.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// drawText's drawing: the built-in font's characters in the colour `mode`, else the
// glyphs in `mode` (0: the font's drawMode; a number that is no mode blits nothing).
void drawBytesOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                 const BitmapFont& font, std::int32_t mode, std::int32_t lineStep, std::int32_t& lines);

// drawTextBlended's drawing with a glyph font: every glyph with Blend at alpha (already
// clamped to 1-255).
void drawBytesBlendedOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                        const BitmapFont& font, std::int32_t alpha, std::int32_t lineStep, std::int32_t& lines);

// Where drawTextBlended composes the built-in font's characters: a scratch image of this
// rectangle (in surface pixels) and pixel size, blended onto the surface in one blit so
// that overlapping strokes are not mixed twice.
struct ScratchArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 4;
};

// drawTextBlended's drawing with the built-in font (the character drawn is the code less
// the font's firstCode, in the colour of its drawMode).
void composeBuiltinBlendedOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                             const BitmapFont& font, std::int32_t alpha, std::int32_t lineStep, std::int32_t& lines,
                             const ScratchArea& area);

}  // namespace gridfont::detail
