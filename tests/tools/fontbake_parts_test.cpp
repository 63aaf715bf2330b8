// fontbake's parts on made-up data: the command line, the grid arithmetic, the effects
// and their layering, the Trans conversion with its mask colour guard, and the RGBA PNG
// writer read back by libpng.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>

#include <gridfont/colour.h>
#include "runtime/detail/png_writer.h"
#include "tests/support/test_support.h"
#include "tools/fontbake/bake.h"
#include "tools/fontbake/effects.h"
#include "tools/fontbake/layout.h"
#include "tools/fontbake/options.h"
#include "tools/fontbake/picture.h"

namespace gridfont::fontbake {
namespace {

using Outcome = ParsedArguments::Outcome;

// Feeds each stage of the baker small hand-made input and checks the result against numbers worked
// out by hand. The tests run in the order a bake uses the stages: arguments become options,
// options and glyph bitmaps become a grid, coverage planes are grown, shifted, blurred and
// composed into colours, and the colours become Trans or PNG pixels. No test depends on another.
// They share only the two builders, one for solid glyphs and one for single-pixel planes, and only
// the PNG test touches the disk.
TEST(FontBakeOptions, EveryOptionReadsIntoItsField) {
    // The list mixes the accepted spellings on purpose: a value after a space or after "=",
    // colours with or without "#" and in either case, and both "color" and "colour". The values
    // "-2" and "3,-4" check that a minus sign in a value is not taken for an option.
    const ParsedArguments p = parseArguments(
        {"--size", "40", "--first=48", "--last", "57", "--columns", "5", "--padding", "0", "--spacing", "-2",
         "--mode", "trans", "--bmp", "--depth", "16", "--hinting", "none", "--gradient", "FFF4B8,#ffd44a,B87A12",
         "--outline", "2", "--outline-color", "2A1A08", "--shadow", "3,-4", "--shadow-colour", "102030,140",
         "--shadow-blur", "3", "--background", "000080", "in.ttf", "out/base"});
    ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
    const BakeOptions& o = p.options;
    EXPECT_EQ(o.fontFile, "in.ttf");
    EXPECT_EQ(o.outBase, "out/base");
    EXPECT_EQ(o.size, 40);
    EXPECT_EQ(o.first, 48);
    EXPECT_EQ(o.last, 57);
    EXPECT_EQ(o.columns, 5);
    EXPECT_EQ(o.padding, 0);
    EXPECT_EQ(o.spacing, -2);
    EXPECT_EQ(o.kind, PictureKind::Trans);
    EXPECT_TRUE(o.bmp);
    EXPECT_EQ(o.depth, 16);
    EXPECT_EQ(o.hinting, Hinting::None);
    EXPECT_EQ(o.fill, (std::vector<std::uint32_t>{0xFFF4B8, 0xFFD44A, 0xB87A12}));
    EXPECT_EQ(o.outline, 2);
    EXPECT_EQ(o.outlineColour, 0x2A1A08u);
    EXPECT_TRUE(o.shadow);
    EXPECT_EQ(o.shadowDx, 3);
    EXPECT_EQ(o.shadowDy, -4);
    EXPECT_EQ(o.shadowColour, 0x102030u);
    EXPECT_EQ(o.shadowAlpha, 140);
    EXPECT_EQ(o.shadowBlur, 3);
    EXPECT_EQ(o.background, 0x000080u);

    const ParsedArguments defaults = parseArguments({"a.ttf", "b"});
    ASSERT_EQ(defaults.outcome, Outcome::Run);
    EXPECT_EQ(defaults.options.kind, PictureKind::Alpha);
    // Unset is kept apart from an explicit 0, so a spacing that was asked for can be told from one
    // left to the baker.
    EXPECT_FALSE(defaults.options.spacing.has_value());
    EXPECT_EQ(defaults.options.fill, std::vector<std::uint32_t>{0xFFFFFF});
    // Help wins even though the size is out of range and the output name is missing.
    EXPECT_EQ(parseArguments({"a.ttf", "--help", "--size", "0"}).outcome, Outcome::Help);
}

// A range list comes back as one ascending list without duplicates, whatever the order of its
// items. Latin1 has 95 + 96 codes because the controls 0x7F to 0x9F are left out. In the greek row
// U+0391-U+03A9 already lies inside the 144 codes of the block and adds nothing, and ascii comes
// first although it is named last.
TEST(FontBakeOptions, RangesReadNamedSetsAndCodePoints) {
    const struct {
        const char* list;
        bool reads;
        std::size_t count;
        std::uint32_t first, last;
    } cases[] = {
        {"ascii", true, 95, 0x20, 0x7E},
        {"latin1", true, 95 + 96, 0x20, 0xFF},
        {"U+20AC", true, 1, 0x20AC, 0x20AC},
        {"greek,U+0391-U+03A9,ascii", true, 95 + 144, 0x20, 0x3FF},
        {"cyrillic,U+20AC", true, 257, 0x400, 0x20AC},
        {"U+0041-U+0040", false, 0, 0, 0},
        {"U+D800", false, 0, 0, 0},
        {"U+110000", false, 0, 0, 0},
        {"klingon", false, 0, 0, 0},
        {"ascii,", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::uint32_t> codes;
        std::string error;
        ASSERT_EQ(gridfont::fontbake::parseRanges(c.list, codes, error), c.reads);
        if (!c.reads) {
            // The message must quote the item that failed. A refused list starting with 'a' can
            // only be "ascii,", whose bad item is the empty one after the comma, so two quote
            // marks are looked for; the other refused lists are a single item, quoted whole.
            EXPECT_NE(error.find(c.list[0] == 'a' ? "\"\"" : c.list), std::string::npos) << error;
            continue;
        }
        // The count is what catches duplicates, since the sorted check below accepts equal
        // neighbours.
        ASSERT_EQ(codes.size(), c.count);
        EXPECT_EQ(codes.front(), c.first);
        EXPECT_EQ(codes.back(), c.last);
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    }
}

// Each row breaks one rule: a missing or surplus file name, a value out of range or badly formed,
// or an option given without the one it depends on.
TEST(FontBakeOptions, BadArgumentsAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"a.ttf"}, "a font file and an output base name are needed"},
        {{"a.ttf", "b", "c"}, "unexpected argument c"},
        {{"--size", "0", "a.ttf", "b"}, "--size wants a whole number from 1 to 400, not \"0\""},
        {{"--size", "12px", "a.ttf", "b"}, "--size wants a whole number"},
        {{"--size"}, "--size needs a value"},
        {{"--first", "256", "a.ttf", "b"}, "--first wants a whole number from 0 to 255"},
        {{"--first", "100", "--last", "99", "a.ttf", "b"}, "--first 100 is after --last 99"},
        {{"--mode", "blend", "a.ttf", "b"}, "--mode wants alpha or trans"},
        {{"--fill", "FFF", "a.ttf", "b"}, "--fill wants a colour RRGGBB"},
        {{"--fill", "FFFFFF,000000", "a.ttf", "b"}, "--fill wants a colour RRGGBB"},
        {{"--gradient", "FFFFFF", "a.ttf", "b"}, "--gradient wants two or more colours"},
        {{"--gradient", "FFFFFF,00000G", "a.ttf", "b"}, "--gradient wants two or more colours"},
        {{"--shadow", "3", "a.ttf", "b"}, "--shadow wants an offset DX,DY"},
        {{"--shadow", "2,2", "--shadow-colour", "000000,256", "a.ttf", "b"}, "--shadow-colour wants"},
        {{"--shadow-blur", "2", "a.ttf", "b"}, "need --shadow DX,DY"},
        {{"--outline-colour", "000000", "a.ttf", "b"}, "--outline-colour needs --outline N"},
        {{"--depth", "16", "a.ttf", "b"}, "--depth 16 needs --mode trans --bmp"},
        {{"--depth", "24", "a.ttf", "b"}, "--depth wants 16 or 32"},
        {{"--background", "000000", "a.ttf", "b"}, "are for --mode trans"},
        {{"--mode", "trans", "--background", "000000", "--threshold", "9", "a.ttf", "b"}, "--threshold has no effect"},
        {{"--bold", "a.ttf", "b"}, "unknown option --bold"},
        {{"-s", "a.ttf", "b"}, "unknown option -s"},
    };
    for (const auto& c : cases) {
        const ParsedArguments p = parseArguments(c.args);
        EXPECT_EQ(p.outcome, Outcome::Error) << c.reason;
        // The reason is searched for as a substring, so a row may give just the telling part of a
        // longer message.
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << "got: " << p.error;
    }
}

