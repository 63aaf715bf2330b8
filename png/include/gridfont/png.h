/// \file
/// \brief The PNG decoder: PNG bytes in, 32-bit pixels out.
///
/// A decode reads the whole input, checks the signature and every chunk's CRC (the PNG
/// CRC-32), inflates the concatenated image data in one call (libdeflate, or zlib in the
/// reference walk and in a build on zlib alone; the same outcome either way), unfilters it (plain or
/// Adam7) and converts every colour type and bit depth into one 32-bit colour per pixel
/// (0xAARRGGBB: alpha in the top byte, alpha 255 opaque). No gamma or colour-space
/// correction is applied.
///
/// Data flows: file -> readWholeFile -> decodePng -> an ImageBuffer the runtime draws
/// (putImage) and cuts from (getRect). Two layouts are images:
/// - PngOutputForm::CompactImage: the compact 4-byte header, rows top to bottom;
/// - PngOutputForm::HeaderImage: the 32-byte header, rows padded to a multiple of 32 bytes.
///
/// The third layout, PngOutputForm::BottomUpRgba, is not an image (it has no header). New
/// code asks for it through decodePngRgba and loadPngRgba, which return it as RgbaPixels
/// with its width and height, a type no image call accepts. decodePng and loadPng still
/// give it as a bare block for code written against them; that block must never reach
/// an image call (putImage, getRect, describeImage), which would read its pixels as a
/// header.
///
/// Failure is always a null result (an empty RgbaPixels): nothing is printed and every
/// block the decode allocated is released. The decodePng overload that takes a
/// PngDecodeDetail also says why: which limit of <gridfont/limits.h> was passed, by what
/// size, or that memory ran out. Sizes that do not fit their 32-bit fields are
/// refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include <gridfont/image.h>

namespace gridfont {

/// The layout a decode produces.
enum class PngOutputForm : std::int32_t {
    /// An ImageBuffer with the compact 4-byte header (at most 8191 x 65535 pixels), rows
    /// of width x 4 bytes from top to bottom; what the font loader and the showcase use.
    CompactImage = 1,
    /// An ImageBuffer with the 32-byte header, pitch width x 4 rounded up to 32 bytes,
    /// the padding zero.
    HeaderImage = 2,
    /// A plain pixel block without header, bottom row first, bytes red, green, blue,
    /// alpha. Decoded only by decodePngRgba and loadPngRgba; the ImageBuffer calls give
    /// null for it.
    BottomUpRgba = 3,
};

/// How the image data is inflated and the scanlines unfiltered and converted; all three
/// give the same bytes and refuse the same files.
enum class PngWalk {
    /// Inflation by libdeflate (held to zlib's refusals); a row at a time, with loops per
    /// filter type and per colour type and depth, some chosen at run time for the
    /// processor. The default.
    Fast,
    /// Fast without the processor-specific loops (the build's baseline instructions only).
    Portable,
    /// Inflation by zlib's uncompress; the byte rules one byte and one pixel at a time;
    /// the reference the tests hold the other two to.
    Reference,
};

/// Releases a decoder block with the general heap release (std::free).
struct PixelBlockRelease {
    /// Frees the block; null is allowed.
    void operator()(std::uint8_t* block) const noexcept { std::free(block); }
};

/// A decoded picture in the PngOutputForm::BottomUpRgba layout: width x height pixels of
/// 4 bytes each (red, green, blue, alpha), the picture's bottom row first, rows without
/// gaps, so pixel (x, y) counted from the top-left starts at byte
/// ((height - 1 - y) x width + x) x 4. This is the layout OpenGL textures and many image
/// libraries take.
///
/// It owns its block and is move-only. It is not an ImageBuffer and converts to none, so
/// it cannot be handed to putImage, getRect, describeImage or imageDestroy.
/// An empty RgbaPixels (no block, width and height 0) is a failed decode.
struct RgbaPixels {
    /// The width x height x 4 bytes; null after a failed decode.
    std::unique_ptr<std::uint8_t[], PixelBlockRelease> bytes;
    /// Width in pixels (0 when empty).
    std::int32_t width = 0;
    /// Height in pixels (0 when empty).
    std::int32_t height = 0;

