// Image blocks: creation, release and the reading of both header kinds, at pixel sizes
// given outright (the specified describeImage and imageCreate, which take the screen's,
// are in screen_draw.cpp).
#include <gridfont/image.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include <gridfont/colour.h>
#include <gridfont/limits.h>
#include "runtime/detail/allocation.h"
#include "runtime/detail/checked_size.h"
#include "runtime/detail/image_block.h"
#include "runtime/detail/image_core.h"

namespace gridfont {

namespace {

// Copied bytewise, so p needs no alignment, which a read through a cast pointer would demand. The
// value is in the machine's own byte order.
std::int32_t readInt32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void writeInt32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

// Three bytes are refused, so no layout read here describes packed 24-bit pixels.
bool validPixelSize(std::int32_t bpp) { return bpp == 1 || bpp == 2 || bpp == 4; }

}  // namespace

// 0 stands for no usable size: depths 17 to 24 get it as well as those outside 1 to 32, and
// validPixelSize refuses it.
std::int32_t bytesPerPixelForDepth(std::int32_t depth) {
    if (depth >= 1 && depth <= 8) return 1;
    if (depth >= 9 && depth <= 16) return 2;
    if (depth >= 25 && depth <= 32) return 4;
    return 0;
}

// Worked out in 64 bits, then rounded up: 5 pixels of 4 bytes are 20 bytes and give a pitch of 32.
// -1 reports a pitch that the header's 32-bit field could not hold; callers test for it before
// casting or multiplying.
std::int64_t fullHeaderPitch(std::int32_t width, std::int32_t bytesPerPixel) {
    const std::int64_t row = static_cast<std::int64_t>(width) * bytesPerPixel;
    const std::int64_t pitch = (row + 15) / 16 * 16;
    if (pitch > std::numeric_limits<std::int32_t>::max()) return -1;
    return pitch;
}

// The first four bytes decide the header kind, so they must be readable. No block size is passed
// in: the caller answers for the pixel rows being there. On false, layout is left as it was.
bool detail::readImageLayout(const ImageBuffer* image, ImageLayout& layout, std::int32_t compactBytesPerPixel) {
    if (image == nullptr) return false;
    // const is dropped because a layout's pixel pointer serves for writing too; nothing is written
    // here.
    auto* bytes = reinterpret_cast<std::uint8_t*>(const_cast<ImageBuffer*>(image));
    if (readInt32(bytes) == FullHeaderMark) {
        const std::int32_t bpp = readInt32(bytes + 4);
        const std::int32_t width = readInt32(bytes + 8);
        const std::int32_t height = readInt32(bytes + 12);
        const std::int32_t pitch = readInt32(bytes + 16);
        if (!validPixelSize(bpp) || width < 0 || height < 0 || pitch < 0) return false;
        // The product is taken in 64 bits, since a large width times 4 would overflow 32. A pitch
        // shorter than a row would make rows overlap.
        if (static_cast<std::int64_t>(width) * bpp > pitch) return false;
        layout = {bpp, width, height, pitch, bytes + FullHeaderBytes};
        return true;
    }
    std::uint16_t word0, word1;
    std::memcpy(&word0, bytes, 2);
    std::memcpy(&word1, bytes + 2, 2);
    // The low three bits hold the pixel size and the thirteen above them the width: 130 is 16 x 8
    // + 2, so 16 pixels of 2 bytes.
    std::int32_t bpp = word0 & 7;
    if (bpp == 0) bpp = compactBytesPerPixel;
    if (!validPixelSize(bpp)) return false;
    const std::int32_t width = word0 >> 3;
    // Compact rows follow one another without padding, so the pitch is the bare row length, 32
    // bytes for 16 pixels of 2.
    layout = {bpp, width, word1, width * bpp, bytes + CompactHeaderBytes};
    return true;
}

// 0 means refused and cannot be mistaken for a size, as the header alone makes a real one larger.
// 10 x 3 pixels of 2 bytes have a pitch of 32: 96 bytes of rows and 32 of header give 128.
std::uint64_t imageBlockBytes(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel) {
    if (width < 1 || height < 1 || !validPixelSize(bytesPerPixel)) return 0;
    const std::int64_t pitch = fullHeaderPitch(width, bytesPerPixel);
    if (pitch < 0) return 0;
    const detail::CheckedSize total = detail::CheckedSize(static_cast<std::uint64_t>(pitch), UINT64_MAX)
                                          .times(static_cast<std::uint64_t>(height), UINT64_MAX)
                                          .plus(FullHeaderBytes, UINT64_MAX)
                                          .within(resourceLimits().imageBytes);
    return total.fits() ? total.value() : 0;
}

bool hasFullHeader(const ImageBuffer* image) {
    return image != nullptr && readInt32(reinterpret_cast<const std::uint8_t*>(image)) == FullHeaderMark;
}

ImageBuffer* imageAllocate(std::size_t bytes) {
    if (!withinLimit(bytes, resourceLimits().imageBytes)) return nullptr;
    // Zeroed: the reserved header bytes stay zero and rows are never uninitialised.
    return static_cast<ImageBuffer*>(detail::allocateBytes(bytes));
}

// The block's contents are indeterminate: the caller must write the header and every byte that is
// read later.
ImageBuffer* detail::allocateImageUnzeroed(std::size_t bytes) {
    if (!withinLimit(bytes, resourceLimits().imageBytes)) return nullptr;
    return static_cast<ImageBuffer*>(reallocateBytes(nullptr, bytes));  // a reallocation of nothing
}

// Takes the block's start as the allocators returned it, not a layout's pixel pointer, which lies
// past the header.
void imageDestroy(ImageBuffer* image) { detail::releaseBytes(image); }

// Checks nothing: image must have room for 32 bytes, and the values must meet readImageLayout's
// tests if the image is to be read back.
void writeFullHeader(ImageBuffer* image, std::int32_t bytesPerPixel, std::int32_t width,
                     std::int32_t height, std::int32_t pitch) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(image);
    writeInt32(bytes, FullHeaderMark);
    writeInt32(bytes + 4, bytesPerPixel);
    writeInt32(bytes + 8, width);
    writeInt32(bytes + 12, height);
    writeInt32(bytes + 16, pitch);
    std::memset(bytes + 20, 0, 12);
}

