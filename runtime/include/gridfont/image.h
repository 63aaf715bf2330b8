/// \file
/// \brief Image buffers: one heap block holding a header and the pixel rows.
///
/// An image is an opaque ImageBuffer block; two header kinds are read everywhere an image
/// is read:
/// | kind    | header                                                                              | rows start | pitch |
/// |---------|-------------------------------------------------------------------------------------|-----------|-------|
/// | full    | int32 7, bytes per pixel, width, height, pitch, 12 reserved zero bytes (32 bytes)     | byte 32   | as stored |
/// | compact | uint16: bytes per pixel in bits 0-2 (0 = the screen's), width in bits 3-15; uint16 height | byte 4 | width x bytes per pixel |
///
/// Data flows: imageCreate (or a decoder, through imageAllocate) makes a block;
/// describeImage turns either header into an ImageLayout (start pointer, pitch, size),
/// which is all the blitters (<gridfont/blit.h>) and readers look at; imageDestroy releases
/// it. Whoever creates an image releases it; nothing is reference counted.
///
/// imageCreate and describeImage are in gridfont::runtime, since depth 0 and a compact
/// header's pixel size 0 are the screen's; every other call here is in gridfont::pixels,
/// which needs no screen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont {

/// An image: the bytes of one heap block, header first. Only pointers to it exist; read
/// it through describeImage.
struct ImageBuffer;

/// Where an image's pixels lie, read from its header by describeImage.
struct ImageLayout {
    std::int32_t bytesPerPixel = 0;  ///< 1, 2 or 4 (colour.h gives what a pixel holds).
    std::int32_t width = 0;          ///< Width in pixels.
    std::int32_t height = 0;         ///< Height in pixels.
    std::int32_t pitch = 0;          ///< Bytes from the start of one row to the next.
    std::uint8_t* pixels = nullptr;  ///< The top row's first pixel; null when not described.
};

/// The first int32 of a full header.
constexpr std::int32_t FullHeaderMark = 7;
/// Bytes of a full header; its rows start there.
constexpr std::size_t FullHeaderBytes = 32;
/// Bytes of a compact header; its rows start there.
constexpr std::size_t CompactHeaderBytes = 4;
/// The widest image a compact header describes (13 bits beside the 3 bits of pixel size).
constexpr std::int32_t CompactMaxWidth = 8191;
/// The tallest image a compact header describes (16 bits).
constexpr std::int32_t CompactMaxHeight = 65535;
/// imageCreate flag: fill the image with the mask colour of its pixel size, not the colour
/// argument.
constexpr std::uint32_t ImageFillMask = 0x80000000u;

/// Bytes per pixel for a colour depth in bits.
/// \return 1 for depths 1-8, 2 for 9-16, 4 for 25-32; 0 (refused) for any other depth.
[[nodiscard]] std::int32_t bytesPerPixelForDepth(std::int32_t depth);

/// Reads either header kind.
/// \param image the block; only its header is read.
/// \param[out] layout the pixel size, width, height, pitch and first pixel; written only on
///        success.
/// \return false for a null image, a pixel size other than 1, 2 or 4, a negative size, or
///         a full header whose pitch is too small for its rows. Bytes per pixel 0 in a
///         compact header means the open screen's.
[[nodiscard]] bool describeImage(const ImageBuffer* image, ImageLayout& layout);

/// Creates an image with a full header, every pixel set.
/// \param width, height the size in pixels, each at least 1.
/// \param colour the fill, 0xRRGGBB (0xAARRGGBB at 32 bits; converted at 16 bits, its low
///        byte an index at 8), used when flags lacks ImageFillMask.
/// \param depth colour depth in bits (bytesPerPixelForDepth); 0 = the screen's.
/// \param flags ImageFillMask to fill with the mask colour instead; other bits are ignored.
/// \return the image, pitch width x bytes per pixel rounded up to 16 and filled to the
///         pitch; released with imageDestroy. Null when width or height is below 1, the
///         depth is refused, the block would pass ResourceLimits::imageBytes
///         (<gridfont/limits.h>; tested before anything is allocated), or the
///         allocation fails.
[[nodiscard]] ImageBuffer* imageCreate(std::int32_t width, std::int32_t height,
                                       std::uint32_t colour, std::int32_t depth = 0,
                                       std::uint32_t flags = 0);

/// Releases an image (or any block from imageAllocate or the PNG decoder's image calls);
/// null is allowed.
void imageDestroy(ImageBuffer* image);

/// True when the block starts with a full header's mark (FullHeaderMark); false for null
/// and for a compact header.
[[nodiscard]] bool hasFullHeader(const ImageBuffer* image);

/// A raw zeroed block for code that writes its own header (decoders, getRect targets).
/// \param bytes the block's size in bytes (0 gives a 1-byte block).
/// \return the block, released with imageDestroy; null when bytes passes
///         ResourceLimits::imageBytes (<gridfont/limits.h>) or the allocation fails.
[[nodiscard]] ImageBuffer* imageAllocate(std::size_t bytes);

/// The size of the block imageCreate makes, for callers that budget memory before they
/// create images (the font loader).
/// \param width, height the size in pixels.
/// \param bytesPerPixel 1, 2 or 4.
/// \return the block's bytes, header included; 0 when imageCreate would refuse the size
///         (a side below 1, another pixel size, a pitch that does not fit 32 bits, a block
///         past ResourceLimits::imageBytes).
[[nodiscard]] std::uint64_t imageBlockBytes(std::int32_t width, std::int32_t height,
                                            std::int32_t bytesPerPixel);

/// Writes a full header into a block that already has room for it (32 bytes and the rows).
/// \param image the block written; must not be null.
/// \param bytesPerPixel 1, 2 or 4.
/// \param width, height the size in pixels.
/// \param pitch bytes from one row to the next, at least width x bytesPerPixel.
void writeFullHeader(ImageBuffer* image, std::int32_t bytesPerPixel, std::int32_t width,
                     std::int32_t height, std::int32_t pitch);

/// The pitch imageCreate gives: width x bytesPerPixel rounded up to a multiple of 16 bytes.
/// \return the pitch in bytes; -1 when it does not fit an int32.
[[nodiscard]] std::int64_t fullHeaderPitch(std::int32_t width, std::int32_t bytesPerPixel);

}  // namespace gridfont
