// BMP pictures onto the work page.
//
// Accepted: a 40-byte info header, no compression, 1, 2, 4, 8, 24 or 32 bits per pixel,
// bottom-up or top-down rows. The picture is drawn at the work page's top-left corner,
// clipped to the page, converted to the screen's pixel size; its palette entries replace
// the screen's first entries. 24 and 32 bits are refused on 8-bit screens. Every size,
// offset and count is checked before anything is drawn: a refused file changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include <gridfont/image.h>

namespace gridfont {

// True when the picture was drawn.
bool loadBmp(const char* fileName);
bool loadBmpFromMemory(const std::uint8_t* data, std::size_t size);

/// Decodes BMP bytes (the same files loadBmp accepts) into a new full-header image of the
/// picture's size at `depth` bits (8, 16 or 32), touching neither the screen nor the
/// palette: at 8 bits the pixels are the picture's palette indices. Null when the bytes
/// are refused, the depth is not 8, 16 or 32, or a 24- or 32-bit picture is asked for at
/// 8 bits. Released with imageDestroy.
ImageBuffer* decodeBmp(const std::uint8_t* data, std::size_t size, std::int32_t depth);

}  // namespace gridfont
