// How the pixels of one packed image reach an atlas page (the table in <gridfont/atlas.h>):
// a glyph image of any pixel size becomes straight-alpha RGBA8888 by the mode its font
// draws with; a built-in character becomes white on alpha 0. atlas.cpp places, these paint.
#pragma once

#include <cstdint>

#include <gridfont/image.h>

namespace gridfont::detail {

enum class AtlasPixels : std::uint8_t {
    Trans,  // the mask colour becomes alpha 0, every other pixel opaque
    PSet,   // every pixel opaque
    Alpha,  // 32 bits: the pixel's own alpha; 8 and 16 bits, where Alpha draws as PSet: opaque
};

// A page's pixels: width x height x 4 bytes, R, G, B, A, top row first.
struct AtlasPageView {
    std::uint8_t* rgba = nullptr;
    std::int32_t width = 0;
};

// Writes the image's pixels with their top-left corner at (x, y) of the page, which must
// hold them; false (nothing written) when the image cannot be read.
bool paintGlyph(const ImageBuffer* image, AtlasPixels how, AtlasPageView page, std::int32_t x, std::int32_t y);

// Writes the built-in character `code` (8 x 16) at (x, y): white where it has ink, else
// alpha 0.
void paintBuiltin(unsigned char code, AtlasPageView page, std::int32_t x, std::int32_t y);

// Writes one opaque white pixel at (x, y).
void paintWhite(AtlasPageView page, std::int32_t x, std::int32_t y);

}  // namespace gridfont::detail
