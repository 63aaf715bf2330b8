// The text layout layer on the headless runtime: wrapping, alignment, kerning, ellipsis,
// fallback, coverage and bad input, with fonts of solid blocks (a pixel tells which glyph
// is there), and a property test that measuring gives exactly what drawing covers.
#include <gtest/gtest.h>

#include <random>

#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::drawnArea;
using testing::GlyphSpec;
using testing::makeFont;
using testing::screenPixel;

constexpr std::uint32_t Background = 0xFF000000;  // what clearScreen leaves at 32 bits

// A font of `codes`, every glyph w x h in its own colour 0xFF000001 + index; a space
// (when listed) is drawn as an empty 0x0 glyph with advance w.
BitmapFont blockFont(const std::u32string& codes, std::int32_t w, std::int32_t h) {
    std::vector<GlyphSpec> specs;
    for (std::size_t i = 0; i < codes.size(); ++i)
        specs.push_back(GlyphSpec{w, h, 0xFF000001u + static_cast<std::uint32_t>(i)});
    BitmapFont font = makeFont(0, specs);
    font.codePoints.assign(codes.begin(), codes.end());
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == U' ') {
            font.glyphs[i] = GlyphEntry{};  // no image: nothing drawn
            font.glyphs[i].advance = w;
        }
    font.cellHeight = h;
    return font;
}

const std::u32string Letters = U" .ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\u00E9\u2026";

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
        clearScreen();
        box.x = 100;
        box.y = 50;
        box.width = 60;
        box.height = 100;
        box.clip = 0;
    }
    TextBox box;
};

// Lines as (x, y, width) relative to the box, from the drawn pixels of each row of lines.
struct LineSpan {
    std::int32_t x, width;
};
std::vector<LineSpan> drawnLines(const TextBox& box, std::int32_t lineStep, std::int32_t lines) {
    std::vector<LineSpan> out;
    for (std::int32_t k = 0; k < lines; ++k) {
        std::int32_t x1 = 10000, x2 = -1;
        for (std::int32_t x = 0; x < 800; ++x)
            if (screenPixel(x, box.y + k * lineStep + 1) != Background) x1 = std::min(x1, x), x2 = std::max(x2, x);
        out.push_back(x2 < 0 ? LineSpan{0, 0} : LineSpan{x1 - box.x, x2 - x1 + 1});
    }
    return out;
}

TEST_F(LayoutTest, WrapsAtSpacesBreaksLongWordsKeepsNewlinesAndAligns) {
    const BitmapFont font = blockFont(Letters, 5, 8);  // 5 px per letter, 12 letters fit in 60
    const struct {
        const char* what;
        const char* text;
        LineAlign align;
        std::vector<LineSpan> lines;
    } cases[] = {
        {"left: two words per line", "AAAA BBBB CCCC", LineAlign::Left, {{0, 45}, {0, 20}}},
        {"trailing spaces do not count", "AAAA   \nBB", LineAlign::Right, {{40, 20}, {50, 10}}},
        {"centre", "AAAA BBBB CCCC", LineAlign::Centre, {{30 - 22, 45}, {20, 20}}},
        {"right", "AAAA BBBB CCCC", LineAlign::Right, {{15, 45}, {40, 20}}},
        {"justify stretches wrapped lines only", "AAAA BBBB CCCC", LineAlign::Justify, {{0, 60}, {0, 20}}},
        {"a word longer than the line", "ABCDEFGHIJKLMNOP", LineAlign::Left, {{0, 60}, {0, 20}}},
        {"a newline returns to the left edge", "AB\nCD", LineAlign::Left, {{0, 10}, {0, 10}}},
        {"CR LF is one break, a lone CR one", "A\r\nB\rC", LineAlign::Left, {{0, 5}, {0, 5}, {0, 5}}},
        {"a tab is four spaces, control characters none", "A\tB\x01\x7F" "C", LineAlign::Left, {{0, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScreen();
        LayoutStyle style;
        style.lineAlign = c.align;
        const LayoutResult r = drawLayout(c.text, font, box, style);
        EXPECT_EQ(r.lines, static_cast<std::int32_t>(c.lines.size()));
        EXPECT_EQ(box.linesDrawn, r.lines);
        const auto got = drawnLines(box, 8, r.lines);
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].x, c.lines[k].x) << "line " << k;
            EXPECT_EQ(got[k].width, c.lines[k].width) << "line " << k;
        }
    }
}

