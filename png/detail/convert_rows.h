// The hot path's pixel stage: one unfiltered row of one colour type and bit depth turned
// into 32-bit colours and stored straight into the output rows. chooseRowConversion picks
// the loop for the image once (by colour type, bit depth, transparency and byte order) and
// precomputes the colours of every sample value that fits one byte, so samples of 8 bits
// or fewer and palette indices become one table look-up each; below 8 bits a second table
// gives the 8, 4 or 2 colours of every byte of packed samples at once.
#pragma once

#include <array>
#include <cstdint>

#include "png/detail/decoder_record.h"

namespace gridfont::png {

struct RowConversion;

// A vector loop for the contiguous rows of one kind: converts the first pixels of a row of
// count pixels, as many as its wide loads can take without reading past the row's bytes,
// and returns how many it did; the portable loop does the rest.
using VectorRowPart = std::int32_t (*)(const RowConversion& conversion, const std::uint8_t* row,
                                       std::uint8_t* out, std::int32_t count);

struct RowConversion {
    // Stores count pixels of row, the first at out and each next one step pixels further.
    void (*convert)(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                    std::int32_t count, std::int32_t step) = nullptr;
    // Null where no vector loop is chosen (the portable walk, or a processor without one).
    VectorRowPart vectorPart = nullptr;
    std::array<std::uint32_t, 256> sampleColours{};  // colours of one-byte samples and indices
    // Below 8 bits: the colours of the 8 / bitDepth samples of every byte value, first the
    // most significant; written only for those depths (it is 8 KiB, left unset otherwise).
    std::array<std::uint32_t, 256 * 8> byteColours;
    std::uint16_t redKey = 0, greenKey = 0, blueKey = 0, greyKey = 0;
    // An 8-bit truecolour key in the output's byte order with alpha 0, for the vector loops.
    std::uint32_t keyColour = 0;
};

// rgbaOrder: store bytes red, green, blue, alpha instead of blue, green, red, alpha.
// processorSpecific allows loops chosen at run time for instructions beyond the build's
// baseline; without it the colours are the same, only slower to come.
RowConversion chooseRowConversion(const PngDecoder& decoder, bool rgbaOrder,
                                  bool processorSpecific);

}  // namespace gridfont::png
