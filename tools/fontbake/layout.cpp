// The grid arithmetic: rectangle widths from advances and ink, one height for all, cells
// as large as the largest rectangle plus padding, filled row by row.
#include "tools/fontbake/layout.h"

#include <algorithm>

namespace gridfont::fontbake {

namespace {

// A glyph may have an advance but no bitmap, as a space does, so its left and top are left out of
// the ink arithmetic.
bool hasInk(const GlyphBitmap& g) { return g.width > 0 && g.rows > 0; }

}  // namespace

GridLayout layOutGrid(const std::vector<GlyphBitmap>& glyphs, const LineMetrics& line,
                      const EffectReach& reach, std::int32_t columns, std::int32_t padding) {
    GridLayout grid;
    const auto count = static_cast<std::int32_t>(glyphs.size());
    // The band starts at the face's own line metrics and ink can only stretch it, so one tall
    // accent lowers the shared baseline in every rectangle.
    std::int32_t top = line.ascender, bottom = line.descender;
    for (const GlyphBitmap& g : glyphs) {
        if (!hasInk(g)) continue;
        top = std::max(top, g.top);
        bottom = std::min(bottom, g.top - g.rows);
    }
    grid.textTop = reach.up;
    grid.baseline = reach.up + top;
    // bottom is negative below the baseline, so subtracting it moves down: ascender 12, descender
    // -3, up 1 and down 2 give baseline 13, textBottom 16 and glyphHeight 18.
    grid.textBottom = grid.baseline - bottom;
    grid.glyphHeight = std::max(1, grid.textBottom + reach.down);

    std::vector<std::int32_t> widths, pens;
    std::int32_t widest = 1;
    for (const GlyphBitmap& g : glyphs) {
        // With left -2, width 10 and advance 7, shift is 2 and right is 8, so the pen starts 2
        // pixels further in and the rectangle holds 10 pixels plus the reach.
        const std::int32_t shift = hasInk(g) ? std::max(0, -g.left) : 0;
        const std::int32_t right = hasInk(g) ? std::max(g.advance, g.left + g.width) : g.advance;
        const std::int32_t width = std::max(1, reach.left + shift + std::max(0, right) + reach.right);
        widths.push_back(width);
        pens.push_back(reach.left + shift);
        widest = std::max(widest, width);
    }
    grid.cellWidth = widest + padding;
    grid.cellHeight = grid.glyphHeight + padding;
    grid.columns = std::max(1, std::min(columns, count));
    // Rounds up so a partly filled last row counts: 95 glyphs in 16 columns give 110 / 16 = 6
    // rows. With no glyphs rows is 0, yet the picture keeps one cell's height.
    grid.rows = (count + grid.columns - 1) / grid.columns;
    grid.pictureWidth = grid.columns * grid.cellWidth;
    grid.pictureHeight = std::max(1, grid.rows) * grid.cellHeight;
    for (std::int32_t k = 0; k < count; ++k) {
        GlyphPlace place;
        place.rectangle.x1 = k % grid.columns * grid.cellWidth;
        place.rectangle.y1 = k / grid.columns * grid.cellHeight;
        place.rectangle.x2 = place.rectangle.x1 + widths[static_cast<std::size_t>(k)] - 1;
        place.rectangle.y2 = place.rectangle.y1 + grid.glyphHeight - 1;
        place.penX = pens[static_cast<std::size_t>(k)];
        grid.glyphs.push_back(place);
    }
    return grid;
}

}  // namespace gridfont::fontbake
