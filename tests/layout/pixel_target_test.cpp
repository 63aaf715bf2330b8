// Caller-owned targets: drawTextInto, drawTextBlendedInto and drawLayoutInto held pixel
// for pixel to drawText, drawTextBlended and drawLayout on a headless screen of the same
// format (8, 16 and 32 bits) on random texts, fonts, styles, boxes and clips, into buffers
// whose pitch is larger than a row and whose guard bytes must stay untouched; the formats
// with alpha against the 32-bit screen and the alpha rule of <gridfont/pixel_target.h>;
// and the refused targets, which must be left exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "tests/layout/pixel_target_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::OwnTarget;

// Random text goes through two paths, into a buffer the test owns and onto a headless screen page
// that began with the same pixels, and the results are compared as raw rows. One background is
// saved when a screen is opened and put back before each case; that step also resets the view, so
// the view for the case must be set after it. Alpha, which the screen comparison leaves out, is
// worked out separately from the glyph pixels. Refused targets are compared with a copy of their
// buffer taken before the calls. Fixed seeds feed one generator per sequence of cases, so an added
// or moved draw changes what follows it.
constexpr std::int32_t Width = 800, Height = 600;

// The two fields must agree on pixel size: depth opens the screen, format sizes the OwnTarget, and
// fillFrom and firstRowUnlike then treat the rows of both as the same bytes.
struct ScreenFormat {
    std::int32_t depth;
    PixelFormat format;
};
const ScreenFormat ScreenFormats[] = {
    {8, PixelFormat::Index8}, {16, PixelFormat::Rgb565}, {32, PixelFormat::Xrgb8888}};

// The fonts of one depth: a main font of each mode, fallbacks with code points the main
// fonts lack, a font of another depth in the chain (always skipped) and the built-in font.
struct Fonts {
    // Members are initialised in this order, and the pattern fonts draw from the one generator, so
    // reordering them changes the glyphs. LayoutStyle::fallbacks holds pointers to these members,
    // so the object must outlive the styles that use it.
    BitmapFont trans, pset, alpha, fallback, otherDepth, builtin;

    // Only trans and alpha get a replacement glyph, so characters missing from a main font are met
    // both with and without one. The odd font is 32 bits deep when the others are 16, and 16 when
    // they are 8 or 32, so it never matches.
    Fonts(std::mt19937& random, std::int32_t depth)
        : trans(testing::patternFont(random, U"ABCDEFGHIJKLMNOPQRSTUVWXYZ .,\u00E9\u2026", depth,
                                     FontDrawMode::Trans, true)),
          pset(testing::patternFont(random, U"abcdefghijklmnopqrstuvwxyz .,", depth, FontDrawMode::PSet)),
          alpha(testing::patternFont(random, U"ABCDEFGHabcdefgh0123456789 .", depth, FontDrawMode::Alpha, true)),
          fallback(testing::patternFont(random, U"\u03B1\u03B2\u03B3\u03B4\u0430\u0431\u0432xyz0123", depth,
                                        FontDrawMode::Trans)),
          otherDepth(testing::patternFont(random, U"ABCxyz\u03B1\u4E00", depth == 16 ? 32 : 16, FontDrawMode::PSet)),
          builtin(testing::builtinFont(depth)) {}

    // Gives back a reference to a member, not a copy, and uses up one draw. The built-in font
    // turns up about one time in four, and callers must check for it because its mode argument is
    // a colour.
    const BitmapFont& main(std::mt19937& random) const {
        const BitmapFont* mains[] = {&trans, &pset, &alpha, &builtin};
        return *mains[random() % 4];
    }
};

// Code points the fonts have, those only the fallbacks or the built-in characters have,
// and those none has (boxes, or the replacement glyph), spaces and line breaks.
const std::u32string Alphabet =
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789      .,\u00E9\u2026\n"
    U"\u03B1\u03B2\u03B3\u0430\u0431\u4E00\u0100~!";

// A negative size stands for the whole target, and viewOf and DrawLayout rely on that. Otherwise x
// runs from -20 to 819 and y from -20 to 619, so a rectangle may cross an edge or miss the target
// entirely: x = 810 lies past the last column, 799.
TargetRect randomClip(std::mt19937& random) {
    if (random() % 2 == 0) return TargetRect{0, 0, -1, -1};  // the whole target
    const auto x = static_cast<std::int32_t>(random() % (Width + 40)) - 20;
    const auto y = static_cast<std::int32_t>(random() % (Height + 40)) - 20;
    return TargetRect{x, y, 1 + static_cast<std::int32_t>(random() % 500), 1 + static_cast<std::int32_t>(random() % 300)};
}

