// The scanline walk: passes, then rows, of the inflated data, unfiltering each row and
// storing its pixels into the output block. Two walks give the same bytes: the reference
// walk follows the byte rules literally (unfilterByte on every byte in place, convertPixel
// on every pixel through the form's writer); the fast walk unfilters a row at a time into
// two row buffers and converts it with one loop per colour type and depth.
#pragma once

#include <cstdint>

#include "png/detail/decoder_record.h"
#include "png/detail/output_forms.h"

namespace gridfont::png {

// scratch is a copy of the inflated data, changed in place. False on a filter type above 4.
bool walkScanlinesReference(const PngDecoder& decoder, std::uint8_t* scratch, ImageBuffer* output,
                            PixelWriter writer);

// Reads the inflated data without changing it. False on a filter type above 4 or when the
// row buffers cannot be allocated. processorSpecific: as for unfilterRow.
bool walkScanlinesFast(const PngDecoder& decoder, ImageBuffer* output, const OutputLayout& layout,
                       bool processorSpecific);

}  // namespace gridfont::png
