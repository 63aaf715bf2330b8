// placeGlyphs: where every item of a laid-out text is drawn. Drawing and measuring both
// go through it, so a measured rectangle is exactly what drawing covers.
#pragma once

#include <gridfont/image.h>
#include "fontlib/detail/wrapping.h"

namespace gridfont::layout {

// Walks each line with a pen that starts at line.x, and hands the visitor a rectangle relative to
// the box for every item that draws something. Fonts with different baselines share a line because
// each glyph is shifted by the difference between the line's baseline and its own font's. A font
// whose baseline is zero or less uses its cell height instead.
inline std::int32_t baselineOf(const BitmapFont& font) {
    return font.baseline > 0 ? font.baseline : font.cellHeight;
}

template <typename Visit>
void placeGlyphs(const Laid& laid, Visit&& visit) {
    using namespace wrap;
    const LineMetrics& m = laid.metrics;
    for (const Line& line : laid.lines) {
        std::int32_t x = line.x;
        std::int32_t gaps = 0;
        for (std::size_t i = 0; i < line.items.size(); ++i) {
            const Item& item = line.items[i];
            // The first item's kern is skipped, so a line starts exactly at line.x.
            if (i > 0) x = add(x, item.kern);
            switch (item.kind) {
            case ItemKind::Glyph: {
                const GlyphEntry& g = *item.glyph;
                // With line.y 20, a line baseline of 13, a font baseline of 10 and offsetY 2, top
                // is 20 + 3 + 2 = 25.
                const std::int32_t top = add(add(line.y, sub(m.baseline, baselineOf(*item.font))), g.offsetY);
                if (g.image && g.width > 0 && g.height > 0)
                    visit(Placed{&item, add(x, g.offsetX), top, g.width, g.height});
                break;
            }
            case ItemKind::Builtin:
                visit(Placed{&item, x, add(line.y, sub(m.baseline, BuiltinBaseline)), BuiltinAdvance, 16});
                break;
            case ItemKind::Box:
                // The box stands on the baseline, one pixel right of the pen.
                visit(Placed{&item, add(x, 1), add(line.y, sub(m.baseline, m.replacementHeight)),
                             m.replacementWidth, m.replacementHeight});
                break;
            case ItemKind::Space:
                if (item.glyph && item.glyph->image && item.glyph->width > 0 && item.glyph->height > 0) {
                    const GlyphEntry& g = *item.glyph;
                    const std::int32_t top = add(add(line.y, sub(m.baseline, baselineOf(*item.font))), g.offsetY);
                    visit(Placed{&item, add(x, g.offsetX), top, g.width, g.height});
                }
                // With gapExtra 2 and gapRemainder 1, the first space widens by 3 pixels and later
                // ones by 2, on top of their advance.
                if (line.gapExtra != 0 || line.gapRemainder != 0) {
                    x = add(x, line.gapExtra);
                    if (gaps < line.gapRemainder) x = add(x, 1);
                }
                ++gaps;
                break;
            default:
                break;
            }
            // Runs for every kind, so an item that draws nothing still moves the pen by its
            // advance.
            x = add(x, item.advance);
        }
    }
}

}  // namespace gridfont::layout