// An inclusive view rectangle; x2 < x1 when empty.
struct View {
    // The default is the whole screen, 0 to 799 by 0 to 599. The corners are 64-bit so that adding
    // a size to a position cannot overflow before the result is cut to the screen.
    std::int64_t x1 = 0, y1 = 0, x2 = Width - 1, y2 = Height - 1;
};
// Turns position and size into inclusive corners cut to the screen. A clip at x = -10 of width 30
// becomes 0 to 19; one at x = 790 of width 50 becomes 790 to 799; one at x = 810 of width 5
// becomes 810 to 799, which is empty.
View viewOf(const TargetRect& clip) {
    if (clip.width < 0 || clip.height < 0) return View{};
    return View{std::max<std::int64_t>(clip.x, 0), std::max<std::int64_t>(clip.y, 0),
                std::min<std::int64_t>(std::int64_t{clip.x} + clip.width - 1, Width - 1),
                std::min<std::int64_t>(std::int64_t{clip.y} + clip.height - 1, Height - 1)};
}
// Sets the screen's view to the rectangle (an empty one included).
void setScreenView(const View& v) {
    // Either axis being reversed makes the whole view empty. Such corners are replaced, not handed
    // to setView as they are, so the case does not depend on how setView takes reversed corners.
    if (v.x1 > v.x2 || v.y1 > v.y2) setView(-20, -20, -10, -10);  // wholly off the screen: empty
    else setView(static_cast<std::int32_t>(v.x1), static_cast<std::int32_t>(v.y1), static_cast<std::int32_t>(v.x2),
                 static_cast<std::int32_t>(v.y2));
}

class TargetMatchesScreen : public ::testing::Test {
protected:
    // Googletest runs this before each test of the fixture, so no screen mode, view or font
    // library state is carried from one test to the next.
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
    }

    // A screen of the depth whose work page holds random pixels, kept to start every case.
    void openScreen(std::int32_t depth, std::mt19937& random) {
        // The page is filled after the mode is set because its layout depends on the depth. The
        // saved copy is pitch times height bytes, padding included, so it can be put back in one
        // run.
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, depth, 1));
        const ImageLayout page = workPageLayout();
        testing::fillRandom(random, page);
        background_.assign(page.pixels, page.pixels + static_cast<std::size_t>(page.pitch) * page.height);
    }
    // Writes the saved bytes straight into the current work page, which must still be the one
    // openScreen made, since the length comes from the saved copy. The view goes back to the whole
    // screen, so call this before setScreenView, not after.
    void restoreBackground() {
        std::copy(background_.begin(), background_.end(), workPageLayout().pixels);
        setView(0, 0, Width - 1, Height - 1);
    }

    // The target's rows are the work page's and no guard byte was written.
    void expectSamePixels(const OwnTarget& t) {
        // Rows are compared over their pixel bytes alone, so the target's pitch may differ from
        // the page's. Stray writes into the padding would go unseen here, which is why the guards
        // are checked as well.
        EXPECT_EQ(t.firstRowUnlike(workPageLayout()), -1) << "the first row that differs from the screen's";
        EXPECT_TRUE(t.guardsIntact()) << "a byte outside the target's pixels was written";
    }

    std::vector<std::uint8_t> background_;
};