TEST_F(LayoutTest, BlockAlignmentLineSpacingAndLineHeight) {
    BitmapFont font = blockFont(Letters, 5, 8);
    font.lineHeight = 10;
    box.lineSpacing = 2;
    for (auto [align, top] : {std::pair{BlockAlign::Top, 0}, std::pair{BlockAlign::Middle, 50 - 11},
                              std::pair{BlockAlign::Bottom, 100 - 22}}) {
        LayoutStyle style;
        style.blockAlign = align;
        const LayoutResult r = measureLayout("A\nB", font, box, style);
        EXPECT_EQ(r.bounds.y, top);
        EXPECT_EQ(r.bounds.height, 12 + 8);  // second line 12 lower, 8 high
    }
}

TEST_F(LayoutTest, KerningIsAppliedByDefaultAndCanBeSwitchedOff) {
    BitmapFont font = blockFont(Letters, 5, 8);
    font.kerning = {{U'A', U'V', -2}, {U'V', U'A', -1}};
    LayoutStyle style;
    EXPECT_EQ(measureLayout("AVA", font, box, style).bounds.width, 15 - 3);
    style.kerning = false;
    EXPECT_EQ(measureLayout("AVA", font, box, style).bounds.width, 15);
}

TEST_F(LayoutTest, EllipsisEndsTheLastLineThatFits) {
    const BitmapFont font = blockFont(Letters, 5, 8);
    box.height = 16;  // two lines
    LayoutStyle style;
    style.overflow = Overflow::Ellipsis;
    const LayoutResult r = drawLayout("AAAA BBBB CCCC DDDD EEEE", font, box, style);
    EXPECT_EQ(r.lines, 2);
    EXPECT_TRUE(r.truncated);
    // Line 2 was "CCCC DDDD"; "CCCC DDDD…" is 50 wide and fits: its last glyph is the ellipsis.
    const std::uint32_t ellipsisColour = 0xFF000001u + static_cast<std::uint32_t>(Letters.find(U'\u2026'));
    EXPECT_EQ(screenPixel(box.x + 45, box.y + 9), ellipsisColour);
    // Without U+2026 in the font, three full stops.
    const BitmapFont plain = blockFont(U" .ABCDE", 5, 8);
    clearScreen();
    drawLayout("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", plain, box, style);
    const std::uint32_t dot = 0xFF000002;
    EXPECT_EQ(screenPixel(box.x + 59, box.y + 9), dot);
    EXPECT_EQ(screenPixel(box.x + 45, box.y + 9), dot);
    // Without wrapping, a line too wide is cut with the ellipsis too.
    style.wrap = false;
    const LayoutResult one = measureLayout("AAAAAAAAAAAAAAAAAAAA", plain, box, style);
    EXPECT_EQ(one.lines, 1);
    EXPECT_LE(one.bounds.width, 60);
}

TEST_F(LayoutTest, MissingGlyphsFallBackThroughTheChainThenBuiltInThenABox) {
    const BitmapFont latin = blockFont(U" AB", 5, 8);
    const BitmapFont greek = blockFont(U"\u03A9", 7, 8);
    LayoutStyle style;
    style.fallbacks = {&greek};
    style.builtinColour = 0x00FF00;
    drawLayout("A\u03A9x\u4E00", latin, box, style);
    EXPECT_EQ(screenPixel(box.x + 1, box.y + 1), 0xFF000002u);   // A from the font
    EXPECT_EQ(screenPixel(box.x + 6, box.y + 1), 0xFF000001u);   // Ω from the fallback
    const TextBox& b = box;
    bool builtinDrawn = false;
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 12; x < 20; ++x) builtinDrawn |= screenPixel(b.x + x, b.y - 5 + y) != Background;
    EXPECT_TRUE(builtinDrawn);  // x from the built-in characters
    EXPECT_EQ(missingCodePoints("A\u03A9x\u4E00\u4E00\n", latin, style), (std::vector<char32_t>{U'x', 0x4E00}));
    EXPECT_EQ(missingCodePoints(0x41, 0x43, latin), (std::vector<char32_t>{0x43}));
    EXPECT_EQ(missingCodePoints(0x10FFFE, 0xFFFFFFFF, latin).size(), 2u);
}

