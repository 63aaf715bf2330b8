// drawTextBlended. Glyph fonts blend glyph by glyph; the built-in font is composed in a
// temporary image the size of the box and blended in one blit, so overlapping strokes
// are not mixed twice.
#include <gridfont/blend.h>

#include <algorithm>

#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include <gridfont/draw.h>
#include "fontlib/detail/draw_walk.h"
#include "fontlib/detail/glyph_blit.h"

namespace gridfont {

namespace {

// The 32-bit mask colour given as a colour: magenta at 16 bits, index 255 at 8.
constexpr std::uint32_t BlendBufferFill = 0xFFFF00FF;

void composeBuiltin(const detail::DrawPlace& place, std::string_view text, const BitmapFont& font,
                    std::int32_t alpha, TextBox& box) {
    const std::int32_t x0 = place.x, y0 = place.y;
    OwnedImage scratch(imageCreate(box.width, box.height, 0, 0, ImageFillMask));
    detail::BuiltinPen pen = detail::builtinPen(place, font, box);
    detail::walkText(text, detail::TextEncoding::Bytes, pen, [&](const detail::WalkStep& step) {
        if (detail::isLineBreak(step.code) || !scratch) return;
        // The character drawn is the code less firstCode, as a byte.
        const char k = static_cast<char>(wrap::sub(static_cast<std::int32_t>(step.code), font.firstCode) & 0xFF);
        drawBuiltinText(scratch.get(), wrap::sub(step.x, x0), wrap::sub(step.y, y0),
                        std::string_view(&k, 1), static_cast<std::uint32_t>(font.drawMode));
    });
    if (scratch && place.drawable)
        detail::blitGlyph(place.target, x0, y0, scratch.get(), detail::GlyphBlit{BlitMode::Blend, alpha});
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
        const detail::DrawPlace place = *prepared;
        const detail::GlyphBlit how{BlitMode::Blend, alpha};
        detail::ByteStringPen pen = detail::glyphPen(place, font, box);
        detail::walkText(text, detail::TextEncoding::Bytes, pen, [&](const detail::WalkStep& step) {
            if (step.glyph && place.drawable)
                detail::blitGlyph(place.target, step.x, step.y, step.glyph->image.get(), how);
        });
    }
    detail::finishDrawing(box, 1);
}

}  // namespace gridfont
