// Drawing a laid-out text onto a surface (layout.cpp): drawLayout's own drawing, which
// drawLayoutInto (layout_target.cpp) shares, so that a caller-owned target gets the pixels
// a screen of its format gets.
#pragma once

#include <cstdint>

#include <gridfont/layout.h>
#include "layout/detail/layout_model.h"
#include "runtime/detail/surface.h"

namespace gridfont::layout {

// Every placed image of `laid` at (ox, oy) plus its place in the box, clipped to the
// surface's rectangle: glyphs through the one glyph blit, built-in characters and
// replacement boxes made at bytesPerPixel (the depth drawLayout's images are made at).
void drawLaid(const Laid& laid, const LayoutStyle& style, const detail::Surface& target, std::int32_t ox,
              std::int32_t oy, std::int32_t bytesPerPixel);

}  // namespace gridfont::layout
