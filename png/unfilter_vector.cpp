// The vector loops of unfilter_vector.h (x86-64 only, whose baseline includes SSE2). Each
// keeps the left pixel (and, for Paeth, the upper-left one) in a register from one pixel
// to the next.
#include "png/detail/unfilter_vector.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "runtime/detail/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridfont::png {

#if defined(__x86_64__)

namespace {

// A pixel of Bpp bytes in the low bytes of a vector. The loops below run over every pixel
// of a row but the last with wide loads and stores, which for 2, 3 and 6 bytes a pixel reach
// into the next pixel: its bytes are read but not used, and written with garbage that the
// next step overwrites. The last pixel of a row is moved exactly, so nothing outside the
// row is ever touched.
using Wide = std::false_type;
using Exact = std::true_type;

template <int Bpp>
inline __m128i loadPixel(const std::uint8_t* p, Wide) {
    if constexpr (Bpp <= 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(static_cast<int>(v));
    } else {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    }
}

template <int Bpp>
inline void storePixel(std::uint8_t* p, __m128i v, Wide) {
    if constexpr (Bpp <= 4) {
        const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        std::memcpy(p, &bytes, 4);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    }
}

template <int Bpp>
inline __m128i loadPixel(const std::uint8_t* p, Exact) {
    if constexpr (Bpp == 2 || Bpp == 4 || Bpp == 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, Bpp);
        return _mm_cvtsi64_si128(static_cast<long long>(v));
    } else {
        // Assembled from whole loads: a byte-wise copy into a wider word would stall
        // on the store-to-load forwarding of the partial writes.
        std::uint16_t head;
        std::memcpy(&head, p, 2);
        std::uint64_t v = head | static_cast<std::uint64_t>(p[2]) << 16;
        if constexpr (Bpp == 6) {
            std::uint16_t more;
            std::memcpy(&more, p + 4, 2);
            v |= static_cast<std::uint64_t>(p[3]) << 24 | static_cast<std::uint64_t>(more) << 32;
        }
        return _mm_cvtsi64_si128(static_cast<long long>(v));
    }
}

template <int Bpp>
inline void storePixel(std::uint8_t* p, __m128i v, Exact) {
    const auto bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    std::memcpy(p, &bytes, Bpp);
}

// Runs step(i, Wide or Exact) over the pixels of a row, Exact for the last.
template <int Bpp, class Step>
inline void forEachPixel(std::int32_t length, Step step) {
    const std::int32_t last = length - Bpp;
    std::int32_t i = 0;
    for (; i < last; i += Bpp) step(i, Wide{});
    if (i == last) step(i, Exact{});
}

template <int Bpp>
void unfilterSubPixels(const std::uint8_t* __restrict filtered, std::uint8_t* __restrict out,
                       std::int32_t length) {
    __m128i left = _mm_setzero_si128();
    forEachPixel<Bpp>(length, [&](std::int32_t i, auto size) {
        left = _mm_add_epi8(loadPixel<Bpp>(filtered + i, size), left);
        storePixel<Bpp>(out + i, left, size);
    });
}

template <int Bpp>
void unfilterAveragePixels(const std::uint8_t* __restrict filtered,
                           const std::uint8_t* __restrict above, std::uint8_t* __restrict out,
                           std::int32_t length) {
    // With complemented bytes, floor((left + up) / 2) = ~avg_epu8(~left, ~up), and then
    // ~(residual + ~m) = m - residual: the complement of the new pixel is two operations
    // from the complement of the one before it, the only dependency along the row.
    const __m128i ones = _mm_set1_epi8(-1);
    __m128i notLeft = ones;
    forEachPixel<Bpp>(length, [&](std::int32_t i, auto size) {
        const __m128i notUp = _mm_xor_si128(loadPixel<Bpp>(above + i, size), ones);
        notLeft = _mm_sub_epi8(_mm_avg_epu8(notLeft, notUp), loadPixel<Bpp>(filtered + i, size));
        storePixel<Bpp>(out + i, _mm_xor_si128(notLeft, ones), size);
    });
}

