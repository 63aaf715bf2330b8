// The one place where a glyph image reaches its target. Every text call (drawText,
// drawTextBlended, the text layout layer, and their calls into caller-owned targets)
// blits glyphs through these functions, onto a surface (runtime/detail/surface.h: the
// screen's work page clipped to the view, a box's buffer, or a caller-owned target).
//
// Two ways in. blitGlyph with a GlyphBlit is putImage of any image (a glyph, a composed
// scratch image). The fast way is for a string's glyphs: prepareGlyphs works out the
// target, its clipping and the kernel once per call, and blitGlyph with the prepared
// target and a GlyphEntry then touches only the pixels the mode changes, from the
// glyph's description (runtime/detail/span_blit.h), made when the font loads or at the
// glyph's first drawing. Both give exactly putImage's result.
#pragma once

#include <cstdint>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include <gridfont/records.h>
#include "runtime/detail/span_blit.h"
#include "runtime/detail/surface.h"
#include "runtime/detail/surface_draw.h"

namespace gridfont::detail {

// How the glyphs of one call are blitted: the mode, and the alpha Blend uses.
struct GlyphBlit {
    BlitMode mode = BlitMode::PSet;
    std::int32_t alpha = 255;
};

inline void blitGlyph(const Surface& target, std::int32_t x, std::int32_t y, const ImageBuffer* image,
                      const GlyphBlit& how) {
    putImageOn(target, x, y, image, how.mode, how.alpha);
}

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

// One call's target, prepared once; false when nothing at all would be drawn (a surface
// without pixels, an unknown mode).
inline bool prepareGlyphs(const Surface& target, const GlyphBlit& how, GlyphTarget& out) {
    return prepareGlyphTarget(target, how.mode, how.alpha, out);
}

// putImage of the glyph's image at (x, y) onto the prepared target.
inline void blitGlyph(const GlyphTarget& target, std::int32_t x, std::int32_t y, const GlyphEntry& glyph) {
    blitSpans(target, x, y, glyph.image.get(), glyphPixels(glyph));
}

// The same, queued on a batch of the prepared target (drawn row by row at its flush).
inline void blitGlyph(GlyphBatch& batch, std::int32_t x, std::int32_t y, const GlyphEntry& glyph) {
    batch.add(x, y, glyph.image.get(), glyphPixels(glyph));
}

// The blit mode of a font drawing mode (FontDrawMode's numbers); false for any other
// value, which draws nothing.
inline bool blitModeFor(std::int32_t mode, BlitMode& out) {
    switch (mode) {
    case modeNumber(FontDrawMode::Trans): out = BlitMode::Trans; return true;
    case modeNumber(FontDrawMode::PSet): out = BlitMode::PSet; return true;
    case modeNumber(FontDrawMode::Alpha): out = BlitMode::Alpha; return true;
    default: return false;
    }
}

}  // namespace gridfont::detail
