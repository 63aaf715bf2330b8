// Glyph runs against drawLayout: random texts, styles and boxes on 8-, 16- and 32-bit
// headless screens, the run drawn by hand (from the glyph images, and from atlas pages
// turned back into images) giving drawLayout's pixels byte for byte and its result; what
// fonts that failed, are empty or of another depth give; no screen needed; a real font.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/layout/glyph_run_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::pageBytes;
using testing::RunRenderer;
using testing::sameResult;

class GlyphRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
    }
};

// The first byte where two pages differ, for a message; "none" when they are equal.
std::string firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            const ScreenInfo s = screenInfo();
            const std::size_t row = i / static_cast<std::size_t>(s.pitch);
            return "pixel (" + std::to_string((i % s.pitch) / s.bytesPerPixel) + ", " + std::to_string(row) + ")";
        }
    return "none";
}

bool sameEntry(const RunEntry& a, const RunEntry& b) {
    return a.kind == b.kind && a.font == b.font && a.glyphIndex == b.glyphIndex && a.codePoint == b.codePoint &&
           a.dest.x == b.dest.x && a.dest.y == b.dest.y && a.dest.width == b.dest.width &&
           a.dest.height == b.dest.height && a.source.page == b.source.page && a.source.x == b.source.x &&
           a.source.y == b.source.y && a.source.width == b.source.width && a.source.height == b.source.height &&
           a.mode == b.mode && a.alpha == b.alpha;
}

void expectSameRun(const GlyphRun& a, const GlyphRun& b) {
    EXPECT_TRUE(sameResult(a.result, b.result));
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        EXPECT_TRUE(sameEntry(a.entries[i], b.entries[i])) << "entry " << i;
}

// How often each kind of entry turned up over the random cases, so that the cases are
// known to have reached every kind.
struct Seen {
    int glyphs = 0, fallbackGlyphs = 0, replacements = 0, builtins = 0, boxes = 0, blended = 0, clipped = 0;
};

// What every entry says of itself, checked against the fonts it names.
void expectEntriesDescribeThemselves(const GlyphRun& run, const TextBox& box, const LayoutStyle& style,
                                     const FontAtlas* atlas, Seen& seen) {
    for (const RunEntry& e : run.entries) {
        EXPECT_EQ(e.mode == BlitMode::Blend, style.blended);
        EXPECT_EQ(e.alpha, style.blended ? std::clamp(style.alpha, 1, 255) : 255);
        seen.blended += style.blended;
        if (e.kind == RunEntryKind::Glyph) {
            ASSERT_TRUE(e.font);
            const GlyphEntry* g = e.glyphIndex == -1 ? e.font->replacement.get()
                                                     : &e.font->glyphs.at(static_cast<std::size_t>(e.glyphIndex));
            ASSERT_TRUE(g && g->image);
            EXPECT_EQ(e.dest.width, g->width);
            EXPECT_EQ(e.dest.height, g->height);
            if (e.glyphIndex >= 0) {
                EXPECT_EQ(e.font->codePoints[static_cast<std::size_t>(e.glyphIndex)], e.codePoint);
            }
            seen.glyphs++;
            seen.replacements += e.glyphIndex == -1;
            seen.fallbackGlyphs += e.font != style.fallbacks.back() ? 0 : 1;
        } else {
            EXPECT_EQ(e.font, nullptr);
            if (e.kind == RunEntryKind::Builtin) {
                EXPECT_EQ(e.glyphIndex, static_cast<std::int32_t>(e.codePoint));
                EXPECT_EQ(e.dest.width, 8);
                EXPECT_EQ(e.dest.height, 16);
                seen.builtins++;
            } else {
                EXPECT_EQ(e.glyphIndex, -1);
                seen.boxes++;
            }
        }
        if (!atlas) {
            EXPECT_EQ(e.source.page, -1);
            EXPECT_EQ(e.source.width, e.dest.width);
            EXPECT_EQ(e.source.height, e.dest.height);
        } else if (e.kind != RunEntryKind::Box) {
            EXPECT_GE(e.source.page, 0);
            EXPECT_EQ(e.source.width, e.dest.width);
            EXPECT_EQ(e.source.height, e.dest.height);
        } else {
            EXPECT_EQ(e.source.page, atlas->white.page);
            EXPECT_EQ(e.source.width, 1);
        }
    }
    if (box.clip == -1) {
        EXPECT_EQ(run.clip.x, box.x);
        EXPECT_EQ(run.clip.y, box.y);
        EXPECT_EQ(run.clip.width, std::max(box.width, 0));
        seen.clipped++;
    } else {
        EXPECT_EQ(run.clip.width, -1);
    }
}