// A font's own replacement glyph stands where the box would, and only there.
TEST_F(LayoutTest, TheFontsReplacementGlyphTakesThePlaceOfTheBox) {
    const auto withReplacement = [](BitmapFont font) {
        BitmapFont one = makeFont(0, {{3, 6, 0xFF0000AAu}});
        font.replacement = std::make_unique<GlyphEntry>(std::move(one.glyphs[0]));
        font.replacement->offsetX = 1;
        font.replacement->offsetY = 2;
        font.replacement->advance = 4;
        return font;
    };
    const BitmapFont latin = withReplacement(blockFont(U" AB", 5, 8));
    LayoutStyle style;
    style.builtinFallback = false;
    // A (pen 0), the replacement for U+4E00 (pen 5, at its offsets), B (pen 5 + 4).
    const LayoutResult r = drawLayout("A\u4E00B", latin, box, style);
    EXPECT_EQ(r.bounds.x, 0);
    EXPECT_EQ(r.bounds.width, 9 + 5);
    EXPECT_EQ(screenPixel(box.x + 6, box.y + 2), 0xFF0000AAu);
    EXPECT_EQ(screenPixel(box.x + 8, box.y + 7), 0xFF0000AAu);
    EXPECT_EQ(screenPixel(box.x + 5, box.y + 2), Background) << "its x offset";
    EXPECT_EQ(screenPixel(box.x + 6, box.y + 1), Background) << "its y offset";
    EXPECT_EQ(screenPixel(box.x + 9, box.y + 1), 0xFF000003u) << "B after the replacement's advance";
    // The code point is still missing; kerning pairs do not reach the replacement.
    EXPECT_EQ(missingCodePoints("A\u4E00B", latin, style), std::vector<char32_t>{0x4E00});
    BitmapFont kerned = withReplacement(blockFont(U" AB", 5, 8));
    kerned.kerning = {{U'A', 0x4E00, -3}, {0x4E00, U'B', -2}};
    EXPECT_EQ(measureLayout("A\u4E00B", kerned, box, style).bounds.width, 14);
    // The spacing of the font is added to its advance, as to any glyph of the font.
    BitmapFont spaced = withReplacement(blockFont(U" AB", 5, 8));
    spaced.spacing = 2;
    const LayoutResult withSpacing = measureLayout("\u4E00B", spaced, box, style);
    EXPECT_EQ(withSpacing.bounds.x + withSpacing.bounds.width, 4 + 2 + 5) << "B's right edge";
    // Before it come the fallbacks and the built-in characters.
    const BitmapFont han = blockFont(U"\u4E00", 7, 8);
    LayoutStyle withFallback = style;
    withFallback.fallbacks = {&han};
    EXPECT_TRUE(missingCodePoints("\u4E00", latin, withFallback).empty());
    EXPECT_EQ(measureLayout("\u4E00", latin, box, withFallback).bounds.width, 7);
    LayoutStyle builtin;
    EXPECT_EQ(measureLayout("x", latin, box, builtin).bounds.width, 8) << "x from the built-in characters";
    // A space the font lacks takes the replacement's room and shows nothing.
    const BitmapFont noSpace = withReplacement(blockFont(U"AB", 5, 8));
    clearScreen();
    drawLayout("A B", noSpace, box, style);
    EXPECT_EQ(screenPixel(box.x + 9, box.y + 1), 0xFF000002u);
    EXPECT_EQ(screenPixel(box.x + 6, box.y + 3), Background);
    // The ellipsis is not the replacement: without U+2026, three full stops.
    const BitmapFont plain = withReplacement(blockFont(U" .ABCDE", 5, 8));
    TextBox small = std::move(box);
    small.height = 16;
    LayoutStyle ellipsis = style;
    ellipsis.overflow = Overflow::Ellipsis;
    clearScreen();
    drawLayout("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", plain, small, ellipsis);
    EXPECT_EQ(screenPixel(small.x + 59, small.y + 9), 0xFF000002u);
    EXPECT_EQ(screenPixel(small.x + 46, small.y + 11), 0xFF000002u);
    // Only the main font's replacement counts: a fallback's is not used, the box is.
    const BitmapFont bare = blockFont(U" AB", 5, 8);
    const BitmapFont greek = withReplacement(blockFont(U"\u03A9", 7, 8));
    LayoutStyle fallbackOnly = style;
    fallbackOnly.fallbacks = {&greek};
    const LayoutResult boxed = measureLayout("\u4E00", bare, small, fallbackOnly);
    EXPECT_EQ(boxed.bounds.x, 1);
    EXPECT_EQ(boxed.bounds.width, 4) << "the box of a baseline-8 font";
}

