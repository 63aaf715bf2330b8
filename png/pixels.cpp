// Pixel conversion by the byte rules, and the building of the output block. The reference
// walk calls convertPixel for every pixel; the fast walk (scanline_walk.cpp) converts
// whole rows with loops that give the same colours.
#include "png/detail/pixels.h"

#include <cstdlib>
#include <cstring>

#include "png/detail/decode_parallelism.h"
#include "png/detail/scanline_walk.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/image_block.h"

namespace gridfont::png {

namespace {

constexpr std::uint32_t colourOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                 std::uint32_t alpha) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

std::uint32_t sample16(const std::uint8_t* highByte) {
    return static_cast<std::uint32_t>(highByte[0]) << 8 | highByte[1];
}

void convertPackedSamples(const PngDecoder& decoder, ImageBuffer* output, std::uint8_t byte,
                          PixelWriter writer, std::int32_t& x, std::int32_t y,
                          std::int32_t columnIncrement) {
    const std::int32_t depth = decoder.bitDepth;
    const std::uint32_t mask = (1u << depth) - 1;
    const std::int32_t slots = 8 / depth;
    for (std::int32_t slot = 0; slot < slots; ++slot) {
        if (x < decoder.width) {
            const std::uint32_t sample = byte >> ((slots - 1 - slot) * depth) & mask;
            std::uint32_t colour;
            if (decoder.colourType == 3) {
                // Entries PLTE did not give are zero: out-of-palette indices are black.
                const PaletteEntry& entry = decoder.palette[sample];
                colour = colourOf(entry.red, entry.green, entry.blue,
                                  decoder.hasTransparency ? decoder.paletteAlpha[sample] : 255);
            } else {
                const std::uint32_t grey = sample * (255 / mask);
                const bool transparent = decoder.hasTransparency && sample == decoder.greyKey;
                colour = colourOf(grey, grey, grey, transparent ? 0 : 255);
            }
            writer(output, x, y, colour, decoder.width, decoder.height);
        }
        x += columnIncrement;
    }
}

std::uint32_t colourOfPixel(const PngDecoder& decoder, const std::uint8_t* p) {
    const bool sixteen = decoder.bitDepth == 16;
    switch (decoder.colourType) {
    case 0: {  // 16-bit only: smaller depths are packed samples
        const bool transparent = decoder.hasTransparency && sample16(p - 1) == decoder.greyKey;
        return colourOf(p[-1], p[-1], p[-1], transparent ? 0 : 255);
    }
    case 2: {
        if (sixteen) {
            const bool transparent = decoder.hasTransparency && sample16(p - 5) == decoder.redKey &&
                                     sample16(p - 3) == decoder.greenKey &&
                                     sample16(p - 1) == decoder.blueKey;
            return colourOf(p[-5], p[-3], p[-1], transparent ? 0 : 255);
        }
        const bool transparent = decoder.hasTransparency && p[-2] == decoder.redKey &&
                                 p[-1] == decoder.greenKey && p[0] == decoder.blueKey;
        return colourOf(p[-2], p[-1], p[0], transparent ? 0 : 255);
    }
    case 4:
        return sixteen ? colourOf(p[-3], p[-3], p[-3], p[-1]) : colourOf(p[-1], p[-1], p[-1], p[0]);
    default:  // 6
        return sixteen ? colourOf(p[-7], p[-5], p[-3], p[-1]) : colourOf(p[-3], p[-2], p[-1], p[0]);
    }
}

// The output block as imageAllocate makes it, but not zeroed: both walks store
// every pixel of a decode that succeeds (the passes of Adam7 cover each pixel once), the
// header is written whole, and a failed decode releases the block unread. Only the padding
// of HeaderImage rows, which no pixel covers, is zeroed here. Zeroing the block first would
// write the whole output once more.
ImageBuffer* allocateOutput(const OutputLayout& layout, std::int32_t width, std::int32_t height) {
    auto* block = reinterpret_cast<std::uint8_t*>(detail::allocateImageUnzeroed(layout.blockBytes));
    if (block == nullptr) return nullptr;
    prefaultLarge(block, layout.blockBytes);  // written whole below
    const auto rowBytes = 4 * static_cast<std::size_t>(width);
    const auto stride = static_cast<std::size_t>(layout.rowStride < 0 ? -layout.rowStride
                                                                       : layout.rowStride);
    if (layout.rowStride > 0 && stride > rowBytes) {
        std::uint8_t* row = block + layout.firstRowOffset;
        for (std::int32_t y = 0; y < height; ++y, row += stride)
            std::memset(row + rowBytes, 0, stride - rowBytes);
    }
    return reinterpret_cast<ImageBuffer*>(block);
}

}  // namespace

void convertPixel(const PngDecoder& decoder, ImageBuffer* output, const std::uint8_t* lastByte,
                  PixelWriter writer, std::int32_t& x, std::int32_t y,
                  std::int32_t columnIncrement) {
    if ((decoder.colourType == 0 || decoder.colourType == 3) && decoder.bitDepth <= 8) {
        convertPackedSamples(decoder, output, *lastByte, writer, x, y, columnIncrement);
        return;
    }
    writer(output, x, y, colourOfPixel(decoder, lastByte), decoder.width, decoder.height);
    x += columnIncrement;
}

ImageBuffer* buildImage(PngDecoder& decoder, PngOutputForm form, PngWalk walk) {
    if (!decoder.headerOk) return nullptr;
    OutputLayout layout{};
    if (!describeOutput(form, decoder.width, decoder.height, layout)) return nullptr;
    // The reference walk unfilters in place. The inflated data is the decode's own and is
    // released right after this build, so it is unfiltered where it lies rather than in a
    // copy: a decode then holds at most the file, the inflated data and the output.
    std::uint8_t* scratch = walk == PngWalk::Reference ? decoder.imageData : nullptr;
    ImageBuffer* output = allocateOutput(layout, decoder.width, decoder.height);
    if (output == nullptr) return nullptr;
    writeOutputHeader(form, decoder.width, decoder.height, layout, output);
    const bool walked = walk == PngWalk::Reference
                            ? walkScanlinesReference(decoder, scratch, output, layout.writer)
                            : walkScanlinesFast(decoder, output, layout, walk == PngWalk::Fast);
    if (!walked) {
        imageDestroy(output);
        return nullptr;
    }
    return output;
}

}  // namespace gridfont::png
