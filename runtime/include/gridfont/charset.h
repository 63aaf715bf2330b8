/// \file
/// \brief The built-in character set: 256 shapes of 8 x 16 pixels.
///
/// Every byte value 0-255 has a shape of 16 rows, one byte per row, bit 7 the leftmost
/// pixel. The font library draws with it when no font file is loaded (the built-in font);
/// programs may draw it directly with drawBuiltinText. The table is this project's own
/// design (charset_data.cpp). The table is in gridfont::pixels; drawBuiltinText, whose
/// null target is the screen, in gridfont::runtime.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <gridfont/image.h>

namespace gridfont {

/// Width of a built-in character in pixels.
constexpr std::int32_t BuiltinCharWidth = 8;
/// Height of a built-in character in pixels.
constexpr std::int32_t BuiltinCharHeight = 16;

/// One built-in character: 16 rows from the top, bit 7 of each byte the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, BuiltinCharHeight>;
/// The built-in shapes, indexed by byte value.
extern const std::array<GlyphRows, 256> builtinCharset;

/// Draws a byte string in the built-in characters, one after another without gaps.
/// \param target the image drawn into, clipped to its bounds; null = the work page,
///        clipped to the view.
/// \param x, y the first character's top-left corner, in pixels.
/// \param text the bytes drawn, 8 pixels each; every byte is a character (line breaks
///        included).
/// \param colour 0xRRGGBB (converted at 16 bits, its low byte an index at 8 bits); only
///        the pixels of set bits are written, the others keep what lies beneath.
///
/// Draws nothing when the target image cannot be read (describeImage), or when target is
/// null and no screen is open.
void drawBuiltinText(ImageBuffer* target, std::int32_t x, std::int32_t y,
                     std::string_view text, std::uint32_t colour);

}  // namespace gridfont
