// The drawing cores of the pixel layer: putImage, getRect and drawBuiltinText onto (or
// out of) a surface (surface.h). The specified calls resolve their null target (the work
// page clipped to the view) into a surface on the screen layer and call these; the font
// library's calls into caller-owned targets call them with a target's surface. A surface
// with TargetBytes goes through target_bytes.h around the same kernels.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// putImage onto the surface: the source read with the surface's compact pixel size,
// clipped to the surface's rectangle, one row kernel per row.
void putImageOn(const Surface& target, std::int32_t x, std::int32_t y, const ImageBuffer* source, BlitMode mode,
                std::int32_t alpha = 255);

// getRect out of the surface: the rectangle must lie inside its clipping rectangle; dest
// is read with the surface's compact pixel size.
bool getRectFrom(const Surface& source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 ImageBuffer* dest);

// drawBuiltinText onto the surface.
void drawBuiltinOn(const Surface& target, std::int32_t x, std::int32_t y, std::string_view text,
                   std::uint32_t colour);

}  // namespace gridfont::detail