// A solid block of ink, for layout tests that need only its measurements. The top is counted
// upwards from the baseline, so the ink ends at top - rows: 9 - 13 = -4 for the glyph that reaches
// the descender. Width and rows must not be negative, as their product sizes the coverage.
GlyphBitmap inked(std::int32_t advance, std::int32_t left, std::int32_t width, std::int32_t top, std::int32_t rows) {
    GlyphBitmap g;
    g.inFont = true, g.advance = advance, g.left = left, g.width = width, g.top = top, g.rows = rows;
    g.coverage.assign(static_cast<std::size_t>(width) * rows, 255);
    return g;
}

TEST(FontBakeLayout, RectanglesAreAdvancesPlusEffectsOnOneBaseline) {
    const LineMetrics line{12, -4, "test"};
    const std::vector<GlyphBitmap> glyphs = {
        inked(8, 1, 6, 10, 10),   // plain: inside its advance
        inked(5, -2, 8, 9, 13),   // ink 2 px left of the pen, 1 px past the advance, to the descender
        GlyphBitmap{true, 4, 0, 0, 0, 0, {}},  // a space
        inked(9, 0, 9, 14, 3),    // above the ascender
    };
    // Left 2, right 5, up 1, down 3: four different values, so that a mixed-up side shows in the
    // sums below.
    const EffectReach reach{2, 5, 1, 3};
    const GridLayout g = layOutGrid(glyphs, line, reach, 3, 1);
    // Four glyphs in three columns leave the last one alone on a second row.
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 2);
    // The highest ink (14) is above the ascender; the lowest (9 - 13) is the descender.
    EXPECT_EQ(g.baseline, 1 + 14);
    EXPECT_EQ(g.textTop, 1);
    EXPECT_EQ(g.textBottom, 1 + 14 + 4);
    EXPECT_EQ(g.glyphHeight, 1 + 18 + 3);
    // A rectangle runs from the leftmost ink or the pen to the further of the advance and the
    // ink's right edge, plus the reach on both sides. The second glyph's ink ends at -2 + 8 = 6,
    // past its advance of 5, hence 2 + 2 + 6 + 5 = 15.
    const std::int32_t widths[] = {2 + 8 + 5, 2 + 2 + 6 + 5, 2 + 4 + 5, 2 + 9 + 5};
    // The pen sits after the left reach, and further right by any ink that starts before it: 2 + 2
    // = 4 for the second glyph.
    const std::int32_t pens[] = {2, 4, 2, 2};
    // The widest rectangle, 16, sets the width for all cells, and the padding of 1 is added to
    // every cell, the last column included.
    EXPECT_EQ(g.cellWidth, 16 + 1);
    EXPECT_EQ(g.cellHeight, g.glyphHeight + 1);
    EXPECT_EQ(g.pictureWidth, 3 * 17);
    EXPECT_EQ(g.pictureHeight, 2 * g.cellHeight);
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const GlyphRectangle& r = g.glyphs[k].rectangle;
        EXPECT_EQ(r.x1, static_cast<std::int32_t>(k % 3) * g.cellWidth) << k;
        EXPECT_EQ(r.y1, static_cast<std::int32_t>(k / 3) * g.cellHeight) << k;
        // Both corners belong to the rectangle, so a size is the difference plus 1.
        EXPECT_EQ(r.x2 - r.x1 + 1, widths[k]) << k;
        EXPECT_EQ(r.y2 - r.y1 + 1, g.glyphHeight) << k;
        EXPECT_EQ(g.glyphs[k].penX, pens[k]) << k;
    }
    // Fewer characters than columns: one row, as wide as they need.
    EXPECT_EQ(layOutGrid({glyphs[0]}, line, {}, 16, 0).pictureWidth, 8);

    BakeOptions o;
    o.outline = 2, o.shadow = true, o.shadowDx = 3, o.shadowDy = -1, o.shadowBlur = 2;
    const EffectReach r = effectReach(o);
    // The shadow is cast by the outlined shape, so it reaches 2 - 3 + 2 = 1 to the left. The
    // outline's own 2 is larger and wins.
    EXPECT_EQ(r.left, 2);
    // Outline 2, offset 3 and blur 2 add up on the side the shadow falls to.
    EXPECT_EQ(r.right, 2 + 5);
    EXPECT_EQ(r.up, 2 + 3);
    // Moving up by 1 takes one pixel off the shadow's lower reach: 2 - 1 + 2 = 3, still more than
    // the outline's 2.
    EXPECT_EQ(r.down, 2 + 1);
    // Of the 2 + 7 the rectangles grow by, the advances keep one outline width.
    EXPECT_EQ(automaticSpacing(o), -7);
}