// The target gets its clip as a field, while the screen gets the same rectangle as its view. Both
// start from the same background, so a pixel that one path draws and the other does not shows up
// as a differing row.
TEST_F(TargetMatchesScreen, DrawTextAndDrawTextBlended) {
    for (const ScreenFormat& f : ScreenFormats) {
        SCOPED_TRACE(f.depth);
        // The seeds are 1008, 1016 and 1032, so a failure can be found again from the depth and k
        // in the trace.
        std::mt19937 random(1000 + static_cast<unsigned>(f.depth));
        openScreen(f.depth, random);
        const Fonts fonts(random, f.depth);
        for (int k = 0; k < 40; ++k) {
            SCOPED_TRACE(k);
            const BitmapFont& font = fonts.main(random);
            std::string text;
            // The length, 1 to 30, is drawn once in the initialiser; drawn in the condition it
            // would change on every turn. About one byte in eight is a carriage return or line
            // feed, and the rest run from 32 to 255, so these are byte strings and need not be
            // valid UTF-8.
            for (std::size_t i = 0, n = 1 + random() % 30; i < n; ++i)
                text += random() % 8 == 0 ? "\r\n"[random() % 2] : static_cast<char>(32 + random() % 224);
            // x runs from -40 to 839 and y from -40 to 639, so text also starts beyond each edge
            // of the target.
            const auto x = static_cast<std::int32_t>(random() % (Width + 80)) - 40;
            const auto y = static_cast<std::int32_t>(random() % (Height + 80)) - 40;
            // The built-in font's "mode" is its colour.
            const std::int32_t mode = font.status == FontStatus::BuiltIn ? static_cast<std::int32_t>(random() & 0xFFFFFF)
                                                                          : static_cast<std::int32_t>(random() % 5);
            const bool blended = random() % 3 == 0;
            // Runs from -20 to 279, past both ends of 0 to 255, so the two calls must also agree
            // on alphas out of range.
            const auto alpha = static_cast<std::int32_t>(random() % 300) - 20;
            // Adds 0, 4, 8 or 12 bytes to the pitch. With 0 there is no padding between rows, and
            // only the guard rows above and below can show a stray write.
            OwnTarget t(f.format, Width, Height, 4 * static_cast<std::int32_t>(random() % 4));
            t.target.clip = randomClip(random);

            // The order matters: the page is restored, then copied into the target, and only then
            // does either path draw. Copying after the screen call would start the target from
            // finished text.
            restoreBackground();
            t.fillFrom(workPageLayout());
            TextBox box;
            initTextBox(box, defaultFont);
            box.clip = 0;  // drawn through the view, set to the target's clip
            setScreenView(viewOf(t.target.clip));
            const TargetDrawResult r = blended ? drawTextBlendedInto(t.target, x, y, text, font, alpha)
                                               : drawTextInto(t.target, x, y, text, font, mode);
            if (blended) drawTextBlended(x, y, text, font, alpha, box);
            else drawText(x, y, text, font, mode, box);
            EXPECT_EQ(r.status, TargetStatus::Ready);
            // The line count is compared too because a clip may hide the text entirely, and then
            // equal pixels say nothing about how many lines were handled.
            EXPECT_EQ(r.lines, box.linesDrawn);
            expectSamePixels(t);
        }
    }
}

