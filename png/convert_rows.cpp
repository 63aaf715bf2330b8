// Per-row pixel conversion for the hot path: one loop per colour type and bit depth (and
// transparency key, and byte order), each storing its colours straight into the output.
// Every loop gives exactly the colours convertPixel gives for the same bytes.
#include "png/detail/convert_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridfont::png {

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

template <bool Rgba>
inline std::uint32_t packColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                std::uint32_t alpha) {
    return Rgba ? (alpha << 24 | blue << 16 | green << 8 | red)
                : (alpha << 24 | red << 16 | green << 8 | blue);
}

inline std::uint32_t greyColour(std::uint32_t grey) { return grey * 0x010101u; }

inline std::uint32_t sample16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

// Samples and indices of up to 8 bits, packed most significant first, via the table.
template <int Depth>
struct PackedSamples {
    template <bool>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::int32_t bit = k * Depth;
        const int shift = 8 - Depth - (bit & 7);
        return c.sampleColours[(row[bit >> 3] >> shift) & ((1 << Depth) - 1)];
    }
};

template <bool Keyed>
struct Grey16 {
    template <bool>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 2 * k;
        const bool transparent = Keyed && sample16(p) == c.greyKey;
        return greyColour(p[0]) | (transparent ? 0 : Opaque);
    }
};

struct GreyAlpha8 {
    template <bool>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 2 * k;
        return greyColour(p[0]) | static_cast<std::uint32_t>(p[1]) << 24;
    }
};

struct GreyAlpha16 {
    template <bool>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 4 * k;
        return greyColour(p[0]) | static_cast<std::uint32_t>(p[2]) << 24;
    }
};

template <bool Keyed>
struct Rgb8 {
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 3 * k;
        const bool transparent =
            Keyed && p[0] == c.redKey && p[1] == c.greenKey && p[2] == c.blueKey;
        return packColour<Rgba>(p[0], p[1], p[2], transparent ? 0 : 255);
    }
};

template <bool Keyed>
struct Rgb16 {
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 6 * k;
        const bool transparent = Keyed && sample16(p) == c.redKey &&
                                 sample16(p + 2) == c.greenKey && sample16(p + 4) == c.blueKey;
        return packColour<Rgba>(p[0], p[2], p[4], transparent ? 0 : 255);
    }
};

struct Rgba8 {
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        std::uint32_t bytes;  // red, green, blue, alpha as a little-endian word
        std::memcpy(&bytes, row + 4 * k, 4);
        if (Rgba) return bytes;
        return (bytes & 0xFF00FF00u) | (bytes >> 16 & 0xFFu) | (bytes & 0xFFu) << 16;
    }
};

struct Rgba16 {
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 8 * k;
        return packColour<Rgba>(p[0], p[2], p[4], p[6]);
    }
};

template <class Kind, bool Rgba>
void convertRowOf(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                  std::int32_t count, std::int32_t step) {
    // Separate loops so that the common contiguous case can be vectorised.
    if (step == 1) {
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t colour = Kind::template colour<Rgba>(conversion, row, k);
            std::memcpy(out + 4 * static_cast<std::ptrdiff_t>(k), &colour, 4);
        }
    } else {
        const std::ptrdiff_t stride = 4 * static_cast<std::ptrdiff_t>(step);
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t colour = Kind::template colour<Rgba>(conversion, row, k);
            std::memcpy(out + stride * k, &colour, 4);
        }
    }
}

#if defined(__x86_64__)
// 8-bit truecolour without a key, four pixels per shuffle. SSSE3 is not part of the
// baseline the project builds for, so this is chosen at run time where the processor
// has it. Strided (Adam7) rows and the last pixels of a row, whose 16-byte load would
// reach past the row, take the plain loop.
template <bool Rgba>
__attribute__((target("ssse3"))) void convertRgb8Shuffled(const RowConversion& conversion,
                                                          const std::uint8_t* row,
                                                          std::uint8_t* out, std::int32_t count,
                                                          std::int32_t step) {
    if (step != 1) {
        convertRowOf<Rgb8<false>, Rgba>(conversion, row, out, count, step);
        return;
    }
    constexpr char Zero = static_cast<char>(0x80);  // pshufb: a set top bit gives 0
    const __m128i order =
        Rgba ? _mm_setr_epi8(0, 1, 2, Zero, 3, 4, 5, Zero, 6, 7, 8, Zero, 9, 10, 11, Zero)
             : _mm_setr_epi8(2, 1, 0, Zero, 5, 4, 3, Zero, 8, 7, 6, Zero, 11, 10, 9, Zero);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(Opaque));
    std::int32_t k = 0;
    // Pixels k to k + 3 take 12 bytes; the load reads 16, so 2 more pixels must follow.
    for (; k + 6 <= count; k += 4) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<std::ptrdiff_t>(k)),
                         _mm_or_si128(_mm_shuffle_epi8(rgb, order), opaque));
    }
    convertRowOf<Rgb8<false>, Rgba>(conversion, row + 3 * k,
                                    out + 4 * static_cast<std::ptrdiff_t>(k), count - k, 1);
}
#endif

