// Making surfaces (see surface.h): a layout with a clipping rectangle, an image, and the
// clamping setView applies to a view, shared with the calls that clip like a view.
#include "runtime/detail/surface.h"

#include <algorithm>

#include "runtime/detail/image_core.h"

namespace gridfont::detail {

Surface surfaceOf(const ImageLayout& layout, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::int32_t compactBytesPerPixel) {
    Surface s;
    s.compactBytesPerPixel = compactBytesPerPixel;
    if (layout.pixels == nullptr) return s;
    s.layout = layout;
    // Never past the pixels, whatever the rectangle says.
    s.clipX1 = std::max<std::int64_t>(x1, 0);
    s.clipY1 = std::max<std::int64_t>(y1, 0);
    s.clipX2 = std::min<std::int64_t>(x2, std::int64_t{layout.width} - 1);
    s.clipY2 = std::min<std::int64_t>(y2, std::int64_t{layout.height} - 1);
    return s;
}

bool imageSurface(const ImageBuffer* image, Surface& out, std::int32_t compactBytesPerPixel) {
    ImageLayout layout;
    if (!readImageLayout(image, layout, compactBytesPerPixel)) return false;
    out = surfaceOf(layout, 0, 0, std::int64_t{layout.width} - 1, std::int64_t{layout.height} - 1,
                    compactBytesPerPixel);
    return true;
}

Surface imageSurface(const ImageBuffer* image, std::int32_t compactBytesPerPixel) {
    Surface s;
    s.compactBytesPerPixel = compactBytesPerPixel;
    (void)imageSurface(image, s, compactBytesPerPixel);
    return s;
}

ViewClip clampedView(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t width,
                     std::int32_t height) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A rectangle wholly off the screen clips everything away.
    if (x2 < 0 || y2 < 0 || x1 >= width || y1 >= height) return ViewClip{};
    return ViewClip{std::clamp(x1, 0, width - 1), std::clamp(y1, 0, height - 1), std::clamp(x2, 0, width - 1),
                    std::clamp(y2, 0, height - 1)};
}

}  // namespace gridfont::detail
