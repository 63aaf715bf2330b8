/// \file
/// \brief BMP pictures onto the work page.
///
/// A picture is read whole (from a file or from memory), every size, offset and count in
/// it is checked, and only then is it drawn at the work page's top-left corner, clipped to
/// the page and converted to the screen's pixel size; its palette entries replace the
/// screen's first entries. The font loader uses this to bring a BMP font picture onto the
/// screen and cut its characters from there (getRect).
///
/// Accepted: a 40-byte info header, no compression, 1, 2, 4, 8, 24 or 32 bits per pixel,
/// bottom-up or top-down rows, at most 32768 pixels a side. 24 and 32 bits are refused on
/// 8-bit screens. A refused picture changes nothing: neither the page nor the palette.
/// loadBmp reads only regular files (a FIFO, a device or a directory is refused at once,
/// never waited on) of at most ResourceLimits::bmpFileBytes (<gridfont/limits.h>), read
/// whole into one block of the file's size. decodeBmp needs no screen (gridfont::pixels);
/// loadBmp and loadBmpFromMemory draw onto it (gridfont::runtime).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <gridfont/image.h>

namespace gridfont {

/// Reads a BMP file and draws it onto the work page.
/// \param fileName the path, opened as given; null is refused.
/// \return true when the picture was drawn; false when no screen is open, the file cannot
///         be read, is not a BMP the reader accepts, or is true-colour on an 8-bit screen.
[[nodiscard]] bool loadBmp(const char* fileName);

/// Draws the BMP file held in memory onto the work page, as loadBmp.
/// \param data the file's bytes; only read, they stay the caller's.
/// \param size how many bytes data holds.
/// \return true when the picture was drawn; false as for loadBmp (a size too small for the
///         headers or the pixel rows they promise included).
[[nodiscard]] bool loadBmpFromMemory(const std::uint8_t* data, std::size_t size);

/// Draws the BMP file held in a span onto the work page; as
/// loadBmpFromMemory(const std::uint8_t*, std::size_t).
[[nodiscard]] bool loadBmpFromMemory(std::span<const std::uint8_t> data);

/// Decodes BMP bytes (the same files loadBmp accepts) into a new full-header image of the
/// picture's size at `depth` bits (8, 16 or 32), touching neither the screen nor the
/// palette: at 8 bits the pixels are the picture's palette indices. Null when the bytes
/// are refused, the depth is not 8, 16 or 32, or a 24- or 32-bit picture is asked for at
/// 8 bits. Released with imageDestroy.
ImageBuffer* decodeBmp(const std::uint8_t* data, std::size_t size, std::int32_t depth);

}  // namespace gridfont