namespace {

// bytes (a whole number of pixels) set to pixel, bytesPerPixel 1, 2 or 4 (a pitch is a
// multiple of 16, so a run is whole pixels at every size).
void fillPixels(std::uint8_t* at, std::size_t bytes, std::uint32_t pixel, std::int32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1: std::memset(at, static_cast<int>(pixel & 0xFF), bytes); return;
    case 2: {
        const auto v = static_cast<std::uint16_t>(pixel);
        // Equal halves, as in 0x0000 or 0xFFFF, let memset do the work; the mask 0xF81F has
        // unequal ones and takes the loop.
        if ((v & 0xFF) == (v >> 8)) {
            std::memset(at, v & 0xFF, bytes);
            return;
        }
        for (std::size_t i = 0; i + 2 <= bytes; i += 2) std::memcpy(at + i, &v, 2);
        return;
    }
    default:
        // Zero is the one 32-bit value singled out for memset; others, opaque black 0xFF000000
        // included, are copied pixel by pixel.
        if (pixel == 0) {
            std::memset(at, 0, bytes);
            return;
        }
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) std::memcpy(at + i, &pixel, 4);
        return;
    }
}

}  // namespace

ImageBuffer* detail::createImage(std::int32_t width, std::int32_t height, std::uint32_t colour,
                                 std::int32_t bpp, std::uint32_t flags) {
    if (width < 1 || height < 1 || !validPixelSize(bpp)) return nullptr;
    const std::int64_t pitch = fullHeaderPitch(width, bpp);
    if (pitch < 0) return nullptr;
    const std::uint64_t total = imageBlockBytes(width, height, bpp);
    // Catches a size over the image limit, which the pitch test alone does not see.
    if (total == 0) return nullptr;
    ImageBuffer* image = imageAllocate(static_cast<std::size_t>(total));
    if (image == nullptr) return nullptr;
    writeFullHeader(image, bpp, width, height, static_cast<std::int32_t>(pitch));

    // The flag wins over colour. Without it colourToPixel fits the colour to the pixel size:
    // 0x123456 becomes 0x56 at one byte.
    const std::uint32_t pixel =
        (flags & ImageFillMask) ? maskColour(bpp) : colourToPixel(colour, bpp);
    auto* rows = reinterpret_cast<std::uint8_t*>(image) + FullHeaderBytes;
    // Every row filled to the pitch: the rows lie back to back, so the whole block after the
    // header is one run of pixels (a font loads tens of thousands of small images).
    const std::size_t bytes = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    fillPixels(rows, bytes, pixel, bpp);
    return image;
}

}  // namespace gridfont