// A single covered pixel on an empty square plane, so that what an effect returns is its own
// footprint.
Plane dot(std::int32_t size, std::int32_t x, std::int32_t y, float coverage = 1.0f) {
    Plane p(size, size);
    p(x, y) = coverage;
    return p;
}

TEST(FontBakeEffects, GrowingCoversTheRadiusAndFadesOverOnePixel) {
    const Plane shape = dot(15, 7, 7);
    const Plane same = grown(shape, 0);
    EXPECT_EQ(same.value, shape.value);
    // The largest radius fades out 5 pixels from the centre, and the plane has 7 on each side, so
    // no edge cuts into the result.
    for (std::int32_t radius : {1, 2, 4}) {
        const Plane g = grown(shape, radius);
        for (std::int32_t y = 0; y < 15; ++y)
            for (std::int32_t x = 0; x < 15; ++x) {
                const float d = std::hypot(static_cast<float>(x - 7), static_cast<float>(y - 7));
                SCOPED_TRACE(::testing::Message() << "radius " << radius << " at " << x << "," << y);
                // Full coverage up to the radius, then a linear fall to nothing one pixel further.
                // With radius 2, distance 2 gives 1, the diagonal step (2, 1) at 2.236 gives
                // 0.764, and distance 3 gives 0.
                const float expected = std::clamp(static_cast<float>(radius + 1) - d, 0.0f, 1.0f);
                EXPECT_NEAR(g.at(x, y), expected, 1e-5f);
            }
    }
    // A half-covered pixel's edge sits half a pixel further in.
    EXPECT_NEAR(grown(dot(9, 4, 4, 0.5f), 2).at(6, 4), 0.5f, 1e-6f);
}