TEST_F(TargetMatchesScreen, DrawLayout) {
    for (const ScreenFormat& f : ScreenFormats) {
        SCOPED_TRACE(f.depth);
        std::mt19937 random(2000 + static_cast<unsigned>(f.depth));
        openScreen(f.depth, random);
        const Fonts fonts(random, f.depth);
        for (int k = 0; k < 48; ++k) {
            SCOPED_TRACE(k);
            const BitmapFont& font = fonts.main(random);
            const std::string text = testing::randomText(random, Alphabet, 1 + random() % 60);
            LayoutStyle style;
            // The moduli are tied to the enums: 4 line alignments, 3 block alignments and 2
            // overflow rules. A value added to one of them is not tried until its modulus grows.
            style.lineAlign = static_cast<LineAlign>(random() % 4);
            style.blockAlign = static_cast<BlockAlign>(random() % 3);
            style.overflow = static_cast<Overflow>(random() % 2);
            style.wrap = random() % 4 != 0;
            style.kerning = random() % 2 == 0;
            style.mode = static_cast<std::int32_t>(random() % 5);
            style.blended = random() % 4 == 0;
            style.alpha = static_cast<std::int32_t>(random() % 256);
            style.builtinFallback = random() % 3 != 0;
            if (random() % 2 == 0) style.builtinColour = static_cast<std::uint32_t>(random() & 0xFFFFFF);
            // The order of these lines is the order of the chain, with the font of the wrong depth
            // ahead of the usable ones. About one chain in twelve is empty, and pset may be both
            // the main font and a fallback, so a repeated font is covered.
            if (random() % 2 == 0) style.fallbacks.push_back(&fonts.otherDepth);
            if (random() % 3 != 0) style.fallbacks.push_back(&fonts.fallback);
            if (random() % 2 == 0) style.fallbacks.push_back(&fonts.pset);
            TextBox box;
            box.x = static_cast<std::int32_t>(random() % (Width + 100)) - 60;
            box.y = static_cast<std::int32_t>(random() % (Height + 100)) - 60;
            // Width runs from -10 to 309 and height from -10 to 189, so boxes with a zero or
            // negative size are among the cases.
            box.width = static_cast<std::int32_t>(random() % 320) - 10;
            box.height = static_cast<std::int32_t>(random() % 200) - 10;
            box.lineSpacing = static_cast<std::int32_t>(random() % 6) - 2;
            box.clip = random() % 3 == 0 ? 0 : -1;
            OwnTarget t(f.format, Width, Height, static_cast<std::int32_t>(random() % 3) * 8);
            t.target.clip = randomClip(random);

            restoreBackground();
            t.fillFrom(workPageLayout());
            const TargetLayoutResult r = drawLayoutInto(t.target, text, font, box, style);
            // On the screen: a box that clips sets the view to itself; the target's clip
            // cuts that further, which the screen does with the view and a box that does
            // not clip.
            TextBox screenBox;
            // The screen path gets a box of its own because its clip may be changed below, and
            // because the original must stay as drawLayoutInto left it for the linesDrawn check.
            screenBox.x = box.x, screenBox.y = box.y, screenBox.width = box.width, screenBox.height = box.height;
            screenBox.lineSpacing = box.lineSpacing;
            screenBox.clip = box.clip;
            const bool wholeTarget = t.target.clip.width < 0;
            LayoutResult onScreen;
            // Only a clipping box together with a real target clip needs the two rectangles
            // intersected by hand. In the other cases one of them is enough.
            if (box.clip == -1 && !wholeTarget) {
                View v = viewOf(t.target.clip);
                // Keeps the larger start and the smaller end. A clip at x = 100 of width 200
                // covers 100 to 299, a box at x = 250 of width 100 covers 250 to 349, and the view
                // becomes 250 to 299. Rectangles that do not meet give reversed corners, which
                // setScreenView makes empty.
                v.x1 = std::max<std::int64_t>(v.x1, box.x), v.y1 = std::max<std::int64_t>(v.y1, box.y);
                v.x2 = std::min<std::int64_t>(v.x2, std::int64_t{box.x} + box.width - 1);
                v.y2 = std::min<std::int64_t>(v.y2, std::int64_t{box.y} + box.height - 1);
                screenBox.clip = 0;
                setScreenView(v);
                // A box without width or height clips away all its text, so only the layout's
                // figures are left to compare, and measuring supplies them without drawing.
                onScreen = box.width > 0 && box.height > 0 ? drawLayout(text, font, screenBox, style)
                                                           : measureLayout(text, font, screenBox, style);
            } else {
                setScreenView(viewOf(t.target.clip));
                onScreen = drawLayout(text, font, screenBox, style);
            }
            EXPECT_EQ(r.status, TargetStatus::Ready);
            // The figures are compared as well as the pixels, since text cut off by the clip still
            // has bounds, a line count and a truncated flag.
            EXPECT_EQ(r.layout.bounds.x, onScreen.bounds.x);
            EXPECT_EQ(r.layout.bounds.y, onScreen.bounds.y);
            EXPECT_EQ(r.layout.bounds.width, onScreen.bounds.width);
            EXPECT_EQ(r.layout.bounds.height, onScreen.bounds.height);
            EXPECT_EQ(r.layout.lines, onScreen.lines);
            EXPECT_EQ(r.layout.truncated, onScreen.truncated);
            EXPECT_EQ(box.linesDrawn, 0) << "drawLayoutInto changed the box";
            expectSamePixels(t);
        }
    }
}

// The 32-bit pixels of a format with alpha as the screen's 0xAARRGGBB words (RGBA8888's
// red and blue put back in place).
std::uint32_t asScreenWord(PixelFormat format, std::uint32_t v) {
    if (format != PixelFormat::Rgba8888) return v;
    // Alpha and green stay in place while the lowest and third bytes change places: 0x80112233
    // keeps 0x80002200, gains 0x00330000 and 0x00000011, and becomes 0x80332211.
    return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
}