TEST_F(LayoutTest, BadInputIsDrawnSafely) {
    const BitmapFont font = blockFont(Letters, 5, 8);
    // Malformed UTF-8 shows U+FFFD, which the font lacks: one replacement box each.
    EXPECT_EQ(missingCodePoints("A\xC3(\xED\xA0\x80\xF4\x90\x80\x80", font),
              (std::vector<char32_t>{U'(', 0xFFFD}));
    LayoutStyle style;
    style.builtinFallback = false;
    const LayoutResult bad = measureLayout("\xC0\xAF", font, box, style);
    EXPECT_GT(bad.bounds.width, 0);  // never nothing
    // Bytes: é as two Latin-1 characters, the font's é is not used.
    style.encoding = LayoutEncoding::Bytes;
    EXPECT_EQ(missingCodePoints("\xC3\xA9", font, style), (std::vector<char32_t>{0xA9, 0xC3}));
    for (std::int32_t width : {0, -5}) {
        SCOPED_TRACE(width);
        box.width = width;
        const LayoutResult r = drawLayout("AB CD", font, box);
        EXPECT_EQ(r.lines, 4);  // one character per line
        box.clip = -1;
        drawLayout("AB CD", font, box);  // nothing visible, nothing drawn
        box.clip = 0;
    }
    box.width = 60;
    box.height = -3;
    LayoutStyle ellipsis;
    ellipsis.overflow = Overflow::Ellipsis;
    EXPECT_EQ(measureLayout("AB", font, box, ellipsis).lines, 0);
    // A font whose glyphs are all empty draws nothing and measures empty.
    BitmapFont empty = makeFont(65, {{1, 1, 0}, {1, 1, 0}});
    for (GlyphEntry& g : empty.glyphs) g = GlyphEntry{};  // 0 x 0, no image
    clearScreen();
    box.height = 100;
    const LayoutResult e = drawLayout("ABAB", empty, box);
    EXPECT_EQ(e.bounds.width, 0);
    EXPECT_TRUE(drawnArea(Background).empty());
    // Empty font record: nothing, box untouched.
    box.linesDrawn = 7;
    EXPECT_EQ(drawLayout("A", BitmapFont{}, box).lines, 0);
    EXPECT_EQ(box.linesDrawn, 7);
}

TEST_F(LayoutTest, ClippingAndTheBoxBuffer) {
    const BitmapFont font = blockFont(Letters, 5, 8);
    box.clip = -1;
    box.width = 12;
    LayoutStyle style;
    style.wrap = false;
    drawLayout("AAAA", font, box, style);
    const testing::Box area = drawnArea(Background);
    EXPECT_EQ(area.x1, box.x);
    EXPECT_EQ(area.x2, box.x + 11);  // exactly width pixels
    EXPECT_EQ(currentView().x2, 799);  // the view is put back
    clearScreen();
    box.buffered = 1;
    drawLayout("A", font, box, style);
    EXPECT_TRUE(drawnArea(Background).empty());
    ASSERT_EQ(box.hasBuffer, 1);
    EXPECT_EQ(testing::imagePixel(box.buffer.get(), 2, 2), 0xFF000003u);
}

TEST_F(LayoutTest, DrawingModesAndBlendedTranslucency) {
    const BitmapFont font = blockFont(Letters, 5, 8);
    LayoutStyle style;
    style.mode = 7;  // not a mode: no glyph image is drawn, the layout is made all the same
    EXPECT_EQ(drawLayout("AB", font, box, style).lines, 1);
    EXPECT_TRUE(drawnArea(Background).empty());
    style.mode = 0;
    style.blended = true;
    style.alpha = 128;  // half of glyph colour 0xFF000003 over black
    drawLayout("A", font, box, style);
    const std::uint32_t p = screenPixel(box.x + 2, box.y + 2);
    EXPECT_NE(p, Background);
    EXPECT_NE(p, 0xFF000003u);
    EXPECT_EQ(p & 0xFF, 1u);  // 3 * 128 / 255, as the Blend blit mixes
}

