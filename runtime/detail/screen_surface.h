// The screen as a surface (screen_draw.cpp, on the screen layer): what the specified calls
// draw on when their target is null, for the font library's screen calls too.
#pragma once

#include <cstdint>

#include <gridfont/image.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// The screen's pixel size, which a compact header's 0 stands for (32 bits before a
// screen is open, as screenInfo reports it).
std::int32_t screenCompactBytesPerPixel();

// The work page clipped to the present view; a surface that draws nothing while no
// screen is open.
Surface screenSurface();

// putImage's target as a surface: null the screen (screenSurface), else the image
// clipped to its bounds. valid: false when nothing can be drawn there (no screen, not an
// image).
Surface targetOrScreen(ImageBuffer* target, bool& valid);

}  // namespace gridfont::detail
