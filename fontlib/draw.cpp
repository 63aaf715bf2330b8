// drawText, measuring, boxes and their buffers; the preparation every drawing call shares.
#include <gridfont/draw.h>

#include <gridfont/charset.h>
#include <gridfont/screen.h>
#include "fontlib/detail/draw_walk.h"
#include "fontlib/detail/text_on_surface.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/guarded.h"
#include "runtime/detail/screen_surface.h"

namespace gridfont {

namespace detail {

namespace {

// Alignment: each half is truncated before the subtraction (101 / 2 - 11 / 2 = 45).
std::int32_t aligned(std::int32_t flags, std::int32_t first, std::int32_t second,
                     std::int32_t given, std::int32_t boxSize, std::int32_t textSize) {
    // With neither flag set, the caller's coordinate stands.
    std::int32_t v = given;
    if (flags & first) v = 0;
    // Text larger than the box gives a negative start: a box of 100 and a text of 130 give -30.
    if (flags & second) v = wrap::sub(boxSize, textSize);
    if ((flags & first) && (flags & second)) v = wrap::sub(boxSize / 2, textSize / 2);
    return v;
}

}  // namespace

// Returns nullopt before the view is touched, so a caller that gets nothing back must not call
// finishDrawing. An Empty font leaves the box wholly untouched; a depth mismatch may still
// initialise it, but keeps the previous linesDrawn.
std::optional<DrawPlace> prepareDrawing(std::int32_t x, std::int32_t y, std::string_view text,
                                        const BitmapFont& font, TextBox& box, BufferFill fill) {
    if (font.status == FontStatus::Empty) return std::nullopt;
    if (box.initialised == 0) initTextBox(box, defaultFont);
    const ScreenInfo screen = screenInfo();
    // Only Loaded fonts are held to the screen's depth.
    if (font.status == FontStatus::Loaded && font.depth != screen.depth) return std::nullopt;
    box.linesDrawn = 0;

    // Read after initTextBox, which may just have set them.
    const std::int32_t w = box.width, h = box.height;
    // An aligned axis ignores the caller's coordinate and is worked out from the box's size alone;
    // the box's position comes in later, and only when drawing unbuffered.
    if (box.alignment & (AlignLeft | AlignRight))
        x = aligned(box.alignment, AlignLeft, AlignRight, x, w,
                    measureTextWidth(text, font, font.spacing));
    if (box.alignment & (AlignTop | AlignBottom))
        y = aligned(box.alignment, AlignTop, AlignBottom, y, h, measureTextHeight(text, font));

    DrawPlace place;
    if (box.buffered == 0) {
        place.x = wrap::add(x, box.x);
        place.y = wrap::add(y, box.y);
        if (box.clip == -1)
            setView(box.x, box.y, wrap::add(box.x, w), wrap::add(box.y, h));
    } else {
        // Buffer coordinates count from the box's own corner, so box.x and box.y are left out.
        place.x = x;
        place.y = y;
        // The buffer is the only record of an image: a box that claims one without it
        // gets a fresh one rather than drawing through nothing.
        if (box.hasBuffer == 0 || !box.buffer) {
            // The fill applies only to a buffer made here; an existing one keeps its pixels and
            // size. If imageCreate gives null, the place is not drawable.
            box.buffer.reset(imageCreate(w, h, fill.colour, 0, fill.flags));
            box.hasBuffer = box.buffer ? 1 : 0;
        }
        // The box keeps ownership; this pointer dies with the next reset of box.buffer.
        place.target = box.buffer.get();
        place.drawable = place.target != nullptr;
    }
    return place;
}

Surface placeSurface(const DrawPlace& place) {
    // Must come before the null test: a null target means the screen, so a box whose buffer could
    // not be made would otherwise draw there.
    if (!place.drawable) return Surface{};
    if (place.target == nullptr) return screenSurface();
    return imageSurface(place.target, screenCompactBytesPerPixel());
}

// Sets the view to the whole screen, not to whatever it was before the call.
void finishDrawing(TextBox& box, std::int32_t extraLines) {
    if (box.clip == -1) {
        const ScreenInfo screen = screenInfo();
        setView(0, 0, screen.width, screen.height);
    }
    // The walk has already counted the line breaks: two breaks end at 3 with a glyph font and at 4
    // with the built-in one.
    box.linesDrawn = wrap::add(box.linesDrawn, extraLines);
}

// As finishDrawing, but linesDrawn stays as far as the walk got.
void abandonDrawing(TextBox& box) noexcept {
    if (box.clip == -1) {
        const ScreenInfo screen = screenInfo();
        setView(0, 0, screen.width, screen.height);
    }
}

}  // namespace detail

namespace {

void drawTextUnguarded(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                       std::int32_t mode, TextBox& box) {
    // A buffer made for a Trans call starts as mask colour, so what is not drawn stays
    // transparent when the caller blits the buffer the same way.
    const detail::BufferFill fill{0, mode == modeNumber(FontDrawMode::Trans) ? ImageFillMask : 0u};
    const auto prepared = detail::prepareDrawing(x, y, text, font, box, fill);
    if (!prepared) return;
    const detail::DrawPlace place = *prepared;
    detail::drawBytesOn(detail::placeSurface(place), place.x, place.y, text, font, mode,
                        wrap::add(font.cellHeight, box.lineSpacing), box.linesDrawn);
    detail::finishDrawing(box, font.status == FontStatus::BuiltIn ? 2 : 1);
}

}  // namespace

void drawText(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
              std::int32_t mode, TextBox& box) noexcept {
    detail::guarded([&] { detail::abandonDrawing(box); }, [&] { drawTextUnguarded(x, y, text, font, mode, box); });
}

void drawTextAlpha(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                   TextBox& box) noexcept {
    drawText(x, y, text, font, modeNumber(FontDrawMode::Alpha), box);
}

// The width is where a pen started at 0 ends after the walk. Each byte is one character, so a
// two-byte UTF-8 letter is measured as two.
std::int32_t measureTextWidth(std::string_view text, const BitmapFont& font, std::int32_t spacing) {
    const auto ignore = [](const detail::WalkStep&) {};
    if (font.status == FontStatus::BuiltIn) {
        detail::BuiltinPen pen{spacing, 0};
        detail::walkText(text, detail::TextEncoding::Bytes, pen, ignore);
        return pen.x;
    }
    detail::ByteStringPen pen{font, spacing, 0};
    detail::walkText(text, detail::TextEncoding::Bytes, pen, ignore);
    return pen.x;
}

// For glyph fonts this is the tallest glyph met, not a sum over lines: heights 7, 12 and 9 give
// 12, and text without glyphs gives 0.
std::int32_t measureTextHeight(std::string_view text, const BitmapFont& font) {
    if (font.status == FontStatus::BuiltIn) return text.empty() ? 0 : BuiltinCharHeight;
    std::int32_t height = 0;
    detail::ByteStringPen pen{font, 0, 0};
    detail::walkText(text, detail::TextEncoding::Bytes, pen, [&](const detail::WalkStep& step) {
        if (step.glyph && step.glyph->height > height) height = step.glyph->height;
    });
    return height;
}

// Stores the font's address, so the font must outlive its use through the box. The buffer fields
// and linesDrawn are not reset.
void initTextBox(TextBox& box, BitmapFont& font) {
    const ScreenInfo screen = screenInfo();
    box.x = 0;
    box.y = 0;
    box.width = screen.width;
    box.height = screen.height;
    box.savedCursorX = 0;
    box.savedCursorY = 0;
    box.lineSpacing = 0;
    box.font = &font;
    box.alignment = 0;
    box.clip = -1;
    box.initialised = 1;
}

// Leaves box.width, box.height and box.buffered alone, so alignment still follows the box's size,
// not the buffer's.
void createBoxBuffer(TextBox& box, std::int32_t width, std::int32_t height, std::uint32_t colour,
                     std::int32_t depth) {
    // A buffer the box already holds is released first: dropping it would leak it.
    box.buffer.reset(imageCreate(width, height, colour, depth));
    box.hasBuffer = box.buffer ? 1 : 0;
}

// box.buffered is unchanged, so a box still set to buffer gets a new image at its next drawing.
void freeBoxBuffer(TextBox& box) {
    box.buffer.reset();
    box.hasBuffer = 0;
}

}  // namespace gridfont
