// putImage and getRect: clip once, then one kernel call per row.
#include <gridfont/blit.h>

#include <algorithm>
#include <cstring>

#include <gridfont/screen.h>
#include "runtime/detail/blit_kernels.h"

namespace gridfont {

namespace {

// The clipped blit: start pointers, pitches and counts. Nothing inside the row loop
// looks at coordinates again.
struct BlitContext {
    std::uint8_t* dst = nullptr;
    const std::uint8_t* src = nullptr;
    std::int64_t dstPitch = 0;
    std::int64_t srcPitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct ClipRect {
    std::int64_t x1, y1, x2, y2;  // inclusive
};

bool targetLayout(ImageBuffer* target, ImageLayout& layout, ClipRect& clip) {
    if (target == nullptr) {
        layout = workPageLayout();
        if (layout.pixels == nullptr) return false;
        const ViewRect v = currentView();
        clip = {v.x1, v.y1, v.x2, v.y2};
        return true;
    }
    if (!describeImage(target, layout)) return false;
    clip = {0, 0, std::int64_t{layout.width} - 1, std::int64_t{layout.height} - 1};
    return true;
}

}  // namespace

void putImage(ImageBuffer* target, std::int32_t x, std::int32_t y, const ImageBuffer* source,
              BlitMode mode, std::int32_t alpha) {
    ImageLayout dst, src;
    ClipRect clip;
    if (!describeImage(source, src) || !targetLayout(target, dst, clip)) return;
    if (src.bytesPerPixel != dst.bytesPerPixel) return;
    if (static_cast<std::uint32_t>(mode) > static_cast<std::uint32_t>(BlitMode::Xor)) return;

    // 64-bit edges: x + width cannot overflow.
    const std::int64_t left = std::max<std::int64_t>(x, clip.x1);
    const std::int64_t top = std::max<std::int64_t>(y, clip.y1);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + src.width - 1, clip.x2);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + src.height - 1, clip.y2);
    if (left > right || top > bottom) return;

    const std::int64_t bpp = dst.bytesPerPixel;
    BlitContext c;
    c.dstPitch = dst.pitch;
    c.srcPitch = src.pitch;
    c.width = static_cast<std::int32_t>(right - left + 1);
    c.height = static_cast<std::int32_t>(bottom - top + 1);
    c.dst = dst.pixels + top * dst.pitch + left * bpp;
    c.src = src.pixels + (top - y) * src.pitch + (left - x) * bpp;

    const RowKernel kernel = fastRowKernel(mode, dst.bytesPerPixel);
    const std::int32_t a = std::clamp(alpha, 0, 255);
    for (std::int32_t row = 0; row < c.height; ++row)
        kernel(c.dst + row * c.dstPitch, c.src + row * c.srcPitch, c.width, a);
}

bool getRect(const ImageBuffer* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
             std::int32_t y2, ImageBuffer* dest) {
    ImageLayout src, old;
    ClipRect bounds;
    if (!targetLayout(const_cast<ImageBuffer*>(source), src, bounds)) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < bounds.x1 || y1 < bounds.y1 || x2 > bounds.x2 || y2 > bounds.y2) return false;

    const std::int32_t width = x2 - x1 + 1;  // inside a bounded source: no overflow
    const std::int32_t height = y2 - y1 + 1;
    const std::int64_t pitch = fullHeaderPitch(width, src.bytesPerPixel);
    // dest must already be an image with room for the rectangle: its header is the only
    // record of how large the block is.
    if (!describeImage(dest, old)) return false;
    const bool oldFull = hasFullHeader(dest);
    const std::int64_t room = (oldFull ? std::int64_t{FullHeaderBytes} : CompactHeaderBytes) +
                              std::int64_t{old.pitch} * old.height;
    if (std::int64_t{FullHeaderBytes} + pitch * height > room) return false;

    writeFullHeader(dest, src.bytesPerPixel, width, height, static_cast<std::int32_t>(pitch));
    auto* out = reinterpret_cast<std::uint8_t*>(dest) + FullHeaderBytes;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * src.bytesPerPixel;
    for (std::int32_t row = 0; row < height; ++row)
        std::memmove(out + row * pitch,
                     src.pixels + (std::int64_t{y1} + row) * src.pitch +
                         std::int64_t{x1} * src.bytesPerPixel,
                     rowBytes);
    return true;
}

}  // namespace gridfont
