/// \file
/// Text layout: a UTF-8 (or byte-string) text drawn and measured inside a TextBox, with
/// word wrap, per-line alignment, vertical alignment, kerning, fallback fonts and an
/// ellipsis. It sits beside drawText and the other byte-string calls, which it does not
/// change, and shares their glyph walk and glyph blit.
///
/// How a call goes: the text is decoded (UTF-8; a malformed part shows U+FFFD), every
/// character is given a glyph (the font, then style.fallbacks in order, then the built-in
/// 8x16 characters, then the font's replacement glyph (BitmapFont::replacement) when it
/// has one, else a hollow replacement box: never nothing), pens advance by each
/// glyph's advance plus the font's spacing plus kerning (a tab is four spaces wide; other
/// control characters take no room), lines break at LF (CR LF and a lone CR count once) and, when wrapping, at the last space that fits or inside a word longer
/// than the box; lines are aligned one by one and the block as a whole; then the glyphs
/// are drawn (drawLayout) or their rectangles added up (measureLayout) by the same code.
///
/// Units: pixels; positions are relative to the box's top-left corner, like drawText's.
/// Lines are the font's lineHeight (its cellHeight when 0) plus the box's lineSpacing apart;
/// glyphs of every font in a line share the first font's baseline (its cellHeight when 0).
///
/// Fields of TextBox used: x, y, width, height, lineSpacing, clip (-1: drawing is clipped
/// to the box, exactly width by height pixels), buffered / hasBuffer / buffer (draw into
/// the box's buffer, created on first use the box's size at the screen depth, filled with
/// 0, or with the mask colour for Trans mode and blended drawing). linesDrawn is set to the
/// number of lines drawn. initialised and alignment are not used: the style aligns.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <gridfont/records.h>

