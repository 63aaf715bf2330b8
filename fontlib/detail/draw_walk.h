#pragma once
// The glyph walk shared by every text call, and the steps common to the byte-string
// drawing calls (preparing a call and finishing it). Internal to the library.
//
// A walk decodes the text (text_decoding.h), asks a pen where each character goes and
// which glyph it has, hands that step to a visitor (which draws or measures), then lets
// the pen advance. The pens differ only in how the pen moves:
//   ByteStringPen   drawText/drawTextBlended/measuring with a glyph font: a character
//                   without a glyph advances by the last glyph's width; CR and LF move
//                   down a line without going back to the line's start
//   BuiltinPen      the same calls with the built-in font: every character advances 8
//   (layout layer)  its own pen: advances, kerning and fallback fonts
#include <cstdint>
#include <optional>
#include <string_view>

#include <gridfont/charset.h>
#include <gridfont/image.h>
#include <gridfont/records.h>
#include "fontlib/detail/text_decoding.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/surface.h"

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
// A drawing call that ran out of memory: the view goes back as finishDrawing puts it back;
// linesDrawn keeps what the walk counted.
void abandonDrawing(TextBox& box) noexcept;

// What a prepared call draws on: the box's buffer, or the work page clipped to the view
// prepareDrawing set; a surface that draws nothing when the place is not drawable.
Surface placeSurface(const DrawPlace& place);

inline bool isLineBreak(char32_t c) { return c == 10 || c == 13; }

// One character of a walk: its code, its glyph (null: none), and the pen position.
struct WalkStep {
    char32_t code = 0;
    const GlyphEntry* glyph = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The walk. Pen: WalkStep place(char32_t) and void advance(const WalkStep&).
template <typename Pen, typename Visit>
void walkText(std::string_view text, TextEncoding encoding, Pen& pen, Visit&& visit) {
    for (std::size_t pos = 0; pos < text.size();) {
        const WalkStep step = pen.place(decodeNext(text, pos, encoding));
        visit(step);
        pen.advance(step);
    }
}

// The pen of the byte-string calls with a glyph font. lines (may be null) counts breaks.
struct ByteStringPen {
    const BitmapFont& font;
    std::int32_t spacing;
    std::int32_t lineStep;
    std::int32_t* lines = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t lastWidth = 0;

    WalkStep place(char32_t code) {
        const GlyphEntry* glyph = glyphForCodePoint(font, code);
        if (glyph) lastWidth = glyph->width;
        return WalkStep{code, glyph, x, y};
    }
    void advance(const WalkStep& step) {
        if (isLineBreak(step.code)) {
            y = wrap::add(y, lineStep);
            if (lines) *lines = wrap::add(*lines, 1);
        }
        x = wrap::add(x, wrap::add(lastWidth, spacing));
    }
};

// The pen of the byte-string calls with the built-in font.
struct BuiltinPen {
    std::int32_t spacing;
    std::int32_t lineStep;
    std::int32_t* lines = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;

    WalkStep place(char32_t code) const { return WalkStep{code, nullptr, x, y}; }
    void advance(const WalkStep& step) {
        if (isLineBreak(step.code)) {
            y = wrap::add(y, lineStep);
            if (lines) *lines = wrap::add(*lines, 1);
        }
        x = wrap::add(x, wrap::add(spacing, BuiltinCharWidth));
    }
};

// A drawing call's pens, starting at its place and counting lines into its box.
inline ByteStringPen glyphPen(const DrawPlace& place, const BitmapFont& font, TextBox& box) {
    return ByteStringPen{font, font.spacing, wrap::add(font.cellHeight, box.lineSpacing),
                         &box.linesDrawn, place.x, place.y};
}
inline BuiltinPen builtinPen(const DrawPlace& place, const BitmapFont& font, TextBox& box) {
    return BuiltinPen{font.spacing, wrap::add(font.cellHeight, box.lineSpacing), &box.linesDrawn,
                      place.x, place.y};
}

}  // namespace gridfont::detail
