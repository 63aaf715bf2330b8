// putImage's and getRect's cores on surfaces: clip once, then one kernel call per row.
// The specified calls (null: the work page clipped to the view) are in screen_draw.cpp.
#include "runtime/detail/surface_draw.h"

#include <algorithm>
#include <cstring>

#include "runtime/detail/blit_kernels.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/target_bytes.h"

namespace gridfont::detail {

// Moves pixel rectangles between image blocks and surfaces. putImageOn draws the part of an image
// that falls inside the clip and silently does nothing when the input does not fit; a target with
// target bytes goes through drawThroughTargetBytes, whose second callback re-enters putImageOn
// with another surface. getRectFrom refuses a rectangle that leaves the clip instead of trimming
// it, and writes to dest only after its last check, so a false return leaves dest unchanged.
void putImageOn(const Surface& target, std::int32_t x, std::int32_t y, const ImageBuffer* source, BlitMode mode,
                std::int32_t alpha) {
    ImageLayout src;
    if (!target.drawable() || !readImageLayout(source, src, target.compactBytesPerPixel)) return;
    const ImageLayout& dst = target.layout;
    if (src.bytesPerPixel != dst.bytesPerPixel) return;
    // The mode later indexes the kernel table. As unsigned, a negative value turns huge, so one
    // comparison rejects both ends.
    if (static_cast<std::uint32_t>(mode) > static_cast<std::uint32_t>(BlitMode::Xor)) return;

    // 64-bit edges: x + width cannot overflow.
    const PixelRect r = clippedRect(target, x, y, src.width, src.height);
    if (r.empty()) return;
    if (target.bytes != nullptr) {
        const std::int32_t a = std::clamp(alpha, 0, 255);
        drawThroughTargetBytes(
            target, r,
            [&](std::int64_t px, std::int64_t py) { return blitCoverage(mode, a, sourcePixelAt(src, x, y, px, py)); },
            [&](const Surface& plain) { putImageOn(plain, x, y, source, mode, alpha); });
        return;
    }

    const std::int64_t bpp = dst.bytesPerPixel;
    const std::int64_t dstPitch = dst.pitch, srcPitch = src.pitch;
    const auto width = static_cast<std::int32_t>(r.x2 - r.x1 + 1);
    const auto height = static_cast<std::int32_t>(r.y2 - r.y1 + 1);
    std::uint8_t* to = dst.pixels + r.y1 * dstPitch + r.x1 * bpp;
    // Skips what was clipped off: with x = -3 and r.x1 = 0, reading starts at source column 3.
    const std::uint8_t* from = src.pixels + (r.y1 - y) * srcPitch + (r.x1 - x) * bpp;

    const RowKernel kernel = fastRowKernel(mode, dst.bytesPerPixel);
    // The 32-bit Blend weighs the source by alpha + 1 out of 256, so this bound keeps both weights
    // from going negative.
    const std::int32_t a = std::clamp(alpha, 0, 255);
    for (std::int32_t row = 0; row < height; ++row) kernel(to + row * dstPitch, from + row * srcPitch, width, a);
}

bool getRectFrom(const Surface& source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 ImageBuffer* dest) {
    if (!source.drawable()) return false;
    const ImageLayout& src = source.layout;
    ImageLayout old;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < source.clipX1 || y1 < source.clipY1 || x2 > source.clipX2 || y2 > source.clipY2) return false;

    const std::int32_t width = x2 - x1 + 1;  // inside a bounded source: no overflow
    const std::int32_t height = y2 - y1 + 1;
    const std::int64_t pitch = fullHeaderPitch(width, src.bytesPerPixel);
    // dest must already be an image with room for the rectangle: its header is the only
    // record of how large the block is.
    if (!readImageLayout(dest, old, source.compactBytesPerPixel)) return false;
    const bool oldFull = hasFullHeader(dest);
    // Only the total size counts, not the shape: an old pitch of 64 over 10 rows holds 640 pixel
    // bytes, enough for 5 rows of 128 but not 6.
    const std::int64_t room = (oldFull ? std::int64_t{FullHeaderBytes} : CompactHeaderBytes) +
                              std::int64_t{old.pitch} * old.height;
    if (std::int64_t{FullHeaderBytes} + pitch * height > room) return false;

    // From here the block's recorded size is that of the new rectangle, so after a small grab a
    // later, larger one can be refused.
    writeFullHeader(dest, src.bytesPerPixel, width, height, static_cast<std::int32_t>(pitch));
    auto* out = reinterpret_cast<std::uint8_t*>(dest) + FullHeaderBytes;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * src.bytesPerPixel;
    for (std::int32_t row = 0; row < height; ++row)
        std::memmove(out + row * pitch,
                     src.pixels + (std::int64_t{y1} + row) * src.pitch + std::int64_t{x1} * src.bytesPerPixel,
                     rowBytes);
    return true;
}

}  // namespace gridfont::detail
