// From text to items: the text goes through the library's one glyph walk (decoding
// included), and every code point gets its glyph through the fallback chain.
#include "layout/detail/layout_model.h"

#include <algorithm>

#include <gridfont/charset.h>
#include <gridfont/screen.h>
#include "fontlib/detail/draw_walk.h"

namespace gridfont::layout {

namespace {

bool usable(const BitmapFont& font, const LineMetrics& m) {
    return font.status == FontStatus::Loaded && font.depth == m.screenDepth;
}

constexpr std::int32_t TabSpaces = 4;

bool builtinHas(char32_t code) { return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF); }

// The layout's pen places nothing: positions come from the lines made afterwards, and
// the walk's visitor gives every code point its glyph.
struct ResolvingPen {
    detail::WalkStep place(char32_t code) const { return detail::WalkStep{code, nullptr, 0, 0}; }
    void advance(const detail::WalkStep&) {}
};

}  // namespace

LineMetrics lineMetrics(const BitmapFont& font, const TextBox& box, std::int32_t depth) {
    LineMetrics m;
    if (font.status == FontStatus::BuiltIn) {
        m.height = BuiltinCharHeight;
        m.baseline = BuiltinBaseline;
    } else {
        m.height = font.lineHeight > 0 ? font.lineHeight : font.cellHeight;
        m.baseline = baselineOf(font);
    }
    m.step = wrap::add(m.height, box.lineSpacing);
    m.screenDepth = depth != 0 ? depth : screenInfo().depth;
    m.replacementHeight = std::max(3, m.baseline * 3 / 4);
    m.replacementWidth = std::max(3, m.replacementHeight * 2 / 3);
    return m;
}

Item resolve(char32_t code, const BitmapFont& font, const LayoutStyle& style, const LineMetrics& m) {
    Item item;
    item.code = code;
    const auto fromFont = [&](const BitmapFont& f) {
        if (!usable(f, m)) return false;
        const GlyphEntry* g = glyphForCodePoint(f, code);
        if (!g) return false;
        item.kind = ItemKind::Glyph;
        item.font = &f;
        item.glyph = g;
        item.advance = wrap::add(glyphAdvance(*g), f.spacing);
        return true;
    };
    if (fromFont(font)) return item;
    for (const BitmapFont* f : style.fallbacks)
        if (f && fromFont(*f)) return item;
    if ((style.builtinFallback || font.status == FontStatus::BuiltIn) && builtinHas(code)) {
        item.kind = ItemKind::Builtin;
        item.advance = BuiltinAdvance;
        return item;
    }
    // The main font's own replacement glyph stands where the box would: laid out, measured
    // and drawn as a glyph of that font. Fonts without one keep the box.
    if (usable(font, m) && font.replacement) {
        item.kind = ItemKind::Glyph;
        item.font = &font;
        item.glyph = font.replacement.get();
        item.advance = wrap::add(glyphAdvance(*item.glyph), font.spacing);
        item.replacement = true;
        return item;
    }
    item.kind = ItemKind::Box;
    item.advance = wrap::add(m.replacementWidth, 2);
    return item;
}

std::vector<Item> shapeText(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                            const LineMetrics& m) {
    std::vector<Item> items;
    items.reserve(text.size());
    const auto encoding =
        style.encoding == LayoutEncoding::Bytes ? detail::TextEncoding::Bytes : detail::TextEncoding::Utf8;
    ResolvingPen pen;
    bool afterCr = false;
    detail::walkText(text, encoding, pen, [&](const detail::WalkStep& step) {
        const char32_t c = step.code;
        const bool lf = c == 10, cr = c == 13;
        if (lf && afterCr) {  // CR LF is one break
            afterCr = false;
            return;
        }
        afterCr = cr;
        Item item;
        item.code = c;
        if (lf || cr) {
            item.kind = ItemKind::Break;
        } else if (c == 9) {  // a tab: the width of four spaces, a break opportunity
            item = resolve(U' ', font, style, m);
            item.code = c;
            item.kind = ItemKind::Space;
            item.glyph = nullptr;  // nothing drawn
            item.advance = wrap::mul(item.advance, TabSpaces);
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            item.kind = ItemKind::Invisible;
        } else {
            item = resolve(c, font, style, m);
            if (c == 0x20) {
                item.kind = ItemKind::Space;
                // A space the font lacks takes the replacement's room but shows nothing, as
                // it shows no box.
                if (item.replacement) item.glyph = nullptr;
            }
            // No pair names a code point the font lacks: none is looked up for one.
            if (style.kerning && !items.empty() && item.font && items.back().font == item.font &&
                !item.replacement && !items.back().replacement)
                item.kern = kerningBetween(*item.font, items.back().code, c);
        }
        items.push_back(item);
    });
    return items;
}

}  // namespace gridfont::layout
