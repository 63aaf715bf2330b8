// The hot path's pixel stage: one unfiltered row of one colour type and bit depth turned
// into 32-bit colours and stored straight into the output rows. chooseRowConversion picks
// the loop for the image once (by colour type, bit depth, transparency and byte order) and
// precomputes the colours of every sample value that fits one byte, so samples of 8 bits
// or fewer and palette indices become one table look-up each.
#pragma once

#include <array>
#include <cstdint>

#include "png/detail/decoder_record.h"

namespace gridfont::png {

struct RowConversion {
    // Stores count pixels of row, the first at out and each next one step pixels further.
    void (*convert)(const RowConversion& conversion, const std::uint8_t* row, std::uint8_t* out,
                    std::int32_t count, std::int32_t step);
    std::array<std::uint32_t, 256> sampleColours;  // colours of one-byte samples and indices
    std::uint16_t redKey, greenKey, blueKey, greyKey;
};

// rgbaOrder: store bytes red, green, blue, alpha instead of blue, green, red, alpha.
// processorSpecific allows loops chosen at run time for instructions beyond the build's
// baseline; without it the colours are the same, only slower to come.
RowConversion chooseRowConversion(const PngDecoder& decoder, bool rgbaOrder,
                                  bool processorSpecific);

}  // namespace gridfont::png
