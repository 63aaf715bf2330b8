// Image buffers: one heap block holding a header and the pixel rows.
//
// Two header kinds are read everywhere an image is read:
//   full    : int32 7, bytes per pixel, width, height, pitch, 12 reserved zero bytes;
//             rows start at byte 32. imageCreate makes this kind, pitch rounded up to 16.
//   compact : uint16 (bytes per pixel in bits 0-2, 0 = the screen's) | width << 3,
//             uint16 height; rows start at byte 4, pitch = width x bytes per pixel.
// describeImage turns either kind into an ImageLayout (start pointer, pitch, size), which
// is all the blitters and readers look at. Blocks come from imageAllocate (decoders use it
// too) and go back through imageDestroy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont {

struct ImageBuffer;  // opaque: the bytes of the block, header first

struct ImageLayout {
    std::int32_t bytesPerPixel = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::uint8_t* pixels = nullptr;
};

constexpr std::int32_t FullHeaderMark = 7;
constexpr std::size_t FullHeaderBytes = 32;
constexpr std::size_t CompactHeaderBytes = 4;
constexpr std::int32_t CompactMaxWidth = 8191;   // 13 bits beside the 3 bits of depth
constexpr std::int32_t CompactMaxHeight = 65535;
constexpr std::uint32_t ImageFillMask = 0x80000000u;  // imageCreate flag: fill with maskColour

// Bytes per pixel for a depth in bits: 1-8 -> 1, 9-16 -> 2, 25-32 -> 4, anything else 0.
std::int32_t bytesPerPixelForDepth(std::int32_t depth);

// Reads either header kind. False for a null image, an unknown pixel size or a pitch too
// small for its rows; bytes per pixel 0 in a compact header means the screen's.
bool describeImage(const ImageBuffer* image, ImageLayout& layout);

// A full-header image; depth 0 = the screen's. Null when w or h < 1, the depth is refused,
// or the block would pass ResourceLimits::imageBytes (gridfont/limits.h), tested before
// anything is allocated. Rows are filled to the pitch with colour (0xRRGGBB
// converted at 16 bits, low byte at 8), or with maskColour when flags has ImageFillMask.
ImageBuffer* imageCreate(std::int32_t width, std::int32_t height, std::uint32_t colour,
                         std::int32_t depth = 0, std::uint32_t flags = 0);
void imageDestroy(ImageBuffer* image);

// True when the block starts with the full header's mark.
bool hasFullHeader(const ImageBuffer* image);

// Raw zeroed block for code that writes its own header (the PNG decoder, getRect targets);
// null when bytes passes ResourceLimits::imageBytes or the heap has no room.
ImageBuffer* imageAllocate(std::size_t bytes);

// The bytes of the block imageCreate makes for width x height pixels of bytesPerPixel (1, 2
// or 4) bytes, header included; 0 when imageCreate would refuse them (a side below 1, a
// pixel size it does not make, a size past ResourceLimits::imageBytes). For callers that
// budget memory before they create images.
std::uint64_t imageBlockBytes(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel);

// Writes a full header into a block that already has room for it.
void writeFullHeader(ImageBuffer* image, std::int32_t bytesPerPixel, std::int32_t width,
                     std::int32_t height, std::int32_t pitch);

// Pitch of a full-header image: width x bytes per pixel rounded up to 16; -1 if too large.
std::int64_t fullHeaderPitch(std::int32_t width, std::int32_t bytesPerPixel);

}  // namespace gridfont