// Paeth needs SSE4.1, which is not part of the baseline the project builds for, and is
// chosen at run time: with SSE2 alone (no single-instruction blend) a vector loop is no
// faster than the byte loops of unfilter.cpp. 16-bit lanes holding bytes (high byte zero),
// so byte additions give sums modulo 256.
//
// With e = up - upperLeft, the choice depends on the left byte only through comparisons
// with bounds that follow from up and upper-left alone: left loses exactly when it lies
// strictly between upperLeft + min(e, -2e) and upperLeft + max(e, -2e); then up wins when
// e > 0 and left >= upperLeft - floor(e / 2), or when e < 0 and left <= upperLeft +
// floor(-e / 2), and upper-left otherwise. These are the predictor's three distance
// comparisons, ties included, rewritten as one comparison against a middle bound that
// picks between two candidates ordered by the sign of e. The bounds and the candidate
// results are computed apart from the left pixel, so the chain from one pixel to the next
// is a compare, an and and two blends.
struct PaethBounds {
    __m128i residual, low, high, middle, ifAtOrBelowMiddle, ifAboveMiddle;
};

__attribute__((target("sse4.1"), always_inline)) inline PaethBounds paethBounds(
    __m128i residual, __m128i up, __m128i upperLeft) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i e = _mm_sub_epi16(up, upperLeft);
    const __m128i minusTwoE = _mm_sub_epi16(zero, _mm_add_epi16(e, e));
    const __m128i rising = _mm_cmpgt_epi16(e, zero);
    const __m128i ifUp = _mm_add_epi8(residual, up);
    const __m128i ifUpperLeft = _mm_add_epi8(residual, upperLeft);
    PaethBounds bounds;
    bounds.residual = residual;
    bounds.low = _mm_add_epi16(upperLeft, _mm_min_epi16(e, minusTwoE));
    bounds.high = _mm_add_epi16(upperLeft, _mm_max_epi16(e, minusTwoE));
    // The middle bound: for e > 0, upperLeft - floor(e / 2) - 1 = upperLeft +
    // floor((-e - 1) / 2), with up chosen above it; otherwise upperLeft + floor(-e / 2),
    // with upper-left chosen above it. rising is -1 exactly where e > 0.
    bounds.middle = _mm_add_epi16(upperLeft, _mm_srai_epi16(_mm_sub_epi16(rising, e), 1));
    bounds.ifAtOrBelowMiddle = _mm_blendv_epi8(ifUp, ifUpperLeft, rising);
    bounds.ifAboveMiddle = _mm_blendv_epi8(ifUpperLeft, ifUp, rising);
    return bounds;
}

__attribute__((target("sse4.1"), always_inline)) inline __m128i paethChoose(
    __m128i left, const PaethBounds& b) {
    const __m128i ifLeft = _mm_add_epi8(b.residual, left);
    const __m128i notLeft =
        _mm_and_si128(_mm_cmpgt_epi16(left, b.low), _mm_cmpgt_epi16(b.high, left));
    const __m128i upOrUpperLeft = _mm_blendv_epi8(b.ifAtOrBelowMiddle, b.ifAboveMiddle,
                                                  _mm_cmpgt_epi16(left, b.middle));
    return _mm_blendv_epi8(ifLeft, upOrUpperLeft, notLeft);
}

template <int Bpp, class Size>
__attribute__((target("sse4.1"), always_inline)) inline void paethPixelSse41(
    const std::uint8_t* filtered, const std::uint8_t* above, std::uint8_t* out, __m128i& left,
    __m128i& upperLeft, Size size) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_unpacklo_epi8(loadPixel<Bpp>(above, size), zero);
    const __m128i residual = _mm_unpacklo_epi8(loadPixel<Bpp>(filtered, size), zero);
    left = paethChoose(left, paethBounds(residual, up, upperLeft));
    storePixel<Bpp>(out, _mm_packus_epi16(left, zero), size);
    upperLeft = up;
}

template <int Bpp>
__attribute__((target("sse4.1"), always_inline)) inline void unfilterPaethPixelsSse41(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    __m128i left = _mm_setzero_si128();
    __m128i upperLeft = _mm_setzero_si128();
    const std::int32_t last = length - Bpp;
    std::int32_t i = 0;
    for (; i < last; i += Bpp)
        paethPixelSse41<Bpp>(filtered + i, above + i, out + i, left, upperLeft, Wide{});
    if (i == last) paethPixelSse41<Bpp>(filtered + i, above + i, out + i, left, upperLeft, Exact{});
}