// Random texts, box widths, alignments and fonts: every pixel drawn lies inside the
// measured rectangle, and the rectangle is no larger than what was drawn.
TEST_F(LayoutTest, MeasuringGivesExactlyWhatDrawingCovers) {
    std::mt19937 random(20261221);
    const std::vector<std::string> words = {"A", "Bc", "DEFG", "hij", "\u00E9", "kLmNoPqRsTuV", "\u2026", "x\xFF",
                                            "\n", " ", "  ", "\xE2\x82\xAC", "W"};
    for (int round = 0; round < 150; ++round) {
        const std::int32_t gw = 3 + static_cast<std::int32_t>(random() % 6);
        const std::int32_t gh = 4 + static_cast<std::int32_t>(random() % 6);
        BitmapFont font = blockFont(Letters, gw, gh);
        if (random() % 2) font.kerning = {{U'A', U'B', -2}, {U'h', U'i', 1}, {U'V', U'W', -3}};
        if (random() % 2) font.glyphs[5].offsetY = -2, font.glyphs[6].offsetX = 1;
        std::string text;
        for (int k = static_cast<int>(random() % 25); k > 0; --k) text += words[random() % words.size()] + " ";
        LayoutStyle style;
        style.lineAlign = static_cast<LineAlign>(random() % 4);
        style.blockAlign = static_cast<BlockAlign>(random() % 3);
        style.overflow = random() % 3 == 0 ? Overflow::Ellipsis : Overflow::Clip;
        style.wrap = random() % 5 != 0;
        // Built-in characters count as their whole 8x16 cell, which their strokes do not
        // fill: with them the drawn pixels lie inside the rectangle; without, they fill it.
        style.builtinFallback = random() % 2 == 0;
        box.width = 20 + static_cast<std::int32_t>(random() % 200);
        box.height = 200;
        box.lineSpacing = static_cast<std::int32_t>(random() % 3);
        SCOPED_TRACE(text + " width " + std::to_string(box.width));
        clearScreen();
        const LayoutResult r = drawLayout(text, font, box, style);
        const testing::Box area = drawnArea(Background);
        if (area.empty()) {
            EXPECT_EQ(r.bounds.width * r.bounds.height, 0);
            continue;
        }
        // The screen cuts what lies past its edges (long unwrapped lines): then, as with
        // built-in characters, only containment is checked.
        const std::int32_t x1 = std::max(0, box.x + r.bounds.x), y1 = std::max(0, box.y + r.bounds.y);
        const std::int32_t x2 = std::min(799, box.x + r.bounds.x + r.bounds.width - 1);
        const std::int32_t y2 = std::min(599, box.y + r.bounds.y + r.bounds.height - 1);
        const bool onScreen = box.x + r.bounds.x >= 0 && box.x + r.bounds.x + r.bounds.width <= 800 &&
                              box.y + r.bounds.y >= 0 && box.y + r.bounds.y + r.bounds.height <= 600;
        if (style.builtinFallback || !onScreen) {
            EXPECT_GE(area.x1, x1);
            EXPECT_GE(area.y1, y1);
            EXPECT_LE(area.x2, x2);
            EXPECT_LE(area.y2, y2);
        } else {
            EXPECT_EQ(area.x1, x1);
            EXPECT_EQ(area.y1, y1);
            EXPECT_EQ(area.x2, x2);
            EXPECT_EQ(area.y2, y2);
        }
        const LayoutResult m = measureLayout(text, font, box, style);
        EXPECT_EQ(m.bounds.x, r.bounds.x);
        EXPECT_EQ(m.bounds.width, r.bounds.width);
        EXPECT_EQ(m.lines, r.lines);
    }
}

}  // namespace
}  // namespace gridfont

namespace gridfont {
namespace {

TEST_F(LayoutTest, TheBuiltInFontAndFontsOfAnotherDepth) {
    // The built-in font as the font: built-in characters 16 pixels apart, in builtinColour.
    LayoutStyle style;
    style.builtinFallback = false;
    const LayoutResult r = measureLayout("ab\ncd", defaultFont, box, style);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.bounds.width, 16);
    EXPECT_EQ(r.bounds.height, 32);
    EXPECT_TRUE(missingCodePoints("ab", defaultFont, style).size() == 2);  // no glyph font has them
    // A fallback font made for 8 bits cannot be drawn on this screen: it is passed over.
    const BitmapFont latin = blockFont(U" A", 5, 8);
    BitmapFont eightBit = makeFont(0x42, {{5, 8, 7}}, 8);
    style.fallbacks = {&eightBit};
    EXPECT_EQ(missingCodePoints("AB", latin, style), std::vector<char32_t>{U'B'});
}

}  // namespace
}  // namespace gridfont

namespace gridfont {
namespace {

TEST_F(LayoutTest, OnAnEightBitScreenTheDefaultColourIsWhiteNotTheMaskColour) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
    clearScreen();
    const std::uint32_t background = testing::screenPixel(0, 0);
    LayoutStyle style;
    style.builtinFallback = false;
    const LayoutResult r = drawLayout("\u4E00", defaultFont, box, style);  // a replacement box
    ASSERT_GT(r.bounds.width, 0);
    EXPECT_EQ(testing::screenPixel(box.x + r.bounds.x, box.y + r.bounds.y), 15u);
    EXPECT_NE(background, 15u);
}

}  // namespace
}  // namespace gridfont
