// Per-row pixel conversion for the hot path: one loop per colour type and bit depth (and
// transparency key, and byte order), each storing its colours straight into the output.
// Every loop gives exactly the colours convertPixel gives for the same bytes. Contiguous
// rows first go to the kind's vector loop where one was chosen (convert_rows_vector.cpp);
// the loops here are plain portable code and finish what it leaves.
#include "png/detail/convert_rows.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "png/detail/convert_rows_vector.h"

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

inline void storeColour(std::uint8_t* at, std::uint32_t colour) { std::memcpy(at, &colour, 4); }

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
    static constexpr std::int32_t Bytes = 2;
    template <bool>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 2 * k;
        const bool transparent = Keyed && sample16(p) == c.greyKey;
        return greyColour(p[0]) | (transparent ? 0 : Opaque);
    }
};

struct GreyAlpha8 {
    static constexpr std::int32_t Bytes = 2;
    template <bool>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 2 * k;
        return greyColour(p[0]) | static_cast<std::uint32_t>(p[1]) << 24;
    }
};

struct GreyAlpha16 {
    static constexpr std::int32_t Bytes = 4;
    template <bool>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 4 * k;
        return greyColour(p[0]) | static_cast<std::uint32_t>(p[2]) << 24;
    }
};

template <bool Keyed>
struct Rgb8 {
    static constexpr std::int32_t Bytes = 3;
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
    static constexpr std::int32_t Bytes = 6;
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion& c, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 6 * k;
        const bool transparent = Keyed && sample16(p) == c.redKey &&
                                 sample16(p + 2) == c.greenKey && sample16(p + 4) == c.blueKey;
        return packColour<Rgba>(p[0], p[2], p[4], transparent ? 0 : 255);
    }
};

struct Rgba8 {
    static constexpr std::int32_t Bytes = 4;
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        std::uint32_t bytes;  // red, green, blue, alpha as a little-endian word
        std::memcpy(&bytes, row + 4 * k, 4);
        if (Rgba) return bytes;
        return (bytes & 0xFF00FF00u) | (bytes >> 16 & 0xFFu) | (bytes & 0xFFu) << 16;
    }
};

struct Rgba16 {
    static constexpr std::int32_t Bytes = 8;
    template <bool Rgba>
    static std::uint32_t colour(const RowConversion&, const std::uint8_t* row, std::int32_t k) {
        const std::uint8_t* p = row + 8 * k;
        return packColour<Rgba>(p[0], p[2], p[4], p[6]);
    }
};

template <class Kind, bool Rgba>
void convertPixelsOf(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                     std::int32_t count, std::int32_t step) {
    // Separate loops so that the common contiguous case can be vectorised.
    if (step == 1) {
        for (std::int32_t k = 0; k < count; ++k)
            storeColour(out + 4 * static_cast<std::ptrdiff_t>(k),
                        Kind::template colour<Rgba>(conversion, row, k));
    } else {
        const std::ptrdiff_t stride = 4 * static_cast<std::ptrdiff_t>(step);
        for (std::int32_t k = 0; k < count; ++k)
            storeColour(out + stride * k, Kind::template colour<Rgba>(conversion, row, k));
    }
}

// Contiguous rows: the vector loop's share first, if there is one, then the rest.
template <class Kind, bool Rgba>
void convertRowOf(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                  std::int32_t count, std::int32_t step) {
    if (step != 1) {
        convertPixelsOf<Kind, Rgba>(conversion, row, out, count, step);
        return;
    }
    if constexpr (std::is_same_v<Kind, Rgba8> && Rgba) {
        // The samples already are the output's bytes.
        std::memcpy(out, row, 4 * static_cast<std::size_t>(count));
        return;
    }
    const std::int32_t done =
        conversion.vectorPart != nullptr ? conversion.vectorPart(conversion, row, out, count) : 0;
    convertPixelsOf<Kind, Rgba>(conversion, row + Kind::Bytes * static_cast<std::ptrdiff_t>(done),
                                out + 4 * static_cast<std::ptrdiff_t>(done), count - done, 1);
}

