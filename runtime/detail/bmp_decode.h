// BMP pictures without the screen (bmp_decode.cpp): the checked layout of a file's bytes
// and its pixels converted onto a layout. decodeBmp (<gridfont/bmp.h>) and the screen's
// loadBmp (bmp.cpp) both go through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <gridfont/image.h>

namespace gridfont::detail {

// Everything the drawing loop needs, all of it already checked against the data's size.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, always positive
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t paletteEntries = 0;  // 0 for 24 and 32 bits
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
};

// The file's layout, or nothing when the bytes are not a BMP the reader accepts.
std::optional<BmpLayout> parseBmp(const std::uint8_t* data, std::size_t fileSize);

// Palette entry `index` (below bmp.paletteEntries) as 0xRRGGBB.
std::uint32_t paletteRgb(const std::uint8_t* data, std::uint32_t index);

// The picture's pixels onto the layout's top-left corner, clipped to it, at its pixel
// size: palette indices at 1 byte (indices past the file's palette as they are), 5:6:5 at
// 2, 0xAARRGGBB at 4 (a 32-bit picture's fourth byte as alpha, else opaque).
void drawBmp(const std::uint8_t* data, const BmpLayout& bmp, const ImageLayout& page);

}  // namespace gridfont::detail
