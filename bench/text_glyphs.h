// The text benchmark's one font for every side: DejaVu Sans at 16 pixels, every printable
// ASCII character rendered once by FreeType (8-bit coverage and its metrics), each bitmap
// cut to the glyph's cell (its advance wide, the line high) and to the ink inside it. Our
// font's glyph images and the pixman peers' cached images are both made from these
// bitmaps, so every side draws the same coverage at the same places.
#pragma once

#include <cstdint>
#include <vector>

namespace gridfont::bench {

constexpr const char* TextFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int TextPixelSize = 16;

struct RenderedGlyph {
    int left = 0, top = 0;           // from the pen and up from the baseline, as FreeType's bitmap_left and bitmap_top
    int width = 0, height = 0;       // the coverage bitmap's size (0 for a blank glyph)
    int advance = 0;                 // whole pixels
    std::vector<std::uint8_t> coverage;  // width x height, rows packed
};

struct RenderedFont {
    int ascender = 0;   // pixels from a line's top to its baseline
    int lineHeight = 0; // ascender plus the descender's depth: our glyph cells' height
    RenderedGlyph glyphs[128];  // codes 32-126 filled
    char version[32] = "";      // "FreeType x.y.z"
};

// Null when the font file is absent (or FreeType refuses it).
const RenderedFont* renderedTextFont();

}  // namespace gridfont::bench
