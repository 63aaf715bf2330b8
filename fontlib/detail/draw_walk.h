#pragma once
// The parts shared by drawText and drawTextBlended: preparing a call and finishing it,
// and the walk over a string with a glyph font. Internal to the library.
#include <cstdint>
#include <optional>
#include <string_view>

#include <gridfont/image.h>
#include <gridfont/records.h>
#include "fontlib/detail/wrapping.h"

namespace gridfont::detail {

// How a buffered box's buffer is filled when a drawing call has to create it.
struct BufferFill {
    std::uint32_t colour = 0;
    std::uint32_t flags = 0;
};

// Where a prepared call draws: the absolute (or buffer-relative) start, and the target.
struct DrawPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    ImageBuffer* target = nullptr;  // null: the screen
    bool drawable = true;           // false: a buffered box whose buffer cannot exist
};

// Steps common to every drawing call; nothing when the call must not draw or count.
std::optional<DrawPlace> prepareDrawing(std::int32_t x, std::int32_t y, std::string_view text,
                                        const BitmapFont& font, TextBox& box, BufferFill fill);

// Resets the view when the box clips, and adds the call's closing line count.
void finishDrawing(TextBox& box, std::int32_t extraLines);

inline bool isLineBreak(unsigned char c) { return c == 10 || c == 13; }

// The glyph walk: blit(place, glyph) for every character that has one, line breaks, and
// the advance of characters without a glyph (the last glyph's width plus spacing).
template <typename Blit>
void walkGlyphs(DrawPlace place, std::string_view text, const BitmapFont& font, TextBox& box,
                Blit&& blit) {
    std::int32_t lastWidth = 0;
    const std::int32_t lineStep = wrap::add(font.cellHeight, box.lineSpacing);
    for (unsigned char c : text) {
        if (const GlyphEntry* glyph = glyphFor(font, c)) {
            lastWidth = glyph->width;
            if (place.drawable) blit(place, *glyph);
        }
        if (isLineBreak(c)) {
            place.y = wrap::add(place.y, lineStep);
            box.linesDrawn = wrap::add(box.linesDrawn, 1);
        }
        place.x = wrap::add(place.x, wrap::add(lastWidth, font.spacing));
    }
}

}  // namespace gridfont::detail
