// drawTextBlended. Glyph fonts blend glyph by glyph; the built-in font is composed in a
// temporary image the size of the box and blended in one blit, so overlapping strokes
// are not mixed twice.
#include <gridfont/blend.h>

#include <algorithm>

#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include <gridfont/draw.h>
#include "fontlib/detail/draw_walk.h"
#include "fontlib/detail/glyph_draw.h"

namespace gridfont {

namespace {

// The 32-bit mask colour given as a colour: magenta at 16 bits, index 255 at 8.
constexpr std::uint32_t BlendBufferFill = 0xFFFF00FF;

void composeBuiltin(detail::DrawPlace place, std::string_view text, const BitmapFont& font,
                    std::int32_t alpha, TextBox& box) {
    const std::int32_t x0 = place.x, y0 = place.y;
    OwnedImage scratch(imageCreate(box.width, box.height, 0, 0, ImageFillMask));
    const std::int32_t lineStep = wrap::add(font.cellHeight, box.lineSpacing);
    const std::int32_t advance = wrap::add(font.spacing, BuiltinCharWidth);
    for (unsigned char c : text) {
        if (detail::isLineBreak(c)) {
            place.y = wrap::add(place.y, lineStep);
            box.linesDrawn = wrap::add(box.linesDrawn, 1);
        } else if (scratch) {
            // The character drawn is the code less firstCode, as a byte.
            const char k = static_cast<char>(wrap::sub(c, font.firstCode) & 0xFF);
            drawBuiltinText(scratch.get(), wrap::sub(place.x, x0), wrap::sub(place.y, y0),
                            std::string_view(&k, 1), static_cast<std::uint32_t>(font.drawMode));
        }
        place.x = wrap::add(place.x, advance);
    }
    if (scratch && place.drawable) putImage(place.target, x0, y0, scratch.get(), BlitMode::Blend, alpha);
}

}  // namespace

void drawTextBlended(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                     std::int32_t alpha, TextBox& box) {
    const auto prepared =
        detail::prepareDrawing(x, y, text, font, box, detail::BufferFill{BlendBufferFill, 0});
    if (!prepared) return;
    alpha = std::clamp(alpha, 1, 255);

    if (font.status == FontStatus::BuiltIn) {
        composeBuiltin(*prepared, text, font, alpha, box);
    } else {
        detail::GlyphTarget target;
        const bool ready = detail::prepareGlyphTarget(prepared->target, BlitMode::Blend, alpha, target);
        detail::walkGlyphs(*prepared, text, font, box,
                           [&](const detail::DrawPlace& at, const GlyphEntry& glyph) {
                               if (ready) detail::drawGlyph(target, at.x, at.y, glyph);
                           });
    }
    detail::finishDrawing(box, 1);
}

}  // namespace gridfont
