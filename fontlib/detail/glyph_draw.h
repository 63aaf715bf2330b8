#pragma once
// The glyph blit of the drawing calls: each glyph's description (which pixels each mode
// changes, runtime/detail/glyph_blit.h) made when the font loads or at first use, and one
// prepared target per call. Internal to the library.
#include <gridfont/records.h>
#include "runtime/detail/glyph_blit.h"

namespace gridfont::detail {

// The glyph's description, made now if the glyph has none (or one of another image).
inline const GlyphPixels* glyphPixels(const GlyphEntry& glyph) {
    if (!glyph.drawPixels || glyph.drawPixels->image != glyph.image.get())
        glyph.drawPixels = describeGlyphPixels(glyph.image.get());
    return glyph.drawPixels.get();
}

// Describes every glyph of a font (the loader, once the glyphs are cut).
inline void describeGlyphs(const BitmapFont& font) {
    for (const GlyphEntry& glyph : font.glyphs) glyphPixels(glyph);
}

// putImage of the glyph's image at (x, y) onto the prepared target.
inline void drawGlyph(const GlyphTarget& target, std::int32_t x, std::int32_t y, const GlyphEntry& glyph) {
    blitGlyph(target, x, y, glyph.image.get(), glyphPixels(glyph));
}

}  // namespace gridfont::detail
