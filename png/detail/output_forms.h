// The three output layouts a decode can produce: their block sizes and headers, the
// PixelWriter of each (one pixel at a time, for the reference walk) and the row addressing
// the hot path stores through. Nothing here knows PNG; it only knows the runtime's layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include <gridfont/png.h>

namespace gridfont::png {

// Stores one colour (0xAARRGGBB) at column x, row y of an output block of an image of
// width x height pixels.
using PixelWriter = void (*)(ImageBuffer* output, std::int32_t x, std::int32_t y,
                             std::uint32_t colour, std::int32_t width, std::int32_t height);

void writeCompactPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                       std::int32_t width, std::int32_t height);
void writeHeaderPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                      std::int32_t width, std::int32_t height);
void writeBottomUpPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                        std::int32_t width, std::int32_t height);

struct OutputLayout {
    std::size_t blockBytes;
    std::ptrdiff_t firstRowOffset;  // where row 0 starts in the block
    std::ptrdiff_t rowStride;       // from row y to row y + 1; negative when bottom-up
    bool rgbaOrder;                 // bytes R, G, B, A rather than B, G, R, A
    PixelWriter writer;
};

// False for a form other than the three, or an image the form's sizes or header cannot hold.
bool describeOutput(PngOutputForm form, std::int32_t width, std::int32_t height,
                    OutputLayout& layout);

// The form's header, written whole: the block need not be zeroed.
void writeOutputHeader(PngOutputForm form, std::int32_t width, std::int32_t height,
                       const OutputLayout& layout, ImageBuffer* output);

}  // namespace gridfont::png
