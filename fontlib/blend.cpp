// drawTextBlended. Glyph fonts blend glyph by glyph; the built-in font is composed in a
// temporary image the size of the box and blended in one blit, so overlapping strokes
// are not mixed twice.
#include <gridfont/blend.h>

#include <algorithm>

#include <gridfont/draw.h>
#include <gridfont/screen.h>
#include "fontlib/detail/draw_walk.h"
#include "fontlib/detail/text_on_surface.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/guarded.h"

namespace gridfont {

namespace {

// The 32-bit mask colour given as a colour: magenta at 16 bits, index 255 at 8.
constexpr std::uint32_t BlendBufferFill = 0xFFFF00FF;

void drawTextBlendedUnguarded(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                              std::int32_t alpha, TextBox& box) {
    const auto prepared =
        detail::prepareDrawing(x, y, text, font, box, detail::BufferFill{BlendBufferFill, 0});
    if (!prepared) return;
    alpha = std::clamp(alpha, 1, 255);
    const detail::DrawPlace place = *prepared;
    const detail::Surface surface = detail::placeSurface(place);
    const std::int32_t lineStep = wrap::add(font.cellHeight, box.lineSpacing);

    if (font.status == FontStatus::BuiltIn) {
        // The scratch image is the box's size at the screen's depth, placed where the text starts.
        const detail::ScratchArea area{place.x, place.y, box.width, box.height, screenInfo().bytesPerPixel};
        detail::composeBuiltinBlendedOn(surface, place.x, place.y, text, font, alpha, lineStep, box.linesDrawn, area);
    } else {
        detail::drawBytesBlendedOn(surface, place.x, place.y, text, font, alpha, lineStep, box.linesDrawn);
    }
    detail::finishDrawing(box, 1);
}

}  // namespace

void drawTextBlended(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                     std::int32_t alpha, TextBox& box) noexcept {
    detail::guarded([&] { detail::abandonDrawing(box); },
                    [&] { drawTextBlendedUnguarded(x, y, text, font, alpha, box); });
}

}  // namespace gridfont