// One random case: fonts, text, style and box from the generator; drawLayout's pixels
// and the run's, drawn by hand from the glyph images or from the atlas pages.
void expectRunDrawsAsDrawLayout(std::mt19937& random, std::int32_t depth, bool fromAtlas, Seen& seen) {
    const FontDrawMode modes[] = {FontDrawMode::Trans, FontDrawMode::PSet, FontDrawMode::Alpha};
    const auto mode = [&] { return fromAtlas ? FontDrawMode::Trans : modes[random() % 3]; };
    std::u32string codes = testing::MainCodes;
    if (random() % 2) codes += U'\u2026';
    BitmapFont main = testing::patternFont(random, codes, depth, mode());
    if (random() % 2) {
        main.replacement = std::make_unique<GlyphEntry>(testing::patternGlyph(random, depth, mode(), 5, 7));
        main.replacement->offsetY = 1;
    }
    const BitmapFont greek = testing::patternFont(random, testing::GreekCodes, depth, mode());
    const std::int32_t otherDepth = depth == 32 ? 16 : 32;
    const BitmapFont zeta = testing::patternFont(random, testing::ZetaCodes, otherDepth, FontDrawMode::Trans);
    LayoutStyle style = testing::randomStyle(random);
    style.fallbacks = {&zeta, &greek};
    const std::string text = testing::randomText(random);
    TextBox box;
    testing::randomBox(random, box);
    SCOPED_TRACE(::testing::Message() << depth << " bits, box " << box.x << "," << box.y << " " << box.width << "x"
                                      << box.height << " clip " << box.clip << ", mode " << style.mode
                                      << (style.blended ? " blended" : "") << ", text \"" << text << "\"");
    FontAtlas atlas;
    if (fromAtlas) {
        AtlasOptions options;
        options.maxPageWidth = 64 + static_cast<std::int32_t>(random() % 200);
        options.maxPageHeight = 64 + static_cast<std::int32_t>(random() % 200);
        options.padding = static_cast<std::int32_t>(random() % 3);
        // The pages for the mode the text is drawn in, as a renderer would make them.
        if (!style.blended && style.mode >= 1 && style.mode <= 3) options.mode = style.mode;
        const BitmapFont* fonts[] = {&main, &greek};
        atlas = buildFontAtlas(fonts, options);
        ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
    }

    clearScreen();
    const LayoutResult drawn = drawLayout(text, main, box, style);
    const std::vector<std::uint8_t> expected = pageBytes();

    const GlyphRun run = layoutGlyphRun(text, main, box, style, fromAtlas ? &atlas : nullptr);
    EXPECT_TRUE(sameResult(run.result, drawn));
    EXPECT_TRUE(sameResult(run.result, measureLayout(text, main, box, style)));
    EXPECT_EQ(run.builtinColour, style.builtinColour);
    expectEntriesDescribeThemselves(run, box, style, fromAtlas ? &atlas : nullptr, seen);

    clearScreen();
    RunRenderer(fromAtlas ? &atlas : nullptr).draw(run);
    const std::vector<std::uint8_t> got = pageBytes();
    EXPECT_TRUE(got == expected) << "first difference at " << firstDifference(got, expected);
}

TEST_F(GlyphRunTest, RandomTextsDrawnByHandGiveDrawLayoutsPixels) {
    std::mt19937 random(20261222);
    Seen seen;
    for (int round = 0; round < 72; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t depth = std::array{8, 16, 32}[static_cast<std::size_t>(round % 3)];
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, depth, 1));
        expectRunDrawsAsDrawLayout(random, depth, false, seen);
    }
    EXPECT_GT(seen.glyphs, 500);
    EXPECT_GT(seen.fallbackGlyphs, 10);
    EXPECT_GT(seen.replacements, 5);
    EXPECT_GT(seen.builtins, 20);
    EXPECT_GT(seen.boxes, 20);
    EXPECT_GT(seen.blended, 20);
    EXPECT_GT(seen.clipped, 10);
}

TEST_F(GlyphRunTest, ARunDrawnFromAtlasPagesGivesDrawLayoutsPixelsForTransFonts) {
    std::mt19937 random(4242);
    Seen seen;
    for (int round = 0; round < 36; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t depth = std::array{8, 16, 32}[static_cast<std::size_t>(round % 3)];
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, depth, 1));
        expectRunDrawsAsDrawLayout(random, depth, true, seen);
    }
    EXPECT_GT(seen.glyphs, 200);
    EXPECT_GT(seen.builtins, 10);
    EXPECT_GT(seen.boxes, 10);
}