template <class Kind>
auto* converterFor(bool rgbaOrder) {
    return rgbaOrder ? &convertRowOf<Kind, true> : &convertRowOf<Kind, false>;
}

// Colours of every value of a sample or index of at most 8 bits, in the output byte order.
void fillSampleColours(const PngDecoder& decoder, bool rgbaOrder, RowConversion& conversion) {
    const std::uint32_t mask = (1u << decoder.bitDepth) - 1;  // bit depth 1, 2, 4 or 8 here
    for (std::uint32_t value = 0; value <= mask; ++value) {
        std::uint32_t colour = 0;
        if (decoder.colourType == 3) {
            const PaletteEntry& entry = decoder.palette[value];
            const std::uint32_t alpha = decoder.hasTransparency ? decoder.paletteAlpha[value] : 255;
            colour = rgbaOrder ? packColour<true>(entry.red, entry.green, entry.blue, alpha)
                               : packColour<false>(entry.red, entry.green, entry.blue, alpha);
        } else {
            const bool transparent = decoder.hasTransparency && value == decoder.greyKey;
            colour = greyColour(value * (255 / mask)) | (transparent ? 0 : Opaque);
        }
        conversion.sampleColours[value] = colour;
    }
}

}  // namespace

RowConversion chooseRowConversion(const PngDecoder& decoder, bool rgbaOrder,
                                  bool processorSpecific) {
    RowConversion conversion{};
    conversion.redKey = decoder.redKey;
    conversion.greenKey = decoder.greenKey;
    conversion.blueKey = decoder.blueKey;
    conversion.greyKey = decoder.greyKey;
    const bool keyed = decoder.hasTransparency;
    const bool sixteen = decoder.bitDepth == 16;
    switch (decoder.colourType) {
    case 0:
    case 3:
        if (sixteen) {
            conversion.convert = keyed ? converterFor<Grey16<true>>(rgbaOrder)
                                       : converterFor<Grey16<false>>(rgbaOrder);
            break;
        }
        fillSampleColours(decoder, rgbaOrder, conversion);
        switch (decoder.bitDepth) {
        case 1: conversion.convert = converterFor<PackedSamples<1>>(rgbaOrder); break;
        case 2: conversion.convert = converterFor<PackedSamples<2>>(rgbaOrder); break;
        case 4: conversion.convert = converterFor<PackedSamples<4>>(rgbaOrder); break;
        default: conversion.convert = converterFor<PackedSamples<8>>(rgbaOrder); break;
        }
        break;
    case 2:
        if (sixteen) {
            conversion.convert = keyed ? converterFor<Rgb16<true>>(rgbaOrder)
                                       : converterFor<Rgb16<false>>(rgbaOrder);
        } else {
            // A key above 255 never matches an 8-bit sample.
            const bool reachable =
                keyed && decoder.redKey <= 255 && decoder.greenKey <= 255 && decoder.blueKey <= 255;
            conversion.convert = reachable ? converterFor<Rgb8<true>>(rgbaOrder)
                                           : converterFor<Rgb8<false>>(rgbaOrder);
#if defined(__x86_64__)
            if (!reachable && processorSpecific && __builtin_cpu_supports("ssse3"))
                conversion.convert =
                    rgbaOrder ? &convertRgb8Shuffled<true> : &convertRgb8Shuffled<false>;
#endif
        }
        break;
    case 4:
        conversion.convert =
            sixteen ? converterFor<GreyAlpha16>(rgbaOrder) : converterFor<GreyAlpha8>(rgbaOrder);
        break;
    default:
        conversion.convert =
            sixteen ? converterFor<Rgba16>(rgbaOrder) : converterFor<Rgba8>(rgbaOrder);
        break;
    }
    return conversion;
}

}  // namespace gridfont::png