namespace gridfont {

/// Horizontal alignment of every line inside the box's width. Justify stretches the gaps
/// between words of every line that wrapped, so that it fills the width; a paragraph's
/// last line, and a line without a gap, is set left. Trailing spaces never count.
enum class LineAlign : std::int32_t {
    Left,    ///< from the box's left edge
    Centre,  ///< centred: x = width / 2 - line width / 2, each half truncated
    Right,   ///< ending at the box's right edge
    Justify  ///< wrapped lines stretched to the box's width
};

/// Vertical alignment of the whole block of lines inside the box's height.
enum class BlockAlign : std::int32_t {
    Top,     ///< the first line at the box's top edge
    Middle,  ///< centred: y = height / 2 - block height / 2, each half truncated
    Bottom   ///< the last line ending at the box's bottom edge
};

/// What happens to lines past the box's height (and, without wrapping, past its width).
/// Clip: they are laid out as usual and the box's clipping cuts them. Ellipsis: only the
/// lines that fit whole are kept, and the last kept line (or, without wrapping, a line too
/// wide) ends with U+2026, or "..." when no font of the chain has it, cut so it fits.
enum class Overflow : std::int32_t {
    Clip,     ///< every line laid out; the box's clipping cuts what lies outside
    Ellipsis  ///< only whole lines kept, the last ending with an ellipsis
};

/// How the text's bytes are read. Utf8: UTF-8, U+FFFD for malformed parts, overlong
/// forms, surrogates and values past U+10FFFF. Bytes: every byte is the code point of the
/// same number (0-255), as the byte-string calls read them.
enum class LayoutEncoding : std::int32_t {
    Utf8,  ///< UTF-8, U+FFFD for every malformed part
    Bytes  ///< one byte, one code point 0-255
};

/// How drawLayout and measureLayout lay a text out and draw it. The defaults: left-aligned
/// lines from the top, wrapped, kerned, UTF-8, each font's own mode, the built-in
/// characters as the last fallback before the replacement box.
struct LayoutStyle {
    LineAlign lineAlign = LineAlign::Left;           ///< alignment of every line across the box
    BlockAlign blockAlign = BlockAlign::Top;         ///< alignment of the block of lines down the box
    Overflow overflow = Overflow::Clip;              ///< what happens to text past the box
    LayoutEncoding encoding = LayoutEncoding::Utf8;  ///< how the text's bytes are read
    bool wrap = true;     ///< break lines at the box's width
    bool kerning = true;  ///< apply the fonts' kerning pairs
    /// Drawing mode: 0 uses each font's drawMode, 1 Trans, 2 PSet, 3 Alpha (other values
    /// draw no glyph images; the layout and its result are the same). Not used when
    /// blended.
    std::int32_t mode = 0;
    /// Draws every glyph with BlitMode Blend and the constant translucency alpha, as
    /// drawTextBlended does (mask-colour pixels skipped).
    bool blended = false;
    std::int32_t alpha = 255;  ///< translucency for blended, clamped to 1-255
    /// Fonts tried, in order, for a code point the font lacks (not owned; fonts that
    /// are not Loaded, or not of the screen's depth, are skipped). Then the built-in
    /// characters (U+0020-U+007E and U+00A0-U+00FF) when builtinFallback, then the
    /// font's replacement glyph, or the replacement box when it has none (the
    /// replacement glyph is laid out, measured and drawn as a glyph of the font, without
    /// kerning; a space drawn with it shows nothing). Kerning applies between two glyphs
    /// of the same font only.
    std::vector<const BitmapFont*> fallbacks;
    /// Whether the built-in 8x16 characters stand in for code points no font has; false
    /// shows those as replacement boxes.
    bool builtinFallback = true;
    /// Colour of built-in characters and of the replacement box (0xRRGGBB, a palette
    /// index at 8 bits, where a value past 255, like the default, gives 15), and of
    /// everything when the font itself is the built-in font.
    std::uint32_t builtinColour = 0xFFFFFF;
};

/// A rectangle relative to the box's top-left corner; empty when width or height is 0.
struct TextRect {
    std::int32_t x = 0;       ///< left edge, pixels right of the box's left edge (may be negative)
    std::int32_t y = 0;       ///< top edge, pixels below the box's top edge (may be negative)
    std::int32_t width = 0;   ///< pixels across
    std::int32_t height = 0;  ///< pixels down
};

/// What a layout covers: its rectangle, its line count, whether an ellipsis cut it.
struct LayoutResult {
    /// The smallest rectangle holding every pixel of every glyph image placed (glyph
    /// images, built-in characters as their 8x16 cells, replacement boxes), before
    /// clipping: drawing covers exactly this rectangle's glyphs, cut by the box when it
    /// clips. Empty for a text with no glyph images.
    TextRect bounds;
    std::int32_t lines = 0;  ///< lines laid out (kept, with Ellipsis)
    bool truncated = false;  ///< Ellipsis dropped lines or shortened a line
};

/// Lays the text out in the box and draws it (screen, or the box's buffer when buffered).
/// A font whose status is Empty, or a Loaded font of another depth than the screen's,
/// draws nothing and returns an empty result with lines 0 (linesDrawn is not changed).
/// A font whose load failed (any other status but BuiltIn) gives no glyphs: its text is
/// drawn by the fallbacks, the built-in characters and replacement boxes.
/// A box of width 0 or less wraps one character per line; a box of height 0 or less
/// keeps no line with Ellipsis. The clipping view in force before the call is put back.
/// If memory runs out, nothing more is drawn, the view is put back, linesDrawn becomes 0
/// and the result is empty with lines 0 and truncated true; nothing is thrown.
LayoutResult drawLayout(std::string_view text, const BitmapFont& font, TextBox& box,
                        const LayoutStyle& style = {}) noexcept;

/// Exactly the layout drawLayout makes, without drawing; the box is not changed.
/// If memory runs out, the result is empty with lines 0 and truncated true.
LayoutResult measureLayout(std::string_view text, const BitmapFont& font, const TextBox& box,
                           const LayoutStyle& style = {}) noexcept;

/// The code points of the text (decoded as style.encoding says; each listed once, in
/// ascending order) that neither the font nor any of style.fallbacks has a glyph for:
/// those drawLayout shows with the built-in characters, the font's replacement glyph or
/// the replacement box. Line breaks and other control characters are never listed.
/// If memory runs out, the code points found so far (in the same order, each once); the
/// overload with `complete` tells such a list from a whole one. Nothing is thrown.
std::vector<char32_t> missingCodePoints(std::string_view text, const BitmapFont& font,
                                        const LayoutStyle& style = {}) noexcept;
/// The same, and complete says whether the list is whole: false when memory ran out
/// before the text was looked through (the list then holds what was found so far).
std::vector<char32_t> missingCodePoints(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                                        bool& complete) noexcept;

/// The same for every code point first..last (inclusive; last is held to U+10FFFF).
/// If memory runs out, the code points found so far (the lowest of the range).
std::vector<char32_t> missingCodePoints(char32_t first, char32_t last, const BitmapFont& font,
                                        const LayoutStyle& style = {}) noexcept;
/// The same, and complete says whether the list is whole (false: memory ran out).
std::vector<char32_t> missingCodePoints(char32_t first, char32_t last, const BitmapFont& font,
                                        const LayoutStyle& style, bool& complete) noexcept;

}  // namespace gridfont