TEST_F(GlyphRunTest, AFailedFontsRunHoldsItsFallbacksBuiltInCharactersAndBoxes) {
    std::mt19937 random(5);
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 16, 1));
    BitmapFont main = testing::patternFont(random, testing::MainCodes, 16, FontDrawMode::Trans);
    main.status = FontStatus::FileEndsEarly;  // its glyphs stay, and are never drawn
    const BitmapFont greek = testing::patternFont(random, testing::GreekCodes, 16, FontDrawMode::PSet);
    LayoutStyle style;
    style.fallbacks = {&greek};
    TextBox box;
    box.x = 30, box.y = 40, box.width = 300, box.height = 200;
    const std::string text = "Hi \xCE\xB1\xCE\xB2 ~ \xE4\xB8\xAD Z";
    clearScreen();
    const LayoutResult drawn = drawLayout(text, main, box, style);
    const std::vector<std::uint8_t> expected = pageBytes();
    const GlyphRun run = layoutGlyphRun(text, main, box, style);
    EXPECT_TRUE(sameResult(run.result, drawn));
    std::u32string kinds;
    for (const RunEntry& e : run.entries) {
        EXPECT_NE(e.font, &main);
        kinds += e.kind == RunEntryKind::Glyph ? U'g' : e.kind == RunEntryKind::Builtin ? U'b' : U'x';
    }
    EXPECT_EQ(kinds, U"bbggbxg") << "H i from the built-in set, alpha beta and Z from the fallback, a box for U+4E2D";
    clearScreen();
    RunRenderer().draw(run);
    EXPECT_TRUE(pageBytes() == expected);
}

TEST_F(GlyphRunTest, EmptyFontsAndFontsOfAnotherDepthGiveEmptyRuns) {
    std::mt19937 random(6);
    const BitmapFont font16 = testing::patternFont(random, testing::MainCodes, 16, FontDrawMode::Trans);
    TextBox box;
    box.width = 200, box.height = 100, box.clip = -1;
    const GlyphRun empty = layoutGlyphRun("Hello", BitmapFont{}, box);
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.result.lines, 0);
    EXPECT_EQ(empty.result.bounds.width, 0);
    const GlyphRun other = layoutGlyphRun("Hello", font16, box, {}, nullptr, 32);
    EXPECT_TRUE(other.entries.empty());
    EXPECT_EQ(other.result.lines, 0);
    const GlyphRun own = layoutGlyphRun("Hello", font16, box);  // depth 0: the font's own
    EXPECT_EQ(own.entries.size(), 5u);
    EXPECT_EQ(own.result.lines, 1);
}

// Fonts loaded (here: made) without a screen give runs without one, and the same runs a
// screen of their depth gives; a failed main font takes depth 32 without a screen.
TEST_F(GlyphRunTest, NoScreenIsNeeded) {
    std::mt19937 random(7);
    const BitmapFont font16 = testing::patternFont(random, testing::MainCodes, 16, FontDrawMode::Trans);
    const BitmapFont greek16 = testing::patternFont(random, testing::GreekCodes, 16, FontDrawMode::Trans);
    const BitmapFont greek32 = testing::patternFont(random, testing::GreekCodes, 32, FontDrawMode::Trans);
    LayoutStyle style;
    style.fallbacks = {&greek32, &greek16};
    TextBox box;
    box.x = 10, box.width = 120, box.height = 300;
    const std::string text = "The quick \xCE\xB1\xCE\xB2\xCE\xB3 fox \xE4\xB8\xAD jumps";
    const GlyphRun without = layoutGlyphRun(text, font16, box, style);
    EXPECT_FALSE(screenIsOpen());
    EXPECT_GT(without.entries.size(), 10u);
    for (const RunEntry& e : without.entries) EXPECT_NE(e.font, &greek32) << "another depth than the font's";

    BitmapFont failed = testing::patternFont(random, testing::MainCodes, 16, FontDrawMode::Trans);
    failed.status = FontStatus::PictureUnreadable;
    const GlyphRun failedRun = layoutGlyphRun(text, failed, box, style);
    int greek = 0;
    for (const RunEntry& e : failedRun.entries) {
        EXPECT_NE(e.font, &greek16);
        greek += e.font == &greek32;
    }
    EXPECT_EQ(greek, 3) << "depth 32 without a screen";
    EXPECT_FALSE(screenIsOpen());

    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 16, 1));
    expectSameRun(layoutGlyphRun(text, font16, box, style), without);
    const GlyphRun failedOnScreen = layoutGlyphRun(text, failed, box, style);
    for (const RunEntry& e : failedOnScreen.entries) EXPECT_NE(e.font, &greek32) << "the screen's depth, 16";
}