TEST(FontBakeEffects, ShadowsMoveAndBlurWithoutLosingCoverage) {
    const Plane moved = shifted(dot(9, 2, 3), 3, -2);
    EXPECT_EQ(moved.at(5, 1), 1.0f);
    // The pixel the dot left must be emptied, or the shape would be smeared instead of moved.
    EXPECT_EQ(moved.at(2, 3), 0.0f);
    // The blur spreads at most 3 pixels and the dot has 10 around it, so nothing falls off the
    // plane and the total can be held to 1.
    const Plane soft = blurred(dot(21, 10, 10), 3);
    float total = 0.0f;
    for (std::int32_t y = 0; y < 21; ++y)
        for (std::int32_t x = 0; x < 21; ++x) {
            total += soft.at(x, y);
            if (std::abs(x - 10) > 3 || std::abs(y - 10) > 3) {
                EXPECT_EQ(soft.at(x, y), 0.0f) << x << "," << y;
            }
        }
    EXPECT_NEAR(total, 1.0f, 1e-5f);
    EXPECT_GT(soft.at(10, 10), soft.at(11, 10));
    EXPECT_GT(soft.at(11, 10), soft.at(13, 10));
    // A row neighbour and a column neighbour must be exactly equal, so both directions have to
    // weigh alike.
    EXPECT_EQ(soft.at(10, 9), soft.at(9, 10));
}

TEST(FontBakeEffects, FillOverOutlineOverShadow) {
    CellStyle style;
    style.fill = {0xFF0000};
    // The dot at x = 3 gets a full outline up to x = 5. That outlined shape moved by 6 is centred
    // on x = 9, and its shadow is full up to x = 11.
    style.outline = 2, style.outlineColour = 0x00FF00;
    style.shadow = true, style.shadowDx = 6, style.shadowDy = 0, style.shadowColour = 0x0000FF;
    style.shadowAlpha = 0.5f;
    Plane shape(20, 5);
    shape(3, 2) = 1.0f;
    const std::vector<Premultiplied> out = compose(shape, style);
    // The composed pixels are stored row by row, 20 to a row, with colour multiplied by alpha;
    // they are turned back to straight colour to compare.
    const auto straight = [&](std::int32_t x, std::int32_t y) { return straightArgb(out[static_cast<std::size_t>(y) * 20 + x]); };
    EXPECT_EQ(straight(3, 2), 0xFFFF0000u) << "the fill on top";
    EXPECT_EQ(straight(5, 2), 0xFF00FF00u) << "the outline around it";
    // Half of 255 is 127.5, which rounds up to an alpha of 0x80.
    EXPECT_EQ(straight(11, 2), 0x800000FFu) << "the shadow, cast by the outline too, at its alpha";
    EXPECT_EQ(straight(15, 2), 0x00FF00FFu) << "nothing further: the mask colour, transparent";
    // Where the shadow lies under the outline, the outline hides it.
    style.shadowDx = 1;
    EXPECT_EQ(straightArgb(compose(shape, style)[2 * 20 + 5]), 0xFF00FF00u);
}

