// Drawing onto a caller-owned target whose bytes are not a 32-bit screen's (RGBA8888's
// order, the straight alpha of ARGB8888, BGRA8888 and RGBA8888), with the screen's kernels
// and the screen's colours.
//
// One drawing step (a blit, a built-in character) goes:
//   open:  the rectangle it can change is brought into the screen's byte order (red and
//          blue swapped for RGBA8888) and its alpha bytes are kept aside;
//   draw:  the step runs on the same pixels as on a screen (the surface without bytes);
//   close: every pixel of the rectangle gets the alpha a_d + floor((255 - a_d) c / 255)
//          from its kept a_d and the step's coverage c there (0 where the step leaves the
//          pixel alone, so it keeps its alpha), and the target's byte order comes back.
// The swap is exact because every 32-bit kernel treats each colour channel alone and
// decides from the source only (its mask test, its alpha), never from the target's bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <gridfont/blit.h>
#include <gridfont/colour.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// An inclusive rectangle of a surface's pixels.
struct PixelRect {
    std::int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool empty() const { return x1 > x2 || y1 > y2; }
};

// The part of a w x h rectangle at (x, y) inside the surface's clipping rectangle.
inline PixelRect clippedRect(const Surface& s, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return PixelRect{std::max(x, s.clipX1), std::max(y, s.clipY1), std::min(x + w - 1, s.clipX2),
                     std::min(y + h - 1, s.clipY2)};
}

// The coverage a blit gives a pixel (what "over" mixes into the target's alpha): 255 for
// PSet and for Trans where the source is not the mask colour, the source's alpha for
// Alpha, Blend's alpha where the source is not the mask colour, and 0 for Xor, whose
// pixels keep their alpha.
inline std::uint32_t blitCoverage(BlitMode mode, std::int32_t alpha, std::uint32_t source) {
    const bool mask = (source & 0xFFFFFF) == MaskColour32;
    switch (mode) {
    case BlitMode::PSet: return 255;
    case BlitMode::Trans: return mask ? 0 : 255;
    case BlitMode::Alpha: return source >> 24;
    case BlitMode::Blend: return mask ? 0 : static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    default: return 0;
    }
}

// The open pass over r (see above); bytes.saved holds r's alpha bytes row by row after it.
void openTargetBytes(const Surface& s, const PixelRect& r);

// One step through the three passes. coverage(x, y) gives c for a pixel of r (surface
// coordinates); draw(plain) runs the step on `plain`, the surface without bytes.
template <typename Coverage, typename Draw>
void drawThroughTargetBytes(const Surface& s, const PixelRect& r, Coverage&& coverage, Draw&& draw) {
    Surface plain = s;
    plain.bytes = nullptr;
    if (r.empty()) {
        draw(plain);  // nothing it can change: the step itself decides that it draws nothing
        return;
    }
    openTargetBytes(s, r);
    draw(plain);
    const TargetBytes& b = *s.bytes;
    const std::uint8_t* kept = b.saved.data();
    for (std::int64_t y = r.y1; y <= r.y2; ++y) {
        std::uint8_t* p = s.layout.pixels + y * s.layout.pitch + r.x1 * 4;
        for (std::int64_t x = r.x1; x <= r.x2; ++x, p += 4, ++kept) {
            if (b.straightAlpha) {
                const std::uint32_t a = *kept;
                p[3] = static_cast<std::uint8_t>(a + (255 - a) * coverage(x, y) / 255);
            }
            if (b.swapRedBlue) std::swap(p[0], p[2]);
        }
    }
}

// The source pixel of a 32-bit image placed at (x0, y0) that lands on (x, y).
inline std::uint32_t sourcePixelAt(const ImageLayout& source, std::int64_t x0, std::int64_t y0, std::int64_t x,
                                   std::int64_t y) {
    std::uint32_t v;
    std::memcpy(&v, source.pixels + (y - y0) * source.pitch + (x - x0) * 4, 4);
    return v;
}

}  // namespace gridfont::detail
