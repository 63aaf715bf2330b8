// Surfaces: the pixels a drawing core writes and the rectangle it is clipped to, without
// any screen. Every core of the pixel layer (putImageOn, getRectFrom, drawBuiltinOn, the
// glyph blits of span_blit.h) takes one; who made it decides what it is:
//
//   the screen layer (screen_draw.cpp)   the work page clipped to the view, or an image
//                                         clipped to its bounds (the specified calls)
//   imageSurface (here)                  an image clipped to its bounds
//   targetSurface (target_surface.h)     a caller-owned PixelTarget clipped to its clip
//
// A surface is a value made per call and never kept: it points at pixels it does not own.
#pragma once

#include <cstdint>
#include <vector>

#include <gridfont/image.h>

namespace gridfont::detail {

// What a compact header's pixel size 0 stands for where no screen says otherwise: the
// pixel size the runtime reports before any screen is open (32 bits).
inline constexpr std::int32_t CompactDefaultBytesPerPixel = 4;

// How the bytes of a caller-owned target differ from those of a screen of its pixel size
// (32-bit formats only; target_bytes.cpp does the work). Null in a surface: the screen's.
struct TargetBytes {
    bool swapRedBlue = false;    // bytes R, G, B, A: red and blue trade places with the screen's
    bool straightAlpha = false;  // the fourth byte is alpha: a_d + floor((255 - a_d) c / 255)
    std::vector<std::uint8_t> saved;  // the alpha bytes of the rectangle one blit touches
};

struct Surface {
    ImageLayout layout{};  // pixels null: nothing can be drawn here (every core draws nothing)
    // The clipping rectangle, inclusive, always inside the layout (x2 < x1: empty).
    std::int64_t clipX1 = 0, clipY1 = 0, clipX2 = -1, clipY2 = -1;
    // What a compact header's pixel size 0 means for the images drawn here (the screen's
    // pixel size on the screen layer's surfaces).
    std::int32_t compactBytesPerPixel = CompactDefaultBytesPerPixel;
    TargetBytes* bytes = nullptr;

    bool drawable() const { return layout.pixels != nullptr; }
};

// A surface of a layout clipped to (x1, y1)-(x2, y2) inclusive, cut to the layout; a
// layout without pixels gives a surface that draws nothing.
Surface surfaceOf(const ImageLayout& layout, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::int32_t compactBytesPerPixel = CompactDefaultBytesPerPixel);

// An image as a surface clipped to its bounds; false (out untouched) when it is not an
// image (readImageLayout).
bool imageSurface(const ImageBuffer* image, Surface& out,
                  std::int32_t compactBytesPerPixel = CompactDefaultBytesPerPixel);
// The same, a surface that draws nothing when it is not an image.
Surface imageSurface(const ImageBuffer* image, std::int32_t compactBytesPerPixel = CompactDefaultBytesPerPixel);

// A rectangle as setView makes it a view of a width x height screen: corners in any order,
// each clamped, and empty ({0, 0, -1, -1}) when the rectangle lies wholly outside.
struct ViewClip {
    std::int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};
ViewClip clampedView(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t width,
                     std::int32_t height);

}  // namespace gridfont::detail
