// Pixel values at the three pixel sizes and the conversions between them.
//   1 byte : palette index        2 bytes : RGB 5:6:5        4 bytes : 0xAARRGGBB
// Colours handed to the runtime as 0xRRGGBB become 5:6:5 on 16-bit targets and their low
// byte on 8-bit ones; 32-bit targets take the value as given.
#pragma once

#include <array>
#include <cstdint>

namespace gridfont {

// The colour that Trans and Blend blits skip.
constexpr std::uint32_t MaskColour8 = 0;
constexpr std::uint32_t MaskColour16 = 0xF81F;
constexpr std::uint32_t MaskColour32 = 0xFF00FF;  // compared on the low 24 bits
std::uint32_t maskColour(std::int32_t bytesPerPixel);

// What every page is cleared to by setScreenMode and clearScreen.
std::uint32_t pageClearColour(std::int32_t bytesPerPixel);

constexpr std::uint16_t rgbTo565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                                      ((rgb >> 3) & 0x001F));
}
constexpr std::uint32_t rgbFrom565(std::uint32_t p) {
    std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}

// A colour argument as the pixel value written at a pixel size.
std::uint32_t colourToPixel(std::uint32_t colour, std::int32_t bytesPerPixel);

using Palette = std::array<std::uint32_t, 256>;  // 0xRRGGBB per index

}  // namespace gridfont
