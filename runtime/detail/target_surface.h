// A caller-owned target (<gridfont/pixel_target.h>) as a surface, for the font library's
// and the layout layer's calls into such targets (pixel_target.cpp).
#pragma once

#include <cstdint>

#include <gridfont/pixel_target.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// The target, already checked (checkPixelTarget gave Ready), as a surface clipped to its
// clip rectangle cut to the target; 32-bit formats whose bytes are not a screen's get
// `bytes` (kept by the caller for the call's length). A compact header's pixel size 0
// means the target's own.
Surface targetSurface(const PixelTarget& target, TargetBytes& bytes);

// The surface's clipping rectangle cut further to (x1, y1)-(x2, y2), inclusive.
void clipSurface(Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

}  // namespace gridfont::detail
