// The call into our decoder, and the byte-order conversion the agreement check needs.
#include "bench/png_bench_ours.h"

#include <cstring>

#include <gridfont/png.h>
#include "runtime/detail/image_core.h"  // the decoder and its bench need no screen

namespace gridfont::bench {

// Decodes a corpus image from memory and, for comparison with other decoders, rewrites the result
// as tightly packed RGBA bytes. gridfontAsRgba gets its block from decodeWithGridfont, holds it in
// a unique_ptr so that every return releases it, and reads the pixels through the block's layout.
ImageBuffer* decodeWithGridfont(const CorpusImage& image) {
    return decodePng(image.file.data(), static_cast<std::int32_t>(image.file.size()),
                     PngOutputForm::CompactImage);
}

RgbaPixels gridfontAsRgba(const CorpusImage& image) {
    std::unique_ptr<ImageBuffer, void (*)(ImageBuffer*)> decoded(decodeWithGridfont(image),
                                                                 imageDestroy);
    ImageLayout layout;
    RgbaPixels out;
    // Returning without bytes is how failure is reported; describeMismatch turns it into "gave no
    // picture".
    if (!detail::readImageLayout(decoded.get(), layout, 0) || layout.bytesPerPixel != 4) return out;
    out.width = layout.width;
    out.height = layout.height;
    const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height;
    out.bytes.reset(static_cast<std::uint8_t*>(std::malloc(count * 4)));
    if (!out.bytes) return out;
    std::uint8_t* to = out.bytes.get();
    for (std::int32_t y = 0; y < layout.height; ++y) {
        // Source rows are pitch bytes apart, while the output has no gaps.
        const std::uint8_t* row = layout.pixels + static_cast<std::int64_t>(y) * layout.pitch;
        for (std::int32_t x = 0; x < layout.width; ++x, to += 4) {
            std::uint32_t argb;
            // Read as a whole word, so the shifts work in either byte order: 0x80FF2010 becomes
            // 255, 32, 16, 128.
            std::memcpy(&argb, row + 4 * x, 4);
            to[0] = static_cast<std::uint8_t>(argb >> 16);
            to[1] = static_cast<std::uint8_t>(argb >> 8);
            to[2] = static_cast<std::uint8_t>(argb);
            to[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return out;
}

}  // namespace gridfont::bench