    /// True when the decode succeeded.
    explicit operator bool() const { return bytes != nullptr; }
    /// The length of the block in bytes: width x height x 4, 0 when empty.
    [[nodiscard]] std::size_t byteCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    /// The block as bytes to read (empty when the decode failed).
    [[nodiscard]] std::span<const std::uint8_t> view() const { return {bytes.get(), byteCount()}; }
};

/// Reads and decodes a PNG file into an image.
/// \param fileName the path of the file, opened as given (relative to the working
///        directory).
/// \param form PngOutputForm::CompactImage or PngOutputForm::HeaderImage.
/// \return one heap block holding the image, owned by the caller and released with
///         imageDestroy; null when the file cannot be read whole (or is not a regular
///         file: a FIFO, a device or a directory is refused at once), is not a PNG the
///         decoder accepts, passes a limit of <gridfont/limits.h>, its image does not
///         fit the form (a compact image wider than 8191 or taller than 65535 pixels),
///         an allocation fails, or the form is unknown.
///         For PngOutputForm::BottomUpRgba the block is width x height x 4 bytes of
///         pixels without a header, released with imageDestroy, and is no image: prefer
///         loadPngRgba, which says the size and cannot be handed to an image call.
[[nodiscard]] ImageBuffer* loadPng(const std::string& fileName, PngOutputForm form);

/// Reads a PNG file into the PngOutputForm::BottomUpRgba layout.
/// \param fileName the path of the file, opened as given.
/// \return the pixels with their width and height; empty when the file cannot be read
///         whole or decoded, or an allocation fails.
[[nodiscard]] RgbaPixels loadPngRgba(const std::string& fileName);

/// Reads a whole file into memory.
/// \param path the file's path; null is refused.
/// \param[out] size the file's length in bytes (also when the read then fails); 0 when
///        the path is null, the file does not open, is not a regular file, is empty, or
///        its length does not fit an int32 or passes ResourceLimits::pngFileBytes
///        (nothing is allocated then).
/// \return one heap block of size bytes, owned by the caller and released with std::free;
///         null when the file cannot be read whole.
[[nodiscard]] std::uint8_t* readWholeFile(const char* path, std::int32_t& size);

/// Decodes PNG bytes in memory into an image, with the fast walk.
/// \param data the bytes of a PNG file; only read, they stay the caller's.
/// \param length how many bytes data holds; fewer than 49 (the smallest PNG with an
///        image) is refused.
/// \param form PngOutputForm::CompactImage or PngOutputForm::HeaderImage.
/// \return as loadPng: the image, released with imageDestroy, or null (data null, a bad
///         length, bytes the decoder refuses, an image the form cannot hold, an allocation
///         failure or an unknown form). PngOutputForm::BottomUpRgba gives the bare pixel
///         block, which is no image (see loadPng); prefer decodePngRgba.
///
/// The header's sizes (width, height, pixels, inflated data, output block) are held to
/// the limits of <gridfont/limits.h> before any image data is gathered, inflated or
/// allocated; past one the result is null. A decode holds at most the input, the block
/// the image data is inflated into (1.2 times its size, plus 12 bytes) and the output.
[[nodiscard]] ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length,
                                     PngOutputForm form);
/// Decodes PNG bytes in memory into an image with the given walk; otherwise as
/// decodePng(const std::uint8_t*, std::int32_t, PngOutputForm).
[[nodiscard]] ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length,
                                     PngOutputForm form, PngWalk walk);
/// Decodes the PNG bytes of a span into an image; otherwise as
/// decodePng(const std::uint8_t*, std::int32_t, PngOutputForm, PngWalk).
/// A span longer than 2^31 - 1 bytes is a bad length: null, without reading it.
[[nodiscard]] ImageBuffer* decodePng(std::span<const std::uint8_t> data, PngOutputForm form,
                                     PngWalk walk = PngWalk::Fast);

