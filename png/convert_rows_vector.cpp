// The vector loops of convert_rows_vector.h. Each byte shuffle (pshufb) moves the samples'
// bytes, or their high bytes at 16 bits, to the output's byte order, with index 0x80
// giving zero where the alpha byte or the grey copies go; alpha is then or-ed in, or
// taken from a comparison with the transparency key. Every loop stops while its last
// load still lies inside the row, so it never reads past the row's bytes.
#include "png/detail/convert_rows_vector.h"

#include "runtime/detail/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridfont::png {

#if defined(__x86_64__)

namespace {

constexpr char Z = static_cast<char>(0x80);  // pshufb: a set top bit gives 0
constexpr int Opaque = static_cast<int>(0xFF000000u);

inline __m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline std::uint8_t* pixelAt(std::uint8_t* out, std::int32_t k) {
    return out + 4 * static_cast<std::ptrdiff_t>(k);
}

// Red, green, blue (the byte offsets r, g, b of one pixel's samples) to the output's order.
template <bool Rgba>
__attribute__((target("ssse3"))) inline __m128i orderOf(char r, char g, char b, char step) {
    const char first = Rgba ? r : b;
    const char last = Rgba ? b : r;
    return _mm_setr_epi8(first, g, last, Z,                                  //
                         first + step, g + step, last + step, Z,             //
                         first + 2 * step, g + 2 * step, last + 2 * step, Z, //
                         first + 3 * step, g + 3 * step, last + 3 * step, Z);
}

// Opaque unless the colour (alpha still 0) is the key, then transparent.
template <bool Keyed>
__attribute__((target("ssse3"))) inline __m128i withAlpha(__m128i colours, __m128i key) {
    const __m128i opaque = _mm_set1_epi32(Opaque);
    if (!Keyed) return _mm_or_si128(colours, opaque);
    return _mm_or_si128(colours, _mm_andnot_si128(_mm_cmpeq_epi32(colours, key), opaque));
}

template <bool Keyed>
__attribute__((target("avx2"))) inline __m256i withAlpha(__m256i colours, __m256i key) {
    const __m256i opaque = _mm256_set1_epi32(Opaque);
    if (!Keyed) return _mm256_or_si256(colours, opaque);
    return _mm256_or_si256(colours,
                           _mm256_andnot_si256(_mm256_cmpeq_epi32(colours, key), opaque));
}

// 8-bit truecolour: four pixels (12 bytes) from a 16-byte load, so two more must follow.
template <bool Rgba, bool Keyed>
__attribute__((target("ssse3"))) std::int32_t rgb8Ssse3(const RowConversion& conversion,
                                                         const std::uint8_t* row,
                                                         std::uint8_t* out, std::int32_t count) {
    const __m128i order = orderOf<Rgba>(0, 1, 2, 3);
    const __m128i key = _mm_set1_epi32(static_cast<int>(conversion.keyColour));
    std::int32_t k = 0;
    for (; k + 6 <= count; k += 4)
        store16(pixelAt(out, k), withAlpha<Keyed>(_mm_shuffle_epi8(load16(row + 3 * k), order), key));
    return k;
}

// Eight pixels from two 16-byte loads 12 bytes apart; the second reads 4 bytes past the
// eighth pixel, so two more pixels must follow.
template <bool Rgba, bool Keyed>
__attribute__((target("avx2"))) std::int32_t rgb8Avx2(const RowConversion& conversion,
                                                       const std::uint8_t* row, std::uint8_t* out,
                                                       std::int32_t count) {
    const __m128i half = orderOf<Rgba>(0, 1, 2, 3);
    const __m256i order = _mm256_broadcastsi128_si256(half);
    const __m256i key = _mm256_set1_epi32(static_cast<int>(conversion.keyColour));
    std::int32_t k = 0;
    for (; k + 10 <= count; k += 8) {
        const __m256i rgb = _mm256_inserti128_si256(
            _mm256_castsi128_si256(load16(row + 3 * k)), load16(row + 3 * k + 12), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixelAt(out, k)),
                            withAlpha<Keyed>(_mm256_shuffle_epi8(rgb, order), key));
    }
    return k + rgb8Ssse3<Rgba, Keyed>(conversion, row + 3 * k, pixelAt(out, k), count - k);
}

