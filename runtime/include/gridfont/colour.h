/// \file
/// \brief Pixel values at the three pixel sizes and the conversions between them.
///
/// | pixel size | a pixel holds                                      |
/// |------------|----------------------------------------------------|
/// | 1 byte     | a palette index (the palette holds 0xRRGGBB values) |
/// | 2 bytes    | RGB 5:6:5: red in bits 11-15, green 5-10, blue 0-4  |
/// | 4 bytes    | 0xAARRGGBB: bytes blue, green, red, alpha in memory |
///
/// Colours handed to the runtime (imageCreate, drawBuiltinText, floodFill) are 0xRRGGBB:
/// they become 5:6:5 on 16-bit targets and their low byte (an index) on 8-bit ones;
/// 32-bit targets take the value as given. Nothing here fails: every value converts.
#pragma once

#include <array>
#include <cstdint>

namespace gridfont {

/// The 8-bit mask colour: palette index 0.
constexpr std::uint32_t MaskColour8 = 0;
/// The 16-bit mask colour: magenta in 5:6:5.
constexpr std::uint32_t MaskColour16 = 0xF81F;
/// The 32-bit mask colour: magenta 0xFF00FF, compared on the low 24 bits (alpha ignored).
constexpr std::uint32_t MaskColour32 = 0xFF00FF;

/// The mask colour that Trans and Blend blits skip, as a pixel value of the given size.
/// \param bytesPerPixel 1, 2 or 4; any other value gives the 32-bit mask.
[[nodiscard]] std::uint32_t maskColour(std::int32_t bytesPerPixel);

/// The pixel value every page is cleared to by setScreenMode and clearScreen: 0 at 1 and 2
/// bytes per pixel, opaque black 0xFF000000 at 4.
[[nodiscard]] std::uint32_t pageClearColour(std::int32_t bytesPerPixel);

/// Converts 0xRRGGBB to a 5:6:5 pixel by dropping the low bits of each channel.
constexpr std::uint16_t rgbTo565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                                      ((rgb >> 3) & 0x001F));
}
/// Converts a 5:6:5 pixel (low 16 bits of p) to 0xRRGGBB, each channel's top bits repeated
/// into its low bits so that full intensity gives 0xFF.
constexpr std::uint32_t rgbFrom565(std::uint32_t p) {
    std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}

/// A colour argument (0xRRGGBB, or 0xAARRGGBB at 32 bits) as the pixel value written at a
/// pixel size: its low byte at 1, rgbTo565 at 2, unchanged at 4 (and any other size).
[[nodiscard]] std::uint32_t colourToPixel(std::uint32_t colour, std::int32_t bytesPerPixel);

/// The screen palette: 256 entries of 0xRRGGBB, indexed by an 8-bit pixel.
using Palette = std::array<std::uint32_t, 256>;

}  // namespace gridfont