// 8-bit indices and grey levels: eight bytes read at once, eight colours stored at once.
void convertIndices8(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                     std::int32_t count, std::int32_t step) {
    if (step != 1) {
        convertPixelsOf<PackedSamples<8>, false>(conversion, row, out, count, step);
        return;
    }
    const std::uint32_t* const table = conversion.sampleColours.data();
    std::int32_t k = 0;
    for (; std::endian::native == std::endian::little && k + 8 <= count; k += 8) {
        std::uint64_t indices;
        std::memcpy(&indices, row + k, 8);
        std::uint32_t colours[8];
        for (int j = 0; j < 8; ++j) colours[j] = table[indices >> (8 * j) & 0xFF];  // little-endian
        std::memcpy(out + 4 * static_cast<std::ptrdiff_t>(k), colours, sizeof colours);
    }
    for (; k < count; ++k) storeColour(out + 4 * static_cast<std::ptrdiff_t>(k), table[row[k]]);
}

// Packed samples below 8 bits: the colours of a whole byte copied from the byte table; the
// last byte of a row, which may hold fewer pixels than it has slots, a pixel at a time.
template <int Depth>
void convertPackedRow(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                      std::int32_t count, std::int32_t step) {
    if (step != 1) {
        convertPixelsOf<PackedSamples<Depth>, false>(conversion, row, out, count, step);
        return;
    }
    constexpr std::int32_t PerByte = 8 / Depth;
    const std::int32_t wholeBytes = count / PerByte;
    for (std::int32_t b = 0; b < wholeBytes; ++b)
        std::memcpy(out + 4 * PerByte * static_cast<std::ptrdiff_t>(b),
                    conversion.byteColours.data() + PerByte * row[b], 4 * PerByte);
    for (std::int32_t k = wholeBytes * PerByte; k < count; ++k)
        storeColour(out + 4 * static_cast<std::ptrdiff_t>(k),
                    PackedSamples<Depth>::template colour<false>(conversion, row, k));
}

template <class Kind>
auto* converterFor(bool rgbaOrder) {
    return rgbaOrder ? &convertRowOf<Kind, true> : &convertRowOf<Kind, false>;
}

// Colours of every value of a sample or index of at most 8 bits, in the output byte order;
// below 8 bits also the colours of every byte of packed samples.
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
    if (decoder.bitDepth == 8) return;
    const std::int32_t depth = decoder.bitDepth;
    const std::int32_t perByte = 8 / depth;
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        for (std::int32_t slot = 0; slot < perByte; ++slot)
            conversion.byteColours[static_cast<std::size_t>(perByte) * byte +
                                   static_cast<std::size_t>(slot)] =
                conversion.sampleColours[byte >> (8 - depth * (slot + 1)) & mask];
}

}  // namespace

RowConversion chooseRowConversion(const PngDecoder& decoder, bool rgbaOrder,
                                  bool processorSpecific) {
    RowConversion conversion;
    conversion.redKey = decoder.redKey;
    conversion.greenKey = decoder.greenKey;
    conversion.blueKey = decoder.blueKey;
    conversion.greyKey = decoder.greyKey;
    const bool keyed = decoder.hasTransparency;
    const bool sixteen = decoder.bitDepth == 16;
    // A key above 255 never matches an 8-bit sample.
    const bool reachable = keyed && (sixteen || (decoder.redKey <= 255 &&
                                                 decoder.greenKey <= 255 && decoder.blueKey <= 255));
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
        case 1: conversion.convert = &convertPackedRow<1>; break;
        case 2: conversion.convert = &convertPackedRow<2>; break;
        case 4: conversion.convert = &convertPackedRow<4>; break;
        default: conversion.convert = &convertIndices8; break;
        }
        break;
    case 2:
        if (sixteen) {
            conversion.convert = keyed ? converterFor<Rgb16<true>>(rgbaOrder)
                                       : converterFor<Rgb16<false>>(rgbaOrder);
        } else {
            conversion.convert = reachable ? converterFor<Rgb8<true>>(rgbaOrder)
                                           : converterFor<Rgb8<false>>(rgbaOrder);
            if (reachable)
                conversion.keyColour =
                    rgbaOrder ? packColour<true>(decoder.redKey, decoder.greenKey, decoder.blueKey, 0)
                              : packColour<false>(decoder.redKey, decoder.greenKey, decoder.blueKey, 0);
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
    if (processorSpecific)
        conversion.vectorPart =
            chooseVectorRowPart(decoder.colourType, decoder.bitDepth, reachable, rgbaOrder);
    return conversion;
}

}  // namespace gridfont::png