// 8-bit truecolour with alpha into blue, green, red, alpha (red, green, blue, alpha is a
// plain copy and never comes here).
__attribute__((target("ssse3"))) std::int32_t rgba8Ssse3(const RowConversion&,
                                                          const std::uint8_t* row,
                                                          std::uint8_t* out, std::int32_t count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4)
        store16(pixelAt(out, k), _mm_shuffle_epi8(load16(row + 4 * k), order));
    return k;
}

__attribute__((target("avx2"))) std::int32_t rgba8Avx2(const RowConversion& conversion,
                                                        const std::uint8_t* row,
                                                        std::uint8_t* out, std::int32_t count) {
    const __m256i order = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    std::int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i rgba = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixelAt(out, k)),
                            _mm256_shuffle_epi8(rgba, order));
    }
    return k + rgba8Ssse3(conversion, row + 4 * k, pixelAt(out, k), count - k);
}

// 16-bit truecolour with alpha: the high bytes of two pixels per load, four per store.
template <bool Rgba>
__attribute__((target("ssse3"))) std::int32_t rgba16Ssse3(const RowConversion&,
                                                           const std::uint8_t* row,
                                                           std::uint8_t* out, std::int32_t count) {
    const char first = Rgba ? 0 : 4, last = Rgba ? 4 : 0;
    const __m128i low =
        _mm_setr_epi8(first, 2, last, 6, first + 8, 10, last + 8, 14, Z, Z, Z, Z, Z, Z, Z, Z);
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i a = _mm_shuffle_epi8(load16(row + 8 * k), low);
        const __m128i b = _mm_shuffle_epi8(load16(row + 8 * k + 16), low);
        store16(pixelAt(out, k), _mm_unpacklo_epi64(a, b));
    }
    return k;
}

// 16-bit truecolour without a key: two pixels (12 bytes) per 16-byte load, the second load
// 12 bytes on, reaching 4 bytes past the fourth pixel: one more pixel must follow.
template <bool Rgba>
__attribute__((target("ssse3"))) std::int32_t rgb16Ssse3(const RowConversion&,
                                                          const std::uint8_t* row,
                                                          std::uint8_t* out, std::int32_t count) {
    const char first = Rgba ? 0 : 4, last = Rgba ? 4 : 0;
    const __m128i low = _mm_setr_epi8(first, 2, last, Z, first + 6, 8, last + 6, Z,  //
                                      Z, Z, Z, Z, Z, Z, Z, Z);
    const __m128i high = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z,  //
                                       first, 2, last, Z, first + 6, 8, last + 6, Z);
    const __m128i opaque = _mm_set1_epi32(Opaque);
    std::int32_t k = 0;
    for (; k + 5 <= count; k += 4) {
        const __m128i a = _mm_shuffle_epi8(load16(row + 6 * k), low);
        const __m128i b = _mm_shuffle_epi8(load16(row + 6 * k + 12), high);
        store16(pixelAt(out, k), _mm_or_si128(_mm_or_si128(a, b), opaque));
    }
    return k;
}

// 8-bit grey with alpha: grey, grey, grey, alpha for eight pixels per 16-byte load.
__attribute__((target("ssse3"))) std::int32_t greyAlpha8Ssse3(const RowConversion&,
                                                               const std::uint8_t* row,
                                                               std::uint8_t* out,
                                                               std::int32_t count) {
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6, 6, 7);
    const __m128i second = _mm_setr_epi8(8, 8, 8, 9, 10, 10, 10, 11, 12, 12, 12, 13, 14, 14, 14, 15);
    std::int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i pixels = load16(row + 2 * k);
        store16(pixelAt(out, k), _mm_shuffle_epi8(pixels, first));
        store16(pixelAt(out, k + 4), _mm_shuffle_epi8(pixels, second));
    }
    return k;
}