// One layout is drawn into three targets and onto the 32-bit screen. Colours are checked against
// the screen, alpha against the saved background, and the other two targets against the Argb8888
// one.
TEST_F(TargetMatchesScreen, FormatsWithAlphaKeepTheScreensColoursAndOnlyGainAlphaWhereTheyAreDrawn) {
    std::mt19937 random(3000);
    openScreen(32, random);
    const Fonts fonts(random, 32);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        const BitmapFont& font = fonts.main(random);
        const std::string text = testing::randomText(random, Alphabet, 1 + random() % 40);
        LayoutStyle style;
        style.blended = random() % 3 == 0;
        style.alpha = static_cast<std::int32_t>(random() % 256);
        style.fallbacks.push_back(&fonts.fallback);
        TextBox box;
        box.x = static_cast<std::int32_t>(random() % 700);
        box.y = static_cast<std::int32_t>(random() % 500);
        box.width = 40 + static_cast<std::int32_t>(random() % 200);
        box.height = 20 + static_cast<std::int32_t>(random() % 100);
        box.clip = -1;

        restoreBackground();
        // The layout points at the live page, so the same variable gives the background now and
        // the finished drawing after drawLayout. The targets must therefore be filled before that
        // call.
        const ImageLayout page = workPageLayout();
        // The three pitches differ, at 3208, 3200 and 3204 bytes, so comparing one target with
        // another must step each by its own pitch.
        OwnTarget argb(PixelFormat::Argb8888, Width, Height, 8), bgra(PixelFormat::Bgra8888, Width, Height),
            rgba(PixelFormat::Rgba8888, Width, Height, 4);
        argb.fillFrom(page);
        bgra.fillFrom(page);
        for (std::int32_t y = 0; y < Height; ++y)
            for (std::int32_t x = 0; x < Width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, page.pixels + static_cast<std::size_t>(y) * page.pitch + x * 4, 4);
                v = asScreenWord(PixelFormat::Rgba8888, v);  // the swap is its own inverse
                std::memcpy(rgba.row(y) + x * 4, &v, 4);
            }
        for (OwnTarget* t : {&argb, &bgra, &rgba})
            ASSERT_EQ(drawLayoutInto(t->target, text, font, box, style).status, TargetStatus::Ready);
        const LayoutResult result = drawLayout(text, font, box, style);

        // Bgra8888 is Argb8888's bytes; Rgba8888 is Argb8888 with red and blue swapped.
        EXPECT_EQ(bgra.firstRowUnlike(ImageLayout{4, Width, Height, argb.target.pitch, argb.row(0)}), -1);
        // The bounds are relative to the box, so box.x and box.y are added before they are
        // compared with target coordinates.
        const TextRect& b = result.bounds;
        // The flags gather the result over 480000 pixels, so a fault gives one message per
        // property and not one per pixel.
        bool sameColours = true, alphaOnlyGrows = true, untouchedKeepAlpha = true, rgbaIsSwapped = true;
        for (std::int32_t y = 0; y < Height; ++y)
            for (std::int32_t x = 0; x < Width; ++x) {
                std::uint32_t screen, before;
                std::memcpy(&screen, page.pixels + static_cast<std::size_t>(y) * page.pitch + x * 4, 4);
                std::memcpy(&before, background_.data() + static_cast<std::size_t>(y) * page.pitch + x * 4, 4);
                const std::uint32_t a = argb.pixel(x, y);
                // The top byte is masked off on both sides because the screen format carries no
                // alpha; the target's is judged against the background instead.
                sameColours &= (a & 0xFFFFFF) == (screen & 0xFFFFFF);
                alphaOnlyGrows &= (a >> 24) >= (before >> 24);
                const bool inBounds = x >= box.x + b.x && x < box.x + b.x + b.width && y >= box.y + b.y &&
                                      y < box.y + b.y + b.height;
                // The bounds are a rectangle around the text, so this proves unchanged alpha
                // outside it. Gaps between glyphs inside it are left to the TargetAlpha test.
                if (!inBounds) untouchedKeepAlpha &= (a >> 24) == (before >> 24);
                rgbaIsSwapped &= asScreenWord(PixelFormat::Rgba8888, rgba.pixel(x, y)) == a;
            }
        EXPECT_TRUE(sameColours) << "red, green and blue differ from the 32-bit screen's";
        EXPECT_TRUE(alphaOnlyGrows) << "a pixel lost alpha";
        EXPECT_TRUE(untouchedKeepAlpha) << "a pixel outside every glyph changed its alpha";
        EXPECT_TRUE(rgbaIsSwapped) << "RGBA8888 is not ARGB8888 with red and blue swapped";
        for (const OwnTarget* t : {&argb, &bgra, &rgba}) EXPECT_TRUE(t->guardsIntact());
    }
}

// The alpha rule, worked out here glyph by glyph: every glyph (or built-in character, or
// composed built-in line) changes each pixel's alpha a to a + floor((255 - a) c / 255),
// c its coverage there, in drawing order; the colour channels are the screen's (held
// above), so only alpha is looked at.
struct AlphaCase {
    const char* what;
    FontDrawMode mode;   // the pattern font's mode; ignored for the built-in font
    bool builtin;
    bool blended;
    // Read only when blended is true; the other rows hold 0 here.
    std::int32_t alpha;  // Blend's
    std::int32_t spacing;  // negative: the glyphs overlap, so the rule applies twice
};
const AlphaCase AlphaCases[] = {
    {"Trans covers wholly where a glyph is not the mask colour", FontDrawMode::Trans, false, false, 0, 1},
    {"PSet covers its whole rectangle", FontDrawMode::PSet, false, false, 0, 0},
    {"Alpha covers by the glyph's alpha", FontDrawMode::Alpha, false, false, 0, 0},
    {"overlapping Alpha glyphs cover twice", FontDrawMode::Alpha, false, false, 0, -4},
    {"overlapping Trans glyphs", FontDrawMode::Trans, false, false, 0, -3},
    {"Blend covers by its alpha", FontDrawMode::Trans, false, true, 77, -2},
    {"Blend of an Alpha font skips only the mask colour", FontDrawMode::Alpha, false, true, 200, 0},
    {"built-in characters cover wholly", FontDrawMode::Trans, true, false, 0, -3},
    {"blended built-in characters are composed first and cover once", FontDrawMode::Trans, true, true, 140, -5},
};