TEST(FontBakeEffects, GradientStopsSpreadOverTheTextBand) {
    CellStyle style;
    style.fill = {0x000000, 0x808080, 0xFFFFFF};
    // The bottom is one past the last row of the band, so rows 10 to 19 share the gradient.
    style.gradientTop = 10, style.gradientBottom = 20;
    EXPECT_EQ(fillColourAt(style, 0), 0x000000u) << "above the band: the top colour";
    EXPECT_EQ(fillColourAt(style, 30), 0xFFFFFFu);
    // The three stops lie at 0, 1/2 and 1, so 1/20 of the band is 1/10 of the way from 0x00 to
    // 0x80: 12.8, rounded to 0x0D.
    EXPECT_EQ(fillColourAt(style, 10), 0x0D0D0Du) << "the first row's centre is 1/20 of the way";
    EXPECT_EQ(fillColourAt(style, 19), 0xF2F2F2u);
    std::uint32_t previous = 0;
    for (std::int32_t row = 10; row < 20; ++row) {
        // Comparing packed colours as numbers works here because the stops are greys, whose three
        // channels rise together.
        EXPECT_GT(fillColourAt(style, row), previous);
        previous = fillColourAt(style, row);
    }
    style.fill = {0x123456};
    EXPECT_EQ(fillColourAt(style, 15), 0x123456u);
}

TEST(FontBakePicture, TransKeepsShapesOffTheMaskColour) {
    Picture p(5, 1);
    p.argb = {0x00FFFFFF, 0x7F102030, 0x80102030, 0xFFFF00FF, 0x40FC00F8};
    // With no background, alpha decides: 0x7F is under the threshold of 128 and becomes the mask
    // colour, while 0x80 is kept. The fourth pixel is opaque but is the mask colour itself, so its
    // red drops by one to stay visible.
    EXPECT_EQ(transPixels(p, {std::nullopt, 128, 32}),
              (std::vector<std::uint32_t>{0xFF00FF, 0xFF00FF, 0x102030, 0xFE00FF, 0xFF00FF}));
    EXPECT_EQ(transPixels(p, {std::nullopt, 1, 32})[4], 0xFC00F8u);
    // At 16 bits 0xFC00F8 is the mask colour once packed: it moves off by green.
    EXPECT_EQ(rgbTo565(0xFC00F8), MaskColour16);
    // Packing keeps six bits of green, so the smallest change that survives is 4: 0x00 becomes
    // 0x04.
    const std::uint32_t moved = transPixels(p, {std::nullopt, 1, 16})[4];
    EXPECT_NE(rgbTo565(moved), MaskColour16);
    EXPECT_EQ(moved, 0xFC04F8u);
    // Onto a background: every touched pixel kept, mixed by its alpha.
    EXPECT_EQ(transPixels(p, {0x000000, 128, 32}),
              (std::vector<std::uint32_t>{0xFF00FF, 0x081018, 0x081018, 0xFE00FF, 0x3F003E}));
}

TEST(FontBakePicture, RgbaPngsReadBackThroughLibpng) {
    const auto file = testing::freshTempDirectory("fontbake_png") / "rgba.png";
    // The faint pixels matter most: 0x01ABCDEF would lose nearly all its colour if it were
    // multiplied by its alpha on the way.
    const std::vector<std::uint32_t> argb = {0x00000000, 0xFF102030, 0x80FFFFFF, 0x01ABCDEF, 0xFFFF00FF, 0x7F000000};
    ASSERT_TRUE(writePngRgba(file.string(), 3, 2, argb));
    // Eight pixels are needed and six are given. The same path is used, so the checks below also
    // show that the refused call left the first picture in place.
    EXPECT_FALSE(writePngRgba(file.string(), 4, 2, argb)) << "too few pixels";
    png_image image{};
    // libpng refuses the structure unless its version is filled in before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA);
    // Set between the two read calls, this picks the layout libpng delivers, and the buffer size
    // below is computed from it. The file's own format has to be checked before it is overwritten.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // The bytes come as red, green, blue, alpha and are put back into 0xAARRGGBB order.
        const std::uint32_t read = std::uint32_t{bytes[4 * i + 3]} << 24 | std::uint32_t{bytes[4 * i]} << 16 |
                                   std::uint32_t{bytes[4 * i + 1]} << 8 | bytes[4 * i + 2];
        EXPECT_EQ(read, argb[i]) << "pixel " << i << " (straight alpha, not premultiplied)";
    }
}

}  // namespace
}  // namespace gridfont::fontbake
