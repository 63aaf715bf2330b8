// The pixel stage: convertPixel turns the bytes of one completed pixel (or, below 8 bits,
// of one byte of packed pixels) into 32-bit colours and hands them to the output's
// writer; buildImage allocates the output in the requested form and runs a scanline walk
// over the inflated data to fill it.
#pragma once

#include <cstdint>

#include <gridfont/png.h>
#include "png/detail/decoder_record.h"
#include "png/detail/output_forms.h"

namespace gridfont::png {

// lastByte is the pixel's last byte; the pixel's other bytes lie just before it. Advances
// x by columnIncrement for every pixel (every packed slot, stored or not).
void convertPixel(const PngDecoder& decoder, ImageBuffer* output, const std::uint8_t* lastByte,
                  PixelWriter writer, std::int32_t& x, std::int32_t y,
                  std::int32_t columnIncrement);

// The output block, or null when headerOk is false, the form is not one of the three or
// cannot hold the image, an allocation fails or a row has a filter type above 4. The
// reference walk unfilters the decoder's inflated data in place (the decode releases it
// right after); the other walks only read it.
ImageBuffer* buildImage(PngDecoder& decoder, PngOutputForm form, PngWalk walk);

}  // namespace gridfont::png
