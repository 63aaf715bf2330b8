// The one place where a glyph image reaches its target. Every text call (drawText,
// drawTextBlended, the text layout layer) blits glyphs through blitGlyph, so a faster
// per-glyph path replaces this one function.
#pragma once

#include <cstdint>

#include <gridfont/blit.h>
#include <gridfont/image.h>

namespace gridfont::detail {

// How the glyphs of one call are blitted: the mode, and the alpha Blend uses.
struct GlyphBlit {
    BlitMode mode = BlitMode::PSet;
    std::int32_t alpha = 255;
};

inline void blitGlyph(ImageBuffer* target, std::int32_t x, std::int32_t y, const ImageBuffer* image,
                      const GlyphBlit& how) {
    putImage(target, x, y, image, how.mode, how.alpha);
}

}  // namespace gridfont::detail
