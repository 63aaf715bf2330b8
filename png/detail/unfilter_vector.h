// Unfiltering a whole row a pixel at a time with vectors, for the filters whose bytes
// depend on the pixel to their left (Sub, Average, Paeth) at 2 to 8 bytes a pixel: that
// dependency leaves no parallelism but the bytes of one pixel (Paeth at 2 to 4 bytes also
// works out, for a few pixels together, what does not depend on the left pixel). Sub and
// Average use SSE2; Paeth uses SSE4.1 where the processor has it.
#pragma once

#include <cstdint>

namespace gridfont::png {

// True when the row was unfiltered into out; false when there is no vector loop for this
// filter type, pixel size and processor (processorSpecific false: SSE2 only), and the
// caller's byte loops must do it. The rows must not overlap.
bool unfilterRowByPixel(std::uint8_t filterType, const std::uint8_t* filtered,
                        const std::uint8_t* above, std::uint8_t* out, std::int32_t length,
                        std::int32_t bytesPerPixel, bool processorSpecific);

}  // namespace gridfont::png
