// What a layout is made of, between decoding and drawing: items (one per character, with
// its glyph source and advance), lines of items with their place, and the one function
// that places every glyph of a laid-out text, which drawing and measuring both call.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <gridfont/layout.h>
#include <gridfont/records.h>

namespace gridfont::layout {

// Built-in characters: 8 wide, 16 high, baseline below row 12.
inline constexpr std::int32_t BuiltinAdvance = 8;
inline constexpr std::int32_t BuiltinBaseline = 13;

enum class ItemKind : std::uint8_t {
    Glyph,      // a glyph image of `font`
    Builtin,    // a built-in 8x16 character
    Box,        // the replacement box
    Space,      // U+0020: a break opportunity; advance from its glyph (or 8 / the box)
    Break,      // a line break (LF, CR LF, lone CR)
    Invisible,  // other control characters: no width, nothing drawn
};

struct Item {
    char32_t code = 0;
    ItemKind kind = ItemKind::Invisible;
    const BitmapFont* font = nullptr;  // Glyph, and Space drawn from a glyph
    const GlyphEntry* glyph = nullptr;
    std::int32_t advance = 0;  // pen step after the item, the font's spacing included
    std::int32_t kern = 0;     // pen step before the item, from the pair with the previous
    // A Glyph item drawn with the main font's replacement glyph, in place of the box: the
    // code point is still missing (missingCodePoints lists it) and takes no kerning.
    bool replacement = false;
};

struct Line {
    std::vector<Item> items;
    std::int32_t width = 0;  // pen width without trailing spaces
    std::int32_t x = 0;      // start, relative to the box
    std::int32_t y = 0;      // top, relative to the box
    std::int32_t gapExtra = 0;      // justify: pixels added at every gap...
    std::int32_t gapRemainder = 0;  // ...and one more at the first gapRemainder gaps
};

// The metrics every line uses, from the font (the built-in font: 16 and 13).
struct LineMetrics {
    std::int32_t height = 0;    // line height
    std::int32_t step = 0;      // height + the box's lineSpacing
    std::int32_t baseline = 0;  // from a line's top
    std::int32_t replacementWidth = 0;
    std::int32_t replacementHeight = 0;
    std::int32_t screenDepth = 0;  // fonts of another depth cannot be drawn: skipped
};

struct Laid {
    LineMetrics metrics;
    std::vector<Line> lines;
    bool truncated = false;
};

// depth: the depth a font must have to give glyphs; 0 takes the screen's.
LineMetrics lineMetrics(const BitmapFont& font, const TextBox& box, std::int32_t depth = 0);

// The glyph source of one code point through the chain (kind Glyph/Builtin/Box). Only
// Loaded fonts of the screen's depth give glyphs; a built-in main font draws every code
// point the built-in characters have. Where the chain ends in the box, a main font with a
// replacement glyph gives that glyph instead (kind Glyph, `replacement` set).
Item resolve(char32_t code, const BitmapFont& font, const LayoutStyle& style, const LineMetrics& m);

// Decodes the text and resolves every character (the shared glyph walk).
std::vector<Item> shapeText(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                            const LineMetrics& m);

// Breaks, cuts (Ellipsis) and aligns the lines inside the box.
Laid layOut(std::string_view text, const BitmapFont& font, const TextBox& box, const LayoutStyle& style,
           std::int32_t depth = 0);

// One placed glyph: the item and its image's top-left corner relative to the box.
struct Placed {
    const Item* item;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;   // of what is drawn: the glyph image, 8x16, or the box
    std::int32_t height;
};

// Calls visit(Placed) for every item that draws something, in order.
template <typename Visit>
void placeGlyphs(const Laid& laid, Visit&& visit);

// What drawLayout and measureLayout return for a laid-out text (layout.cpp).
LayoutResult resultOf(const Laid& laid);

}  // namespace gridfont::layout

#include "layout/detail/place_glyphs.h"
