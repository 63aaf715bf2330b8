// The filter rules, once per byte (the reference) and once per row (the hot path). The row
// loops are chosen per row by filter type and bytes per pixel: None and Up are plain loops
// over the row; Sub, Average and Paeth go to the vector loops of unfilter_vector.cpp where
// there is one, and otherwise to byte loops that carry the left bytes in registers.
#include "png/detail/unfilter.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "png/detail/unfilter_vector.h"

namespace gridfont::png {

namespace {

// The PNG standard's Paeth predictor with its tie order: left, then up, then upper-left.
inline int paethPredictor(int left, int up, int upperLeft) {
    const int towardsLeft = std::abs(up - upperLeft);  // |p - left| with p = left + up - upperLeft
    const int towardsUp = std::abs(left - upperLeft);
    const int towardsUpperLeft = std::abs(left + up - 2 * upperLeft);
    const int upOrUpperLeft = towardsUp <= towardsUpperLeft ? up : upperLeft;
    return towardsLeft <= towardsUp && towardsLeft <= towardsUpperLeft ? left : upOrUpperLeft;
}

void unfilterUp(const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
                std::uint8_t* __restrict out, std::int32_t length) {
    for (std::int32_t i = 0; i < length; ++i)
        out[i] = static_cast<std::uint8_t>(filtered[i] + above[i]);
}

// Sub, Average and Paeth with a register chain per byte of the pixel, rather than reading
// the left byte back from the row just written, which would put a store-to-load round
// trip in every step.
template <int Bpp>
void unfilterSubCarried(const std::uint8_t* __restrict filtered, std::uint8_t* __restrict out,
                        std::int32_t length) {
    std::array<unsigned, Bpp> left{};
    for (std::int32_t i = 0; i < length; i += Bpp) {
        for (int k = 0; k < Bpp; ++k) {
            left[k] = (filtered[i + k] + left[k]) & 0xFF;
            out[i + k] = static_cast<std::uint8_t>(left[k]);
        }
    }
}

template <int Bpp>
void unfilterAverageCarried(const std::uint8_t* __restrict filtered,
                            const std::uint8_t* __restrict above, std::uint8_t* __restrict out,
                            std::int32_t length) {
    std::array<unsigned, Bpp> left{};
    for (std::int32_t i = 0; i < length; i += Bpp) {
        for (int k = 0; k < Bpp; ++k) {
            left[k] = (filtered[i + k] + ((left[k] + above[i + k]) >> 1)) & 0xFF;
            out[i + k] = static_cast<std::uint8_t>(left[k]);
        }
    }
}

template <int Bpp>
void unfilterPaethCarried(const std::uint8_t* __restrict filtered,
                          const std::uint8_t* __restrict above, std::uint8_t* __restrict out,
                          std::int32_t length) {
    std::array<int, Bpp> left{};
    std::array<int, Bpp> upperLeft{};
    for (std::int32_t i = 0; i < length; i += Bpp) {
        for (int k = 0; k < Bpp; ++k) {
            const int up = above[i + k];
            left[k] = (filtered[i + k] + paethPredictor(left[k], up, upperLeft[k])) & 0xFF;
            upperLeft[k] = up;
            out[i + k] = static_cast<std::uint8_t>(left[k]);
        }
    }
}

template <int Bpp>
void unfilterCarried(std::uint8_t filterType, const std::uint8_t* filtered,
                     const std::uint8_t* above, std::uint8_t* out, std::int32_t length) {
    switch (filterType) {
    case 1: unfilterSubCarried<Bpp>(filtered, out, length); break;
    case 3: unfilterAverageCarried<Bpp>(filtered, above, out, length); break;
    default: unfilterPaethCarried<Bpp>(filtered, above, out, length); break;
    }
}

}  // namespace

bool unfilterByte(std::uint8_t* byte, std::uint8_t filterType, std::int32_t byteIndex,
                  std::int32_t rowIndex, std::int32_t rowLength, std::int32_t bytesPerPixel) {
    if (filterType > MaxFilterType) return false;
    const bool hasLeft = byteIndex >= bytesPerPixel;
    const bool hasUp = rowIndex > 0;
    const int left = hasLeft ? byte[-bytesPerPixel] : 0;
    const int up = hasUp ? byte[-rowLength] : 0;
    const int upperLeft = hasLeft && hasUp ? byte[-rowLength - bytesPerPixel] : 0;
    int predictor = 0;
    switch (filterType) {
    case 1: predictor = left; break;
    case 2: predictor = up; break;
    case 3: predictor = (left + up) / 2; break;
    case 4: predictor = paethPredictor(left, up, upperLeft); break;
    default: break;
    }
    *byte = static_cast<std::uint8_t>(*byte + predictor);
    return true;
}

bool unfilterRow(std::uint8_t filterType, const std::uint8_t* filtered, const std::uint8_t* above,
                 std::uint8_t* out, std::int32_t length, std::int32_t bytesPerPixel,
                 bool processorSpecific) {
    switch (filterType) {
    case 0: std::memcpy(out, filtered, static_cast<std::size_t>(length)); return true;
    case 2: unfilterUp(filtered, above, out, length); return true;
    case 1:
    case 3:
    case 4: break;
    default: return false;
    }
    // Rows of 8-bit-or-wider samples hold whole pixels, as all these loops need.
    if (unfilterRowByPixel(filterType, filtered, above, out, length, bytesPerPixel,
                           processorSpecific))
        return true;
    switch (bytesPerPixel) {
    case 1: unfilterCarried<1>(filterType, filtered, above, out, length); return true;
    case 2: unfilterCarried<2>(filterType, filtered, above, out, length); return true;
    case 3: unfilterCarried<3>(filterType, filtered, above, out, length); return true;
    case 4: unfilterCarried<4>(filterType, filtered, above, out, length); return true;
    case 6: unfilterCarried<6>(filterType, filtered, above, out, length); return true;
    default: unfilterCarried<8>(filterType, filtered, above, out, length); return true;
    }
}

}  // namespace gridfont::png