// Builds the expected alpha of each pixel from the glyph images and the starting buffer, then
// draws once and compares. The expected values are updated glyph by glyph in text order, because
// rounding down at each overlap makes the steps part of the result.
TEST(TargetAlpha, EveryGlyphCoversTheAlphaBeneathIt) {
    std::mt19937 random(4000);
    // Pattern glyphs are at most 9 by 14, so four of them with spacing 1 end by x = 45 and y = 17,
    // inside the target.
    constexpr std::int32_t W = 64, H = 24, X = 5, Y = 3;
    for (const AlphaCase& c : AlphaCases) {
        SCOPED_TRACE(c.what);
        BitmapFont font = c.builtin ? testing::builtinFont(32) : testing::patternFont(random, U"ABCD", 32, c.mode);
        // Replaces the random spacing patternFont chose, so the overlap is the one the case names.
        font.spacing = c.spacing;
        const std::string text = "ABCD";
        for (const PixelFormat format : {PixelFormat::Argb8888, PixelFormat::Bgra8888, PixelFormat::Rgba8888}) {
            OwnTarget t(format, W, H, 4);
            std::vector<std::uint32_t> expected(W * H);
            for (std::int32_t y = 0; y < H; ++y)
                for (std::int32_t x = 0; x < W; ++x) {
                    // Alpha is the top byte of the word in all three formats, so v >> 24 needs no
                    // swap for Rgba8888.
                    const std::uint32_t v = testing::randomValue(random, 4);
                    std::memcpy(t.row(y) + x * 4, &v, 4);
                    expected[static_cast<std::size_t>(y * W + x)] = v >> 24;
                }
            const auto cover = [&](std::int32_t x, std::int32_t y, std::uint32_t coverage) {
                // This is needed even for short text: glyphs 2 wide with spacing -4 move the pen
                // back 2 each time, from 5 to -1 by the fourth glyph.
                if (x < 0 || y < 0 || x >= W || y >= H) return;
                std::uint32_t& a = expected[static_cast<std::size_t>(y * W + x)];
                // Starting at 100, coverage 77 adds 155 * 77 / 255 = 46 and gives 146; a second
                // glyph adds 109 * 77 / 255 = 32 and gives 178. Coverage up to 255 cannot take the
                // result past 255, so the unsigned subtraction does not wrap.
                a = a + (255 - a) * coverage / 255;
            };
            std::int32_t pen = X;
            if (c.builtin) {
                // Composed first when blended: each pixel once, however many strokes.
                std::vector<bool> set(W * H, false);
                for (const char ch : text) {
                    // The cast keeps a character above 127 from becoming a negative index where
                    // char is signed.
                    const GlyphRows& shape = builtinCharset[static_cast<unsigned char>(ch)];
                    for (std::int32_t r = 0; r < BuiltinCharHeight; ++r)
                        for (std::int32_t b = 0; b < BuiltinCharWidth; ++b)
                            if (shape[static_cast<std::size_t>(r)] & (0x80 >> b)) {
                                // A blended line only marks its pixels here, so strokes that
                                // overlap leave a single mark. Unlike cover, this index has no
                                // bounds check, so the text must stay inside W by H.
                                if (c.blended) set[static_cast<std::size_t>((Y + r) * W + pen + b)] = true;
                                else cover(pen + b, Y + r, 255);
                            }
                    pen += BuiltinCharWidth + c.spacing;
                }
                // Turns each index back into a position: 197 is x = 197 % 64 = 5 and y = 197 / 64
                // = 3, the text's starting corner.
                for (std::size_t i = 0; i < set.size(); ++i)
                    if (set[i]) cover(static_cast<std::int32_t>(i) % W, static_cast<std::int32_t>(i) / W,
                                      static_cast<std::uint32_t>(c.alpha));
            } else {
                for (const char ch : text) {
                    const GlyphEntry& g = *glyphForCodePoint(font, static_cast<unsigned char>(ch));
                    ImageLayout l;
                    ASSERT_TRUE(describeImage(g.image.get(), l));
                    for (std::int32_t y = 0; y < l.height; ++y)
                        for (std::int32_t x = 0; x < l.width; ++x) {
                            std::uint32_t s;
                            std::memcpy(&s, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * 4, 4);
                            const bool mask = (s & 0xFFFFFF) == MaskColour32;
                            // Full coverage is what PSet keeps, mask pixels included. Blending is
                            // tested first because it overrides the font's mode: it takes the
                            // case's alpha and ignores the glyph's own. In Alpha mode the mask
                            // colour has no special part, and the pixel's alpha alone counts.
                            std::uint32_t coverage = 255;
                            if (c.blended) coverage = mask ? 0 : static_cast<std::uint32_t>(c.alpha);
                            else if (c.mode == FontDrawMode::Trans) coverage = mask ? 0 : 255;
                            else if (c.mode == FontDrawMode::Alpha) coverage = s >> 24;
                            cover(pen + x, Y + y, coverage);
                        }
                    // The pen moves by width plus spacing, and glyphs sit at Y itself. The
                    // advances, offsets and kerning that patternFont also fills in play no part in
                    // the expected result of these byte-string calls.
                    pen += g.width + c.spacing;
                }
            }
            // Mode 0 is passed while the expected coverage follows the font's own mode. For the
            // built-in font the argument is a colour, which has no bearing on alpha.
            const TargetDrawResult r = c.blended ? drawTextBlendedInto(t.target, X, Y, text, font, c.alpha)
                                                 : drawTextInto(t.target, X, Y, text, font, 0);
            ASSERT_EQ(r.status, TargetStatus::Ready);
            std::int32_t wrong = 0;
            for (std::int32_t y = 0; y < H; ++y)
                for (std::int32_t x = 0; x < W; ++x)
                    wrong += (t.pixel(x, y) >> 24) != expected[static_cast<std::size_t>(y * W + x)] ? 1 : 0;
            EXPECT_EQ(wrong, 0) << "pixels whose alpha is not the rule's, format " << static_cast<int>(format);
            EXPECT_TRUE(t.guardsIntact());
        }
    }
}

