// The built-in character set: 256 shapes of 8x16 pixels, one byte per row, bit 7 the
// leftmost pixel. The table (charset_data.cpp) is this project's own design.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <gridfont/image.h>

namespace gridfont {

constexpr std::int32_t BuiltinCharWidth = 8;
constexpr std::int32_t BuiltinCharHeight = 16;

using GlyphRows = std::array<std::uint8_t, BuiltinCharHeight>;
extern const std::array<GlyphRows, 256> builtinCharset;

// Draws text with its top-left corner at (x, y), 8 pixels per byte, setting only the
// pixels of set bits. target null = the work page (clipped to the view); an image is
// clipped to its bounds. colour is 0xRRGGBB (converted at 16 bits, low byte at 8).
void drawBuiltinText(ImageBuffer* target, std::int32_t x, std::int32_t y,
                     std::string_view text, std::uint32_t colour);

}  // namespace gridfont