// Two pixels of 3 or 4 bytes as 16-bit lanes 0-2(3) and 4-6(7); lanes 3 and 7 zero at 3.
template <int Bpp>
__attribute__((target("sse4.1"), always_inline)) inline __m128i widenPair(const std::uint8_t* p,
                                                                          __m128i spread) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return Bpp == 4 ? _mm_unpacklo_epi8(bytes, _mm_setzero_si128()) : _mm_shuffle_epi8(bytes, spread);
}

// At three and four bytes a pixel, two pixels a step: their bounds are computed together
// (the first pixel in 16-bit lanes 0-3, the second in lanes 4-7), and the left pixel is
// shifted from one half to the other, so that per pixel half the work lies off the chain
// from one pixel to the next. Each step loads and stores 8 bytes: at three bytes a pixel
// the last 2 are the next pixel's, stored with garbage that its own step overwrites, and
// the pixels left when fewer than 8 bytes remain take the one-pixel steps above.
template <int Bpp>
__attribute__((target("sse4.1"), always_inline)) inline void unfilterPaethPairsSse41(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    static_assert(Bpp == 3 || Bpp == 4);
    constexpr char Z = static_cast<char>(0x80);  // pshufb: a set top bit gives 0
    const __m128i zero = _mm_setzero_si128();
    const __m128i spread = _mm_setr_epi8(0, Z, 1, Z, 2, Z, Z, Z, 3, Z, 4, Z, 5, Z, Z, Z);
    const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    __m128i left = zero;      // lanes 0-3: the pixel before
    __m128i upBefore = zero;  // the step before's upper pixels; lanes 4-7 the last one
    std::int32_t i = 0;
    for (; i + 8 <= length; i += 2 * Bpp) {
        const __m128i up = widenPair<Bpp>(above + i, spread);
        const PaethBounds both =
            paethBounds(widenPair<Bpp>(filtered + i, spread), up, _mm_alignr_epi8(up, upBefore, 8));
        upBefore = up;
        const __m128i first = paethChoose(left, both);
        const __m128i second = paethChoose(_mm_slli_si128(first, 8), both);
        left = _mm_srli_si128(second, 8);
        __m128i bytes = _mm_packus_epi16(_mm_blend_epi16(first, second, 0xF0), zero);
        if (Bpp == 3) bytes = _mm_shuffle_epi8(bytes, gather);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
    }
    __m128i upperLeft = _mm_srli_si128(upBefore, 8);
    const std::int32_t last = length - Bpp;
    for (; i < last; i += Bpp)
        paethPixelSse41<Bpp>(filtered + i, above + i, out + i, left, upperLeft, Wide{});
    if (i == last) paethPixelSse41<Bpp>(filtered + i, above + i, out + i, left, upperLeft, Exact{});
}

// At two bytes a pixel (16-bit grey) the bounds of four pixels share a vector, pixel K in
// lanes 2K and 2K + 1; the left pixel is shifted into the lanes of each pixel in turn.
template <int K>
__attribute__((target("sse4.1"), always_inline)) inline void paethTwoByteStep(
    __m128i& left, __m128i& result, const PaethBounds& four) {
    // For K = 0 the pixel before is the last of the group before, in lanes 6 and 7.
    left = paethChoose(K == 0 ? _mm_srli_si128(left, 12) : _mm_slli_si128(left, 4), four);
    result = _mm_blend_epi16(result, left, 3 << (2 * K));
}

inline int paethPredictorScalar(int left, int up, int upperLeft) {
    const int towardsLeft = std::abs(up - upperLeft);
    const int towardsUp = std::abs(left - upperLeft);
    const int towardsUpperLeft = std::abs(left + up - 2 * upperLeft);
    const int upOrUpperLeft = towardsUp <= towardsUpperLeft ? up : upperLeft;
    return towardsLeft <= towardsUp && towardsLeft <= towardsUpperLeft ? left : upOrUpperLeft;
}

