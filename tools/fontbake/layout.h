// Where every glyph goes: from the glyphs' pen metrics, the face's line metrics and how
// far the effects reach past a shape, a grid of equal cells (one per character, row by
// row) and inside each cell the glyph's own rectangle, as wide as its advance plus the
// effects, so text set with the description stays proportional. Every rectangle is as
// tall as the others and has the baseline at the same height.
#pragma once

#include <cstdint>
#include <vector>

#include "fontlib/detail/description_format.h"
#include "tools/fontbake/glyph_source.h"

namespace gridfont::fontbake {

// Pixels an outline, a shadow and its blur add beyond the glyph's shape on each side.
struct EffectReach {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t up = 0;
    std::int32_t down = 0;
};

struct GlyphPlace {
    GlyphRectangle rectangle;   // in the picture, corners inclusive
    std::int32_t penX = 0;      // the pen's start, from the rectangle's left edge
};

struct GridLayout {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t cellWidth = 0;   // padding included
    std::int32_t cellHeight = 0;
    std::int32_t glyphHeight = 0;  // every rectangle's height
    std::int32_t baseline = 0;     // from a rectangle's top edge
    std::int32_t textTop = 0;      // the band from the highest ink or ascender ...
    std::int32_t textBottom = 0;   // ... to the lowest ink or descender, exclusive
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    std::vector<GlyphPlace> glyphs;
};

// A glyph with ink left of the pen is moved right until it starts at the pen, and a
// rectangle widens for ink past the advance: nothing is cut off.
GridLayout layOutGrid(const std::vector<GlyphBitmap>& glyphs, const LineMetrics& line,
                      const EffectReach& reach, std::int32_t columns, std::int32_t padding);

}  // namespace gridfont::fontbake