// Targets that cannot be drawn into, each refused with its status before anything is
// read or written through it: the buffer, every byte a guard, stays as it was.
struct RefusedCase {
    const char* what;
    // Changes a copy of a sound 16 x 8 target. A plain function pointer is enough because the
    // lambdas capture nothing.
    void (*spoil)(PixelTarget&);
    TargetStatus status;
};
// The sound target has rows of 64 bytes and a pitch of 68, so the short pitch is 63. A width of 1
// << 30 needs 2^32 bytes a row, more than a 32-bit pitch holds; the pitch is then short as well,
// so TooLarge must win over ShortPitch. The address near the end leaves about 100 bytes for rows
// that span 540.
const RefusedCase RefusedCases[] = {
    {"null pixels", [](PixelTarget& t) { t.pixels = nullptr; }, TargetStatus::NullPixels},
    {"width 0", [](PixelTarget& t) { t.width = 0; }, TargetStatus::BadSize},
    {"negative height", [](PixelTarget& t) { t.height = -3; }, TargetStatus::BadSize},
    {"a pitch one byte short of a row", [](PixelTarget& t) { t.pitch = t.width * 4 - 1; }, TargetStatus::ShortPitch},
    {"a negative pitch", [](PixelTarget& t) { t.pitch = -t.pitch; }, TargetStatus::ShortPitch},
    {"a row of more bytes than a pitch can say", [](PixelTarget& t) { t.width = 1 << 30; }, TargetStatus::TooLarge},
    {"rows running past the end of the address space",
     [](PixelTarget& t) { t.pixels = reinterpret_cast<void*>(~std::uintptr_t{0} - 99); }, TargetStatus::TooLarge},
    {"a format value past the last", [](PixelTarget& t) { t.format = static_cast<PixelFormat>(6); },
     TargetStatus::UnknownFormat},
    {"a negative format value", [](PixelTarget& t) { t.format = static_cast<PixelFormat>(-1); },
     TargetStatus::UnknownFormat},
    {"a 16-bit target for a 32-bit font", [](PixelTarget& t) { t.format = PixelFormat::Rgb565; },
     TargetStatus::DepthMismatch},
    {"an 8-bit target for a 32-bit font", [](PixelTarget& t) { t.format = PixelFormat::Index8; },
     TargetStatus::DepthMismatch},
};