__attribute__((target("sse4.1"), always_inline)) inline void unfilterPaethTwoByteSse41(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero;     // lanes 6 and 7: the pixel before
    __m128i upBefore = zero; // the group before's upper row; lanes 6 and 7 are its last pixel
    std::int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const __m128i up = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(above + i)), zero);
        const __m128i residual = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(filtered + i)), zero);
        const __m128i upperLeft = _mm_alignr_epi8(up, upBefore, 12);
        upBefore = up;
        const PaethBounds four = paethBounds(residual, up, upperLeft);
        __m128i result = zero;
        paethTwoByteStep<0>(left, result, four);
        paethTwoByteStep<1>(left, result, four);
        paethTwoByteStep<2>(left, result, four);
        paethTwoByteStep<3>(left, result, four);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(result, zero));
    }
    for (; i < length; ++i) {
        const int leftByte = i >= 2 ? out[i - 2] : 0;
        const int upperLeftByte = i >= 2 ? above[i - 2] : 0;
        out[i] = static_cast<std::uint8_t>(
            filtered[i] + paethPredictorScalar(leftByte, above[i], upperLeftByte));
    }
}

// The loops above, compiled once for SSE4.1 and once more with AVX2's three-operand forms,
// whose blends need no copies into xmm0.
__attribute__((target("sse4.1"))) void unfilterPaethTwoByteLegacy(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    unfilterPaethTwoByteSse41(filtered, above, out, length);
}

__attribute__((target("avx2"))) void unfilterPaethTwoByteAvx2(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    unfilterPaethTwoByteSse41(filtered, above, out, length);
}

template <int Bpp>
__attribute__((target("sse4.1"))) void unfilterPaethPixelsLegacy(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    if constexpr (Bpp == 3 || Bpp == 4)
        unfilterPaethPairsSse41<Bpp>(filtered, above, out, length);
    else
        unfilterPaethPixelsSse41<Bpp>(filtered, above, out, length);
}

template <int Bpp>
__attribute__((target("avx2"))) void unfilterPaethPixelsAvx2(
    const std::uint8_t* __restrict filtered, const std::uint8_t* __restrict above,
    std::uint8_t* __restrict out, std::int32_t length) {
    if constexpr (Bpp == 3 || Bpp == 4)
        unfilterPaethPairsSse41<Bpp>(filtered, above, out, length);
    else
        unfilterPaethPixelsSse41<Bpp>(filtered, above, out, length);
}

template <int Bpp>
bool unfilterPixels(std::uint8_t filterType, const std::uint8_t* filtered,
                    const std::uint8_t* above, std::uint8_t* out, std::int32_t length,
                    bool processorSpecific) {
    switch (filterType) {
    case 1: unfilterSubPixels<Bpp>(filtered, out, length); return true;
    case 3: unfilterAveragePixels<Bpp>(filtered, above, out, length); return true;
    case 4:
        if (!processorSpecific || !detail::cpuHasSse41()) return false;
        if (detail::cpuHasAvx2()) {
            if constexpr (Bpp == 2)
                unfilterPaethTwoByteAvx2(filtered, above, out, length);
            else
                unfilterPaethPixelsAvx2<Bpp>(filtered, above, out, length);
        } else if constexpr (Bpp == 2) {
            unfilterPaethTwoByteLegacy(filtered, above, out, length);
        } else {
            unfilterPaethPixelsLegacy<Bpp>(filtered, above, out, length);
        }
        return true;
    default: return false;
    }
}

}  // namespace

bool unfilterRowByPixel(std::uint8_t filterType, const std::uint8_t* filtered,
                        const std::uint8_t* above, std::uint8_t* out, std::int32_t length,
                        std::int32_t bytesPerPixel, bool processorSpecific) {
    switch (bytesPerPixel) {
    case 2: return unfilterPixels<2>(filterType, filtered, above, out, length, processorSpecific);
    case 3: return unfilterPixels<3>(filterType, filtered, above, out, length, processorSpecific);
    case 4: return unfilterPixels<4>(filterType, filtered, above, out, length, processorSpecific);
    case 6: return unfilterPixels<6>(filterType, filtered, above, out, length, processorSpecific);
    case 8: return unfilterPixels<8>(filterType, filtered, above, out, length, processorSpecific);
    default: return false;
    }
}

#else

bool unfilterRowByPixel(std::uint8_t, const std::uint8_t*, const std::uint8_t*, std::uint8_t*,
                        std::int32_t, std::int32_t, bool) {
    return false;
}

#endif

}  // namespace gridfont::png
