// The byte-string calls' drawing onto a surface (see text_on_surface.h): the walk of
// draw_walk.h, the glyphs through glyph_blit.h, the built-in characters through the
// runtime's core.
#include "fontlib/detail/text_on_surface.h"

#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include "fontlib/detail/draw_walk.h"
#include "fontlib/detail/glyph_blit.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/surface_draw.h"

namespace gridfont::detail {

// The walk runs whether or not anything can be drawn, because the pen holds the address of lines.
// Built-in fonts return early: their characters come from the runtime, not from glyph images.
void drawBytesOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                 const BitmapFont& font, std::int32_t mode, std::int32_t lineStep, std::int32_t& lines) {
    if (font.status == FontStatus::BuiltIn) {
        BuiltinPen pen{font.spacing, lineStep, &lines, x, y};
        walkText(text, TextEncoding::Bytes, pen, [&](const WalkStep& step) {
            if (isLineBreak(step.code)) return;
            const char one = static_cast<char>(step.code);
            // The mode goes through as given: a 0 is not replaced by font.drawMode here, unlike in
            // the glyph path below.
            drawBuiltinOn(surface, step.x, step.y, std::string_view(&one, 1), static_cast<std::uint32_t>(mode));
        });
        return;
    }
    GlyphBlit how;
    // With font.drawMode 2, a call's mode 0 gives 2, while a call's mode 3 stays 3.
    const bool blits = blitModeFor(mode == 0 ? font.drawMode : mode, how.mode);
    // The target, its clipping and the kernel are worked out once for the whole string.
    GlyphTarget target;
    // A refused mode short-circuits this, so target stays unprepared and ready must be tested
    // before every blit.
    const bool ready = blits && prepareGlyphs(surface, how, target);
    ByteStringPen pen{font, font.spacing, lineStep, &lines, x, y};
    GlyphBatch batch(target);
    walkText(text, TextEncoding::Bytes, pen, [&](const WalkStep& step) {
        if (step.glyph && ready) blitGlyph(batch, step.x, step.y, *step.glyph);
    });
}

void drawBytesBlendedOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                        const BitmapFont& font, std::int32_t alpha, std::int32_t lineStep, std::int32_t& lines) {
    // The blend replaces any drawing mode: font.drawMode is not consulted.
    const GlyphBlit how{BlitMode::Blend, alpha};
    GlyphTarget target;
    const bool ready = prepareGlyphs(surface, how, target);
    ByteStringPen pen{font, font.spacing, lineStep, &lines, x, y};
    walkText(text, TextEncoding::Bytes, pen, [&](const WalkStep& step) {
        if (step.glyph && ready) blitGlyph(target, step.x, step.y, *step.glyph);
    });
}

void composeBuiltinBlendedOn(const Surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                             const BitmapFont& font, std::int32_t alpha, std::int32_t lineStep, std::int32_t& lines,
                             const ScratchArea& area) {
    // Characters are first drawn onto this scratch image and blended to the surface in one go, so
    // pixels where two of them overlap take alpha once, not twice.
    OwnedImage scratch(createImage(area.width, area.height, 0, area.bytesPerPixel, ImageFillMask));
    const Surface onScratch = imageSurface(scratch.get());
    BuiltinPen pen{font.spacing, lineStep, &lines, x, y};
    walkText(text, TextEncoding::Bytes, pen, [&](const WalkStep& step) {
        // Without a scratch image the walk still goes on, drawing nothing. The line break test
        // uses the text's own code, before firstCode is taken off.
        if (isLineBreak(step.code) || !scratch) return;
        // The character drawn is the code less firstCode, as a byte.
        const char k = static_cast<char>(wrap::sub(static_cast<std::int32_t>(step.code), font.firstCode) & 0xFF);
        // Steps are in surface coordinates, the scratch starts at the area's corner: with area.x
        // 100, a step at 108 draws at 8, and the final blit adds the 100 back.
        drawBuiltinOn(onScratch, wrap::sub(step.x, area.x), wrap::sub(step.y, area.y), std::string_view(&k, 1),
                      static_cast<std::uint32_t>(font.drawMode));
    });
    if (scratch) blitGlyph(surface, area.x, area.y, scratch.get(), GlyphBlit{BlitMode::Blend, alpha});
}

}  // namespace gridfont::detail