// 16-bit grey with alpha: the high bytes, four pixels per 16-byte load.
__attribute__((target("ssse3"))) std::int32_t greyAlpha16Ssse3(const RowConversion&,
                                                                const std::uint8_t* row,
                                                                std::uint8_t* out,
                                                                std::int32_t count) {
    const __m128i order = _mm_setr_epi8(0, 0, 0, 2, 4, 4, 4, 6, 8, 8, 8, 10, 12, 12, 12, 14);
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4)
        store16(pixelAt(out, k), _mm_shuffle_epi8(load16(row + 4 * k), order));
    return k;
}

// 16-bit grey: the high byte three times, eight pixels per 16-byte load; with a key, each
// whole 16-bit sample is compared with it (as stored: high byte first).
template <bool Keyed>
__attribute__((target("ssse3"))) std::int32_t grey16Ssse3(const RowConversion& conversion,
                                                           const std::uint8_t* row,
                                                           std::uint8_t* out, std::int32_t count) {
    const __m128i first = _mm_setr_epi8(0, 0, 0, Z, 2, 2, 2, Z, 4, 4, 4, Z, 6, 6, 6, Z);
    const __m128i second = _mm_setr_epi8(8, 8, 8, Z, 10, 10, 10, Z, 12, 12, 12, Z, 14, 14, 14, Z);
    const auto stored = static_cast<std::uint16_t>(conversion.greyKey >> 8 | conversion.greyKey << 8);
    const __m128i key = _mm_set1_epi16(static_cast<short>(stored));
    const __m128i opaque = _mm_set1_epi32(Opaque);
    std::int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i samples = load16(row + 2 * k);
        __m128i alphaLow = opaque, alphaHigh = opaque;
        if (Keyed) {
            const __m128i matches = _mm_cmpeq_epi16(samples, key);
            alphaLow = _mm_andnot_si128(_mm_unpacklo_epi16(matches, matches), opaque);
            alphaHigh = _mm_andnot_si128(_mm_unpackhi_epi16(matches, matches), opaque);
        }
        store16(pixelAt(out, k), _mm_or_si128(_mm_shuffle_epi8(samples, first), alphaLow));
        store16(pixelAt(out, k + 4), _mm_or_si128(_mm_shuffle_epi8(samples, second), alphaHigh));
    }
    return k;
}

template <bool Rgba>
VectorRowPart truecolourPart(std::uint8_t bitDepth, bool keyed, bool avx2) {
    if (bitDepth == 16) return keyed ? nullptr : &rgb16Ssse3<Rgba>;
    if (avx2) return keyed ? &rgb8Avx2<Rgba, true> : &rgb8Avx2<Rgba, false>;
    return keyed ? &rgb8Ssse3<Rgba, true> : &rgb8Ssse3<Rgba, false>;
}

}  // namespace

VectorRowPart chooseVectorRowPart(std::uint8_t colourType, std::uint8_t bitDepth, bool keyed,
                                  bool rgbaOrder) {
    if (!detail::cpuHasSsse3()) return nullptr;
    const bool avx2 = detail::cpuHasAvx2();
    const bool sixteen = bitDepth == 16;
    switch (colourType) {
    case 0:
        if (!sixteen) return nullptr;  // table look-ups
        return keyed ? &grey16Ssse3<true> : &grey16Ssse3<false>;
    case 2:
        return rgbaOrder ? truecolourPart<true>(bitDepth, keyed, avx2)
                         : truecolourPart<false>(bitDepth, keyed, avx2);
    case 4: return sixteen ? &greyAlpha16Ssse3 : &greyAlpha8Ssse3;
    case 6:
        if (sixteen) return rgbaOrder ? &rgba16Ssse3<true> : &rgba16Ssse3<false>;
        if (rgbaOrder) return nullptr;  // a plain copy
        return avx2 ? &rgba8Avx2 : &rgba8Ssse3;
    default: return nullptr;
    }
}

#else

VectorRowPart chooseVectorRowPart(std::uint8_t, std::uint8_t, bool, bool) { return nullptr; }

#endif

}  // namespace gridfont::png
