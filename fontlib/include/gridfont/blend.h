/// \file
/// \brief Text with one constant translucency.
///
/// drawTextBlended shares drawText's preparation (box set-up, depth check, alignment,
/// offset or buffer, clipping) and its line rules (<gridfont/draw.h>), but blits every
/// glyph with BlitMode::Blend and one alpha, whatever the font's drawing mode: each
/// character is mixed into what lies beneath it, the mask colour skipped. The built-in
/// font is first drawn into a temporary box-sized image, which is then blended in one blit.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

/// Draws a string mixed by one constant translucency.
/// \param x, y the first character's top-left corner in pixels, relative to the box.
/// \param text the bytes drawn; CR and LF each break the line once.
/// \param font the font; read only (its drawMode plays no part for loaded fonts; it is the
///        built-in font's colour).
/// \param alpha 1 (almost transparent) to 255 (opaque); 255 or more becomes 255, 0 or less
///        becomes 1. At 8 bits per pixel the non-mask pixels are copied unmixed.
/// \param box the frame, as for drawText; its linesDrawn becomes the CR and LF count plus
///        1 (for both kinds of font). A buffer it gets here is filled with the mask colour.
///
/// Nothing is drawn, and box.linesDrawn keeps its value, when the font is Empty or Loaded
/// at a depth other than the screen's. If memory runs out (the built-in font's scratch
/// image, a glyph's drawing data), nothing more is drawn and the view is reset as at the
/// end of any call; nothing is thrown.
void drawTextBlended(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                     std::int32_t alpha, TextBox& box) noexcept;

}  // namespace gridfont