TEST_F(GlyphRunTest, ClippingBoxesAndModesThatDrawNothing) {
    std::mt19937 random(8);
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const BitmapFont font = testing::patternFont(random, testing::MainCodes, 32, FontDrawMode::Trans);
    TextBox box;
    box.x = 50, box.y = 60, box.width = 40, box.height = 30, box.clip = -1;
    const std::string text = "Hello ~ \xE4\xB8\xAD world";
    const GlyphRun clipped = layoutGlyphRun(text, font, box);
    EXPECT_EQ(clipped.clip.x, 50);
    EXPECT_EQ(clipped.clip.y, 60);
    EXPECT_EQ(clipped.clip.width, 40);
    EXPECT_EQ(clipped.clip.height, 30);
    box.clip = 0;
    EXPECT_EQ(layoutGlyphRun(text, font, box).clip.width, -1);

    // A clipping box with nothing inside: drawLayout draws nothing, the layout stays.
    box.clip = -1;
    for (const auto& [w, h] : {std::pair{0, 30}, std::pair{40, 0}, std::pair{-4, -4}}) {
        box.width = w, box.height = h;
        const GlyphRun none = layoutGlyphRun(text, font, box);
        EXPECT_TRUE(none.entries.empty());
        EXPECT_TRUE(none.clip.width == 0 || none.clip.height == 0);
        EXPECT_TRUE(sameResult(none.result, measureLayout(text, font, box)));
        EXPECT_GT(none.result.lines, 0);
    }

    // A mode number of no mode: no glyph entries, as drawLayout blits no glyph; the
    // built-in characters and boxes are still drawn.
    box.width = 300, box.height = 100;
    LayoutStyle style;
    style.mode = 9;
    clearScreen();
    drawLayout(text, font, box, style);
    const std::vector<std::uint8_t> expected = pageBytes();
    const GlyphRun run = layoutGlyphRun(text, font, box, style);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_EQ(run.entries[0].kind, RunEntryKind::Builtin);
    EXPECT_EQ(run.entries[1].kind, RunEntryKind::Box);
    clearScreen();
    RunRenderer().draw(run);
    EXPECT_TRUE(pageBytes() == expected);
}

// DejaVu Sans baked for the layout examples (an Alpha font with kerning), loaded without
// a screen: the run by hand, from its glyphs and from atlas pages made for the mode it is
// drawn in, is drawLayout's drawing.
TEST_F(GlyphRunTest, ARealFontFromItsGlyphsAndFromItsAtlas) {
    const std::filesystem::path file = testing::projectRoot() / "data/layout/sans17.ini";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    BitmapFont font;
    loadFont(file.string(), font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded);
    // Pages for each mode the text may be drawn in (0: the font's own, Alpha).
    std::array<FontAtlas, 4> atlases;
    for (std::int32_t m = 0; m < 4; ++m) {
        AtlasOptions options;
        options.mode = m;
        atlases[static_cast<std::size_t>(m)] = buildFontAtlas(font, options);
        ASSERT_EQ(atlases[static_cast<std::size_t>(m)].status, AtlasStatus::Built) << atlases[0].message;
    }
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    std::mt19937 random(9);
    const std::vector<std::string> words = {"Typography", "AVA", "Wolf", "\xCE\x9E\xCE\xB5\xCF\x83", "\xD0\xA1\xD1\x8A",
                                            "P\xC5\x99\xC3\xAD", "\xE2\x80\xA6", "\n", "To", "yes.", "\xE4\xB8\xAD"};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        for (int k = 0; k < 40; ++k) text += words[random() % words.size()] + (random() % 5 ? " " : "");
        LayoutStyle style = testing::randomStyle(random);
        TextBox box;
        testing::randomBox(random, box);
        SCOPED_TRACE(::testing::Message() << "mode " << style.mode << (style.blended ? " blended" : "") << ": "
                                          << text);
        clearScreen();
        const LayoutResult drawn = drawLayout(text, font, box, style);
        const std::vector<std::uint8_t> expected = pageBytes();
        // Blending mixes the alpha byte too, so a blended run is drawn from the glyphs only:
        // an atlas page has lost the colour of pixels of alpha 0.
        const std::size_t atlasMode = style.mode >= 1 && style.mode <= 3 ? static_cast<std::size_t>(style.mode) : 0;
        const FontAtlas* atlas = style.blended ? nullptr : &atlases[atlasMode];
        for (const FontAtlas* a : {static_cast<const FontAtlas*>(nullptr), atlas}) {
            if (style.blended && a) continue;
            const GlyphRun run = layoutGlyphRun(text, font, box, style, a);
            EXPECT_TRUE(sameResult(run.result, drawn));
            clearScreen();
            RunRenderer(a).draw(run);
            std::vector<std::uint8_t> got = pageBytes(), want = expected;
            if (a && style.mode == modeNumber(FontDrawMode::PSet)) {
                // PSet copies a glyph pixel's alpha byte onto the screen, where it shows
                // nothing; the atlas makes PSet glyphs opaque, so only colours compare.
                for (std::size_t i = 3; i < got.size(); i += 4) got[i] = want[i] = 0;
            }
            EXPECT_TRUE(got == want) << (a ? "from the atlas" : "from the glyphs") << ", first difference at "
                                         << firstDifference(got, want);
        }
    }
    freeFont(font);
}

}  // namespace
}  // namespace gridfont
