// SSE2 lane arithmetic on four 32-bit pixels at a time, shared by the row kernels and the
// glyph blits. The mixes use d + floor((s - d) * a / 256) = (s * a + d * (256 - a)) >> 8,
// whose terms are never negative and never pass 255 * 256, in 16-bit lanes.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

#include <gridfont/colour.h>

namespace gridfont::lanes {

inline __m128i loadPixels(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void storePixels(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Lanes where the source is the mask colour, all ones.
inline __m128i maskLanes(__m128i s) {
    const __m128i rgb = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
    return _mm_cmpeq_epi32(rgb, _mm_set1_epi32(static_cast<int>(MaskColour32)));
}

// (s * a + d * (256 - a)) >> 8 on two pixels widened to 16-bit lanes.
inline __m128i mixWide(__m128i s16, __m128i d16, __m128i a16) {
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), a16);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, inv));
    return _mm_srli_epi16(sum, 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
inline __m128i spreadAlpha(__m128i s16) {
    const __m128i lo = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3));
}

// Alpha: four pixels mixed by their own alpha.
inline __m128i alphaMix(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i lo = mixWide(sLo, _mm_unpacklo_epi8(d, zero), spreadAlpha(sLo));
    const __m128i hi = mixWide(sHi, _mm_unpackhi_epi8(d, zero), spreadAlpha(sHi));
    return _mm_packus_epi16(lo, hi);
}

// Blend: four pixels mixed by one weight (alpha + 1 in every 16-bit lane), mask kept.
inline __m128i blendMix(__m128i s, __m128i d, __m128i a16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = mixWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), a16);
    const __m128i hi = mixWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), a16);
    const __m128i skip = maskLanes(s);
    return _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, _mm_packus_epi16(lo, hi)));
}

// Trans: the source with alpha byte 0 where it is not the mask colour, else the target.
inline __m128i transPick(__m128i s, __m128i d, __m128i skip) {
    const __m128i out = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
    return _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, out));
}

}  // namespace gridfont::lanes

#endif
