// Source pixels for the blit benchmarks, made reproducibly from a seed.
//
// Random pictures (every bit random, alpha too) stand in for photos and alpha sprites.
// Glyph pictures stand in for font images: mask colour around thick stroke shapes, each
// glyph cell about half inked, so a Trans blit meets runs of mask and ink as text does.
// The same Picture feeds both our images and the SDL surfaces, so both sides blit equal data.
#pragma once

#include <cstdint>
#include <vector>

namespace gridfont::bench {

constexpr std::int32_t GlyphWidth = 24;
constexpr std::int32_t GlyphHeight = 32;

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row, no padding
};

Picture randomPicture(std::int32_t width, std::int32_t height, std::uint32_t seed);

// Cells of GlyphWidth x GlyphHeight from the top left, one glyph drawn in each (the cells
// on the right and bottom edges are cut off where the picture ends).
Picture glyphPicture(std::int32_t width, std::int32_t height, std::uint32_t seed);

// Share of pixels whose low 24 bits are the mask colour, in one picture or all of several.
double maskShare(const Picture& picture);
double maskShare(const std::vector<Picture>& pictures);

}  // namespace gridfont::bench
