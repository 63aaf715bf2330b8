// BMP pictures onto the work page.
//
// Accepted: a 40-byte info header, no compression, 1, 2, 4, 8, 24 or 32 bits per pixel,
// bottom-up or top-down rows. The picture is drawn at the work page's top-left corner,
// clipped to the page, converted to the screen's pixel size; its palette entries replace
// the screen's first entries. 24 and 32 bits are refused on 8-bit screens. Every size,
// offset and count is checked before anything is drawn: a refused file changes nothing.
// loadBmp reads only regular files (a FIFO, a device or a directory is refused at once)
// of at most ResourceLimits::bmpFileBytes (gridfont/limits.h), read whole into one block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont {

// True when the picture was drawn.
bool loadBmp(const char* fileName);
bool loadBmpFromMemory(const std::uint8_t* data, std::size_t size);

}  // namespace gridfont
