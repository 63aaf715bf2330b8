// Caller-owned targets: their checks (every call that takes one checks it before anything
// else, and writes nothing into a refused one), their formats, and the surface a checked
// target becomes for the drawing cores.
#include <gridfont/pixel_target.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "runtime/detail/target_surface.h"

namespace gridfont {

// The formats with bytes in a fixed order (Bgra8888, Rgba8888) are mapped onto the
// screen's native 0xAARRGGBB words as a little-endian machine stores them, as the rest
// of the library (BMP pages, the PNG writer) does.
static_assert(std::endian::native == std::endian::little, "caller-owned targets assume a little-endian machine");

namespace {

bool knownFormat(PixelFormat format) {
    return static_cast<std::uint32_t>(format) <= static_cast<std::uint32_t>(PixelFormat::Rgba8888);
}

}  // namespace

std::int32_t targetBytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::Index8: return 1;
    case PixelFormat::Rgb565: return 2;
    case PixelFormat::Xrgb8888:
    case PixelFormat::Argb8888:
    case PixelFormat::Bgra8888:
    case PixelFormat::Rgba8888: return 4;
    }
    return 0;
}

std::int32_t targetFontDepth(PixelFormat format) { return targetBytesPerPixel(format) * 8; }

TargetStatus checkPixelTarget(const PixelTarget& target) {
    if (target.pixels == nullptr) return TargetStatus::NullPixels;
    if (target.width <= 0 || target.height <= 0) return TargetStatus::BadSize;
    if (!knownFormat(target.format)) return TargetStatus::UnknownFormat;
    // 64-bit products of 32-bit fields cannot overflow; the limits are the index type's.
    const std::int64_t row = std::int64_t{target.width} * targetBytesPerPixel(target.format);
    if (row > std::numeric_limits<std::int32_t>::max()) return TargetStatus::TooLarge;
    if (target.pitch < row) return TargetStatus::ShortPitch;
    const std::int64_t bytes = std::int64_t{target.pitch} * target.height;
    if (static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        return TargetStatus::TooLarge;
    // Every row must lie in the address space past the first pixel (no wrap at its end).
    const auto start = reinterpret_cast<std::uintptr_t>(target.pixels);
    if (static_cast<std::uint64_t>(bytes) > std::numeric_limits<std::uintptr_t>::max() - start)
        return TargetStatus::TooLarge;
    return TargetStatus::Ready;
}

const char* targetStatusText(TargetStatus status) {
    switch (status) {
    case TargetStatus::Ready: return "the target can be drawn into";
    case TargetStatus::NullPixels: return "the target's pixels pointer is null";
    case TargetStatus::BadSize: return "the target's width or height is 0 or below";
    case TargetStatus::ShortPitch: return "the target's pitch is smaller than one row";
    case TargetStatus::TooLarge: return "the target's rows do not fit the address space";
    case TargetStatus::UnknownFormat: return "the target's format is none of the pixel formats";
    case TargetStatus::DepthMismatch: return "the font is loaded at another depth than the target's format draws with";
    case TargetStatus::OutOfMemory: return "out of memory";
    }
    return "the status is none of the target statuses";
}

namespace detail {

void clipSurface(Surface& surface, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    surface.clipX1 = std::max(surface.clipX1, x1);
    surface.clipY1 = std::max(surface.clipY1, y1);
    surface.clipX2 = std::min(surface.clipX2, x2);
    surface.clipY2 = std::min(surface.clipY2, y2);
}

Surface targetSurface(const PixelTarget& target, TargetBytes& bytes) {
    const std::int32_t bpp = targetBytesPerPixel(target.format);
    const ImageLayout layout{bpp, target.width, target.height, target.pitch, static_cast<std::uint8_t*>(target.pixels)};
    const TargetRect& c = target.clip;
    Surface s = c.width < 0 || c.height < 0
                    ? surfaceOf(layout, 0, 0, std::int64_t{target.width} - 1, std::int64_t{target.height} - 1, bpp)
                    : surfaceOf(layout, c.x, c.y, std::int64_t{c.x} + c.width - 1, std::int64_t{c.y} + c.height - 1,
                                bpp);
    bytes.swapRedBlue = target.format == PixelFormat::Rgba8888;
    bytes.straightAlpha = target.format == PixelFormat::Argb8888 || target.format == PixelFormat::Bgra8888 ||
                          target.format == PixelFormat::Rgba8888;
    if (bytes.swapRedBlue || bytes.straightAlpha) s.bytes = &bytes;
    return s;
}

}  // namespace detail

}  // namespace gridfont