/// Why a decode gave null: which limit of <gridfont/limits.h> stopped it, or that memory
/// ran out, or neither. Only says more about a failure; the decode's result is the same
/// null either way.
enum class PngRefusal : std::int32_t {
    /// The decode succeeded.
    None = 0,
    /// The bytes are not a PNG the decoder accepts, the image does not fit the form (a
    /// compact image wider than 8191 or taller than 65535 pixels), or the form is unknown.
    Undecodable = 1,
    /// A chunk declares more data than ResourceLimits::pngChunkBytes.
    ChunkBytes = 2,
    /// The width passes ResourceLimits::pngWidth.
    Width = 3,
    /// The height passes ResourceLimits::pngHeight.
    Height = 4,
    /// Width x height passes ResourceLimits::pngPixels.
    Pixels = 5,
    /// The inflated image data the header implies passes ResourceLimits::pngInflatedBytes.
    InflatedBytes = 6,
    /// The output block of the form asked for passes ResourceLimits::pngOutputBytes.
    OutputBytes = 7,
    /// The output block passes ResourceLimits::imageBytes, which every image block is held to.
    ImageBytes = 8,
    /// An allocation failed.
    OutOfMemory = 9,
};

/// What a decode says about its failure (see PngRefusal).
struct PngDecodeDetail {
    /// Why the result is null; None when it is not.
    PngRefusal refusal = PngRefusal::None;
    /// The image's size as its header gives it; 0 when the header was not read.
    std::int32_t width = 0;
    /// See width.
    std::int32_t height = 0;
    /// For a limit: the size held to it, in the limit's unit (pixels for Width, Height and
    /// Pixels, bytes for the rest); 0 otherwise.
    std::uint64_t size = 0;
    /// For a limit: the limit's value when the decode ran; 0 otherwise.
    std::uint64_t limit = 0;
};

/// Decodes the PNG bytes of a span into an image as decodePng(data, form, walk) does, and
/// says in detail why the result is null.
/// \param data the bytes of a PNG file; only read, they stay the caller's.
/// \param form PngOutputForm::CompactImage or PngOutputForm::HeaderImage.
/// \param walk which scanline walk decodes it, as for decodePng(data, form, walk).
/// \param[out] detail filled for every outcome (refusal None when an image is returned).
[[nodiscard]] ImageBuffer* decodePng(std::span<const std::uint8_t> data, PngOutputForm form, PngWalk walk,
                                     PngDecodeDetail& detail);

/// Decodes PNG bytes in memory into the PngOutputForm::BottomUpRgba layout.
/// \param data the bytes of a PNG file; only read, they stay the caller's.
/// \param length how many bytes data holds; fewer than 49 is refused.
/// \param walk how the scanlines are unfiltered and converted (same bytes either way).
/// \return the pixels with their width and height; empty when data is null, the length is
///         bad, the decoder refuses the bytes, or an allocation fails.
[[nodiscard]] RgbaPixels decodePngRgba(const std::uint8_t* data, std::int32_t length,
                                       PngWalk walk = PngWalk::Fast);
/// Decodes the PNG bytes of a span into the PngOutputForm::BottomUpRgba layout; otherwise
/// as decodePngRgba(const std::uint8_t*, std::int32_t, PngWalk). A span longer than
/// 2^31 - 1 bytes is a bad length: empty, without reading it.
[[nodiscard]] RgbaPixels decodePngRgba(std::span<const std::uint8_t> data,
                                       PngWalk walk = PngWalk::Fast);

/// Whether the Fast and Portable walks may use one extra thread during a decode.
///
/// libdeflate inflates more leniently than zlib, so after inflating, these walks check the
/// compressed stream once more against zlib's rules, which costs about as much as the
/// inflation. When this is allowed (the default), the image data is at least 96 KiB (below
/// that, starting a thread costs more than it saves) and the process's decodes in flight
/// leave a CPU to spare for each (at most half as many as the CPUs the process may run on),
/// that check runs on a second thread while libdeflate inflates, and the decode waits for
/// both: the same result in less time. Set false where a program must not start threads
/// (or wants its cores for itself); the check then runs after the inflation on the calling
/// thread. A thread that cannot be started (the system refuses one, or there is no memory
/// for it) is no failure: the decode checks on the calling thread. The setting is
/// process-wide; the Reference walk and a build of the decoder on zlib alone never start a
/// thread.
void setPngHelperThread(bool allowed);
/// The current setting of setPngHelperThread (true unless a program set it false).
[[nodiscard]] bool pngHelperThread();

}  // namespace gridfont
