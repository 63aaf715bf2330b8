// png_fuzzer: one input = the bytes of one PNG file, decoded by decodePng in both image
// forms and by decodePngRgba in the bottom-up form, with every walk. Whatever the bytes, a decode must not crash, leak or read out
// of bounds; and when it succeeds, the fast walk must equal the portable one and the
// byte-by-byte reference, and the three forms must hold the same pixels (the compact
// form's dimensions read back from its header, the header form through its pitch, the
// bottom-up form upside down with red and blue swapped). An unknown form, and the bottom-up
// form asked of decodePng, must give nothing. A refusal must be every walk's refusal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gridfont/png.h>
#include <gridfont/image.h>
#include "runtime/detail/image_core.h"  // headers read without a screen: the decoder needs none

namespace {

using gridfont::ImageBuffer;
using gridfont::PngOutputForm;
using gridfont::PngWalk;

[[noreturn]] void failed(const char* what) {
    std::fprintf(stderr, "png_fuzzer: check failed: %s\n", what);
    std::abort();
}

std::uint32_t read32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct Decoded {
    ImageBuffer* image;
    Decoded(const std::uint8_t* data, std::int32_t size, PngOutputForm form, PngWalk walk)
        : image(gridfont::decodePng(data, size, form, walk)) {}
    ~Decoded() { gridfont::imageDestroy(image); }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(image); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return -1;
    const auto length = static_cast<std::int32_t>(size);
    const Decoded compact(data, length, PngOutputForm::CompactImage, PngWalk::Fast);
    const Decoded header(data, length, PngOutputForm::HeaderImage, PngWalk::Fast);
    const gridfont::RgbaPixels bottomUp = gridfont::decodePngRgba(data, length, PngWalk::Fast);
    if (gridfont::decodePng(data, length, static_cast<PngOutputForm>(4)) != nullptr)
        failed("an unknown output form gave an image");
    if (gridfont::ImageBuffer* bare = gridfont::decodePng(data, length, PngOutputForm::BottomUpRgba)) {
        const bool same = bottomUp && std::memcmp(bare, bottomUp.bytes.get(), bottomUp.byteCount()) == 0;
        gridfont::imageDestroy(bare);
        if (!same) failed("decodePng's bare bottom-up block differs from decodePngRgba's");
    } else if (bottomUp) {
        failed("decodePngRgba decoded where decodePng's bottom-up form did not");
    }
    if (!header.image) {
        if (compact.image || bottomUp) failed("one form decoded where the header form did not");
        // The refusals agree too: the fast walks inflate with libdeflate, the reference
        // walk with zlib, and a stream one takes and the other refuses is a fault.
        for (PngWalk walk : {PngWalk::Portable, PngWalk::Reference})
            if (const Decoded other(data, length, PngOutputForm::HeaderImage, walk); other.image)
                failed("another walk decoded where the fast one refused");
        return 0;
    }
    gridfont::ImageLayout full;
    if (!gridfont::detail::readImageLayout(header.image, full, 0) || full.bytesPerPixel != 4 || full.width < 1 ||
        full.height < 1 || full.pitch % 32 != 0)
        failed("the header form's header");
    if (!bottomUp) failed("the bottom-up form failed where the header form decoded");
    if (bottomUp.width != full.width || bottomUp.height != full.height)
        failed("the bottom-up form's size");
    const std::size_t headerBytes = 32 + static_cast<std::size_t>(full.pitch) * full.height;
    for (PngWalk walk : {PngWalk::Portable, PngWalk::Reference}) {
        const Decoded other(data, length, PngOutputForm::HeaderImage, walk);
        if (!other.image) failed("another walk failed where the fast one decoded");
        if (std::memcmp(header.bytes(), other.bytes(), headerBytes) != 0)
            failed("the fast walk differs from another walk");
    }

    // The compact form exists exactly when its header can describe the image.
    const bool describable = full.width <= gridfont::CompactMaxWidth && full.height <= gridfont::CompactMaxHeight;
    if (describable != (compact.image != nullptr)) failed("the compact form's refusal");
    gridfont::ImageLayout small;
    if (compact.image && (!gridfont::detail::readImageLayout(compact.image, small, 0) || small.width != full.width ||
                          small.height != full.height || small.bytesPerPixel != 4))
        failed("the compact form's header");

    for (std::int32_t y = 0; y < full.height; ++y) {
        for (std::int32_t x = 0; x < full.width; ++x) {
            const std::uint32_t colour = read32(full.pixels + static_cast<std::size_t>(y) * full.pitch + x * 4);
            if (compact.image && read32(small.pixels + (static_cast<std::size_t>(y) * full.width + x) * 4) != colour)
                failed("the compact form's pixels");
            const std::uint32_t rgba = read32(bottomUp.bytes.get() +
                                              (static_cast<std::size_t>(full.height - 1 - y) * full.width + x) * 4);
            const std::uint32_t swapped = (rgba & 0xFF00FF00u) | (rgba & 0xFF) << 16 | (rgba >> 16 & 0xFF);
            if (swapped != colour) failed("the bottom-up form's pixels");
        }
        // Past the last pixel each row of the header form stays zero.
        for (std::int32_t b = full.width * 4; b < full.pitch; ++b)
            if (full.pixels[static_cast<std::size_t>(y) * full.pitch + b] != 0) failed("the header form's padding");
    }
    return 0;
}
