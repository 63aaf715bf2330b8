// The open pass of a drawing step onto a caller-owned target with bytes of its own (see
// target_bytes.h); the close pass is inline there, with the step's coverage.
#include "runtime/detail/target_bytes.h"

namespace gridfont::detail {

void openTargetBytes(const Surface& s, const PixelRect& r) {
    TargetBytes& b = *s.bytes;
    const auto columns = static_cast<std::size_t>(r.x2 - r.x1 + 1);
    // Grown once to the largest rectangle of a call (a glyph's), then reused.
    b.saved.resize(columns * static_cast<std::size_t>(r.y2 - r.y1 + 1));
    std::uint8_t* kept = b.saved.data();
    for (std::int64_t y = r.y1; y <= r.y2; ++y) {
        std::uint8_t* p = s.layout.pixels + y * s.layout.pitch + r.x1 * 4;
        for (std::size_t x = 0; x < columns; ++x, p += 4, ++kept) {
            *kept = p[3];
            if (b.swapRedBlue) std::swap(p[0], p[2]);
        }
    }
}

}  // namespace gridfont::detail