TEST(TargetRefusal, NothingIsWrittenAndTheStatusSaysWhy) {
    std::mt19937 random(5000);
    const BitmapFont font = testing::patternFont(random, U"ABC", 32, FontDrawMode::PSet);
    constexpr std::int32_t W = 16, H = 8;
    for (const RefusedCase& c : RefusedCases) {
        SCOPED_TRACE(c.what);
        OwnTarget t(PixelFormat::Xrgb8888, W, H, 4);
        // OwnTarget clears its pixels to zero, so they are painted over here to make the buffer
        // one uniform value.
        for (std::int32_t y = 0; y < H; ++y) std::memset(t.row(y), testing::GuardByte, static_cast<std::size_t>(t.rowBytes()));
        const std::vector<std::uint8_t> before = t.bytes();
        // Only the copy is spoiled. The buffer still belongs to t, so it can be compared even when
        // the copy's pointer is null or far away.
        PixelTarget target = t.target;
        c.spoil(target);
        // A depth mismatch depends on the font, which checkPixelTarget is not given, so only the
        // drawing calls can report it.
        if (c.status != TargetStatus::DepthMismatch) {
            EXPECT_EQ(checkPixelTarget(target), c.status);
        }
        const TargetDrawResult text = drawTextInto(target, 0, 0, "ABC", font);
        const TargetDrawResult blended = drawTextBlendedInto(target, 0, 0, "ABC", font, 128);
        TextBox box;
        box.width = W;
        box.height = H;
        box.clip = -1;
        const TargetLayoutResult laid = drawLayoutInto(target, "ABC", font, box);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(blended.status, c.status);
        EXPECT_EQ(laid.status, c.status);
        // A refusal must also leave the results empty, so a caller who reads the counts without
        // the status sees nothing drawn.
        EXPECT_EQ(text.lines, 0);
        EXPECT_EQ(laid.layout.lines, 0);
        EXPECT_EQ(laid.layout.bounds.width, 0);
        EXPECT_TRUE(t.bytes() == before) << "a refused target was written";
        EXPECT_STRNE(targetStatusText(c.status), targetStatusText(TargetStatus::Ready));
    }
}

// A font without glyphs is not a reason for refusal: the status stays Ready, but no lines are
// counted, even though the text holds a line break.
TEST(TargetRefusal, EmptyFontsDrawNothingIntoASoundTarget) {
    OwnTarget t(PixelFormat::Argb8888, 8, 8);
    const std::vector<std::uint8_t> before = t.bytes();
    const BitmapFont empty;
    const TargetDrawResult text = drawTextInto(t.target, 0, 0, "AB\nC", empty);
    const TargetLayoutResult laid = drawLayoutInto(t.target, "AB\nC", empty, TextBox{});
    EXPECT_EQ(text.status, TargetStatus::Ready);
    EXPECT_EQ(text.lines, 0);
    EXPECT_EQ(laid.status, TargetStatus::Ready);
    EXPECT_EQ(laid.layout.lines, 0);
    EXPECT_TRUE(t.bytes() == before);
}

TEST(TargetFormats, SizesDepthsAndTheirWords) {
    // The last row casts 17, which names no format, and expects 0 for both sizes, so an unknown
    // format is told apart by its zero.
    const struct {
        PixelFormat format;
        std::int32_t bytes, depth;
    } cases[] = {{PixelFormat::Index8, 1, 8},   {PixelFormat::Rgb565, 2, 16},   {PixelFormat::Xrgb8888, 4, 32},
                 {PixelFormat::Argb8888, 4, 32}, {PixelFormat::Bgra8888, 4, 32}, {PixelFormat::Rgba8888, 4, 32},
                 {static_cast<PixelFormat>(17), 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(targetBytesPerPixel(c.format), c.bytes);
        EXPECT_EQ(targetFontDepth(c.format), c.depth);
    }
    // A pitch of exactly one row is sound; every status has a sentence of its own.
    std::uint32_t pixels[6] = {};
    PixelTarget t;
    t.pixels = pixels;
    t.width = 3;
    t.height = 2;
    // Three pixels of 4 bytes make 12, the smallest pitch that is accepted for this width.
    t.pitch = 12;
    t.format = PixelFormat::Xrgb8888;
    EXPECT_EQ(checkPixelTarget(t), TargetStatus::Ready);
    std::vector<std::string> words;
    // The loop takes the statuses to be numbered without gaps from 0, with DepthMismatch last. A
    // status added after it would not be checked until this bound moves.
    for (std::int32_t s = 0; s <= static_cast<std::int32_t>(TargetStatus::DepthMismatch); ++s)
        words.emplace_back(targetStatusText(static_cast<TargetStatus>(s)));
    // std::unique drops only neighbouring duplicates, so the texts are sorted first. It returns
    // the end of the range exactly when no two are the same.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(std::unique(words.begin(), words.end()), words.end());
}

}  // namespace
}  // namespace gridfont
