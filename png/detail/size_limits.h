// The decoder's test of a header against the size limits of gridfont/limits.h: run right
// after IHDR is read, before any image data is gathered, inflated or given an output block.
#pragma once

#include <gridfont/png.h>

#include "png/detail/decoder_record.h"

namespace gridfont::png {

// True when width, height, pixel count, the inflated data the header implies and the output
// block of this form (when the form is one of the three) are all within the limits; else
// the decoder records the first limit passed (refuse in decoder_record.h).
bool sizesWithinLimits(PngDecoder& decoder, PngOutputForm form);

}  // namespace gridfont::png
