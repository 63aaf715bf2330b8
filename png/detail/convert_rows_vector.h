// The vector loops of the row conversion (x86-64: SSSE3, and AVX2 for the 8-bit truecolour
// kinds), chosen at run time where the processor has the instructions. Each converts the
// leading pixels of a contiguous row exactly as the portable loop of its kind would.
#pragma once

#include <cstdint>

#include "png/detail/convert_rows.h"

namespace gridfont::png {

// The vector loop for this colour type and bit depth on this processor, or null when there
// is none. keyed: the image has a transparency key that its samples can match (a key of
// 8-bit truecolour or 16-bit grey; other keyed kinds have no vector loop).
VectorRowPart chooseVectorRowPart(std::uint8_t colourType, std::uint8_t bitDepth, bool keyed,
                                  bool rgbaOrder);

}  // namespace gridfont::png
