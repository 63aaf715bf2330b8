// readPcf: one font written by the test's own writer (pcf_writer.h) in every layout PCF
// allows must read back the same, and agree with FreeType's PCF driver; damaged files fail
// naming the table and the byte; charsets map codes to Unicode; and the X11 fonts that
// Debian installs (xfonts-base, xfonts-terminus) read like FreeType reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "fontlib/detail/charset_map.h"
#include "fontlib/detail/gzip_bytes.h"
#include "fontlib/detail/one_bit_font.h"
#include "runtime/detail/file_bytes.h"
#include "tests/fontlib/freetype_bitmaps.h"
#include "tests/fontlib/pcf_writer.h"
#include "tests/support/test_support.h"

namespace {

using namespace gridfont::detail;
using namespace gridfont::testing;

// Rows of w x h pixels in a pattern that differs from glyph to glyph and has ink in the
// first and last column and row, so that a shift or a lost row shows.
std::vector<std::string> pattern(int w, int h, int seed) {
    // A height of 0 gives an empty vector, so the space (0 x 0) and glyph 0x102 (4 x 0) both get
    // no rows at all. rowsOf builds the same empty vector for them, and the two compare equal.
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    // A pixel is ink where (7x + 13y + seed) mod 5 is 0 or 1, and also in both side columns and
    // the whole bottom row. With seed 0, the top row of an 8 x 10 glyph has remainders 0 2 4 1 3 0
    // 2 4 and reads "#..#.#.#", its last pixel coming from the side column rule.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 13 + seed) % 5 < 2 || x == 0 || y == h - 1 || x == w - 1) rows[y][x] = '#';
    return rows;
}

// The bitmap's size follows from the metrics, so rows and metrics cannot disagree: bearings -2 and
// 7 with ascent 10 and descent 2 give 9 x 12 pixels. rsb must not be below lsb, nor ascent +
// descent below 0, because pattern converts both to std::size_t. Metrics that break this are made
// later, by patching the written bytes.
PcfTestGlyph glyph(std::vector<std::uint32_t> codes, int lsb, int rsb, int advance, int ascent, int descent, int seed) {
    PcfTestGlyph g;
    g.codes = std::move(codes);
    g.leftSideBearing = static_cast<std::int16_t>(lsb);
    g.rightSideBearing = static_cast<std::int16_t>(rsb);
    g.characterWidth = static_cast<std::int16_t>(advance);
    g.ascent = static_cast<std::int16_t>(ascent);
    g.descent = static_cast<std::int16_t>(descent);
    g.rows = pattern(rsb - lsb, ascent + descent, seed);
    return g;
}

// Widths on either side of each row padding (8, 16, 32 and 64 bits), a glyph under two
// codes, an unencoded one, empty ones, bearings below 0, codes in two rows of byte1.
PcfTestFont sampleFont() {
    PcfTestFont f;
    // The order matters: the damage cases address glyphs by index, such as 1 (code 0x41), 2 (0x67)
    // and 5 (0x17F, 33 x 16). There are ten glyphs and also ten codes, since one glyph has two
    // codes and one has none. The low bytes of the codes run from 0x02 to 0xFD in rows 0 and 1.
    f.glyphs = {
        glyph({0x20}, 0, 0, 6, 0, 0, 0),            // a space: no bitmap
        glyph({0x41}, 1, 6, 6, 9, 0, 1),            // 5 wide
        glyph({0x67}, 0, 8, 8, 7, 3, 2),            // 8 wide, below the baseline
        glyph({0x116, 0x141}, -2, 7, 7, 10, 2, 3),  // 9 wide, left of the pen, two codes
        glyph({0x1A0}, 0, 17, 18, 12, 4, 4),        // 17 wide
        glyph({0x17F}, 0, 33, 33, 11, 5, 5),        // 33 wide
        glyph({0xE9}, 3, 73, 72, 4, 1, 6),          // 70 wide
        glyph({}, 0, 3, 3, 3, 0, 7),                // unencoded
        glyph({0x1FD}, 0, 1, 2, 1, 0, 8),           // one pixel: the default character
        glyph({0x102}, 0, 4, 4, 0, 0, 9),           // wide but without rows
    };
    // CHARSET_REGISTRY must stay third: a damage case patches property 2, whose 9-byte record
    // starts 8 + 2 * 9 = 26 bytes into the table. FONT_ASCENT and FONT_DESCENT repeat the values
    // in fontAscent and fontDescent, so a test that must tell the two sources apart has to change
    // one of them.
    f.properties = {{"FONT", std::string("-gridfont-sample-medium-r-normal--16-160-75-75-c-80-iso10646-1")},
                    {"PIXEL_SIZE", 16},
                    {"CHARSET_REGISTRY", std::string("ISO10646")},
                    {"CHARSET_ENCODING", std::string("1")},
                    {"DEFAULT_CHAR", 0x1FD},
                    {"FONT_ASCENT", 12},
                    {"FONT_DESCENT", 4}};
    f.fontAscent = 12;
    f.fontDescent = 4;
    return f;
}

// A glyph's pixels as rows of '#' and '.'.
std::vector<std::string> rowsOf(const OneBitFont& font, const OneBitGlyph& g) {
    std::vector<std::string> rows;
    // Rows in font.bits are packed to whole bytes whatever padding the file used, so the stride
    // depends on the width alone: 12 pixels take 2 bytes.
    const std::size_t rowBytes = oneBitRowBytes(g.width);
    for (std::int32_t y = 0; y < g.height; ++y) {
        std::string row;
        // The leftmost pixel is the highest bit of a row's first byte, so x = 9 is read from byte
        // 1 after a shift by 7 - 1 = 6. at() throws when bitsAt leads outside the font's bits, so
        // a wrong offset fails the test instead of reading stray memory.
        for (std::int32_t x = 0; x < g.width; ++x)
            row.push_back((font.bits.at(g.bitsAt + y * rowBytes + x / 8) >> (7 - x % 8)) & 1 ? '#' : '.');
        rows.push_back(row);
    }
    return rows;
}

// A linear search that returns the first match, or null when the font has no glyph for the code
// point. The pointer leads into font.glyphs and holds only as long as that vector is unchanged.
const OneBitGlyph* find(const OneBitFont& font, char32_t codePoint) {
    for (const OneBitGlyph& g : font.glyphs)
        if (g.codePoint == codePoint) return &g;
    return nullptr;
}

// The read font holds every encoded glyph of `written` as it was written (codes are code points).
void expectFontIs(const PcfTestFont& written, const OneBitFont& font) {
    // The read font has one entry for each code, not for each written glyph: a glyph with two
    // codes becomes two entries, an unencoded one none. Counting codes here lets the last check
    // catch extra or doubled entries, which the lookups alone would miss.
    std::size_t codes = 0;
    for (const PcfTestGlyph& s : written.glyphs) {
        const OneBitGlyph* first = nullptr;
        for (std::uint32_t code : s.codes) {
            ++codes;
            SCOPED_TRACE("code " + std::to_string(code));
            const OneBitGlyph* g = find(font, code);
            // In a helper, ASSERT_NE leaves only expectFontIs, not the test that called it; the
            // test is still marked as failed and goes on with its own checks.
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->width, s.rightSideBearing - s.leftSideBearing);
            EXPECT_EQ(g->height, s.ascent + s.descent);
            EXPECT_EQ(g->offsetX, s.leftSideBearing);
            // offsetY counts down from the top of the line to the top of the glyph. In the sample,
            // 0x41 rises 9 above the baseline in a line of ascent 12, so it starts 3 rows down;
            // 0x1A0 rises 12 and starts at 0.
            EXPECT_EQ(g->offsetY, written.fontAscent - s.ascent);
            EXPECT_EQ(g->advance, s.characterWidth);
            EXPECT_EQ(rowsOf(font, *g), s.rows);
            if (first) {
                EXPECT_EQ(g->bitsAt, first->bitsAt) << "two codes of one glyph share its bits";
            }
            // Moves on with each code, so every further code is compared with the one before it,
            // and equal neighbours mean that all codes of the glyph share one bitmap.
            first = g;
        }
    }
    EXPECT_EQ(font.glyphs.size(), codes);
}

// Serves as the code mapping for fonts whose charset is ISO10646-1, like the sample, where a font
// code already is its code point.
std::optional<char32_t> identity(std::uint32_t code) { return static_cast<char32_t>(code); }

// ---------------------------------------------------------------------------------------
// Every layout: byte order, bit order, row padding, scan unit, compressed metrics.

using LayoutCase = std::tuple<bool, bool, std::uint32_t, std::uint32_t, bool>;

// std::tie assigns the tuple's elements in order, so this list must follow the order of
// LayoutCase. Swapping the two orders or the two indices would still compile and would quietly
// test other layouts than the names say.
PcfLayout layoutOf(const LayoutCase& c) {
    PcfLayout layout;
    std::tie(layout.msbByte, layout.msbBit, layout.padIndex, layout.unitIndex, layout.compressedMetrics) = c;
    return layout;
}

class PcfLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Runs once for each of the 2 x 2 x 4 x 3 x 2 = 96 combinations below. The expected values never
// depend on the layout, because the layout may change how the file stores the font but nothing of
// what is read.
TEST_P(PcfLayouts, ReadsBackTheSameGlyphs) {
    const PcfTestFont written = sampleFont();
    const PcfWritten file = writePcf(written, layoutOf(GetParam()));
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPcf(file.bytes, font, problem)) << problem.sentence;
    expectFontIs(written, font);
    EXPECT_EQ(font.ascent, 12);
    EXPECT_EQ(font.descent, 4);
    EXPECT_EQ(font.name, "-gridfont-sample-medium-r-normal--16-160-75-75-c-80-iso10646-1");
    EXPECT_EQ(font.pointSize, 16);
    // DEFAULT_CHAR is a font code, so it passes through the charset before it becomes a code
    // point; under ISO10646-1 it stays 0x1FD.
    EXPECT_EQ(font.replacement, std::optional<char32_t>(0x1FD));
    EXPECT_EQ(font.glyphsSkipped, 1) << "the unencoded glyph";
}

// Padding and unit are stored as powers of two, so padIndex 2 is shown as Pad4, as in
// LsbByteMsbBitPad4Unit2Full. All five parts of the tuple are in the name, since gtest refuses two
// parameters with the same name in a suite.
std::string layoutName(const ::testing::TestParamInfo<LayoutCase>& info) {
    const PcfLayout l = layoutOf(info.param);
    return std::string(l.msbByte ? "MsbByte" : "LsbByte") + (l.msbBit ? "MsbBit" : "LsbBit") + "Pad" +
           std::to_string(1 << l.padIndex) + "Unit" + std::to_string(1 << l.unitIndex) +
           (l.compressedMetrics ? "Compressed" : "Full");
}

// Scan units of 8 bytes with the orders differing have no meaning in X; they are a damage
// case below.
INSTANTIATE_TEST_SUITE_P(EveryLayout, PcfLayouts,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Values(0u, 1u, 2u, 3u),
                                            ::testing::Values(0u, 1u, 2u), ::testing::Bool()),
                         layoutName);

// FreeType swaps scan units within each glyph, X within the whole data: they agree when a
// unit is no longer than the row padding (every glyph then starts on a unit), and when no
// bytes are swapped at all. Those layouts, read by both.
std::vector<LayoutCase> layoutsFreeTypeShares() {
    // Padding and unit pair up in 12 ways, 9 of them with the unit no longer than the padding.
    // Equal orders allow all 12 and differing orders the 9, which makes (2 * 12 + 2 * 9) * 2 = 84
    // cases. One left out is padding 1 with unit 2 in differing orders: glyph 0x41 takes 9
    // one-byte rows, so a glyph packed right behind it would start in the middle of a unit.
    std::vector<LayoutCase> cases;
    for (bool msbByte : {false, true})
        for (bool msbBit : {false, true})
            for (std::uint32_t pad = 0; pad < 4; ++pad)
                for (std::uint32_t unit = 0; unit < 3; ++unit)
                    for (bool compressed : {false, true})
                        if (unit <= pad || msbByte == msbBit) cases.emplace_back(msbByte, msbBit, pad, unit, compressed);
    return cases;
}

class PcfLayoutsFreeTypeShares : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PcfLayoutsFreeTypeShares, AgreeWithFreeType) {
    const PcfWritten file = writePcf(sampleFont(), layoutOf(GetParam()));
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPcf(file.bytes, font, problem)) << problem.sentence;
    const FreeTypeComparison result = compareWithFreeType(file.bytes, font, identity);
    ASSERT_TRUE(result.opened);
    // An empty list of differences would also result from comparing nothing, so the count must
    // equal the number of glyphs read.
    EXPECT_EQ(result.compared, font.glyphs.size());
    EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PcfLayoutsFreeTypeShares, ::testing::ValuesIn(layoutsFreeTypeShares()), layoutName);

// Each glyph by hand: one 12 x 2 glyph, rows padded to 2 bytes, in four layouts.
TEST(PcfBitmap, HandMadeBytesOfEachOrder) {
    PcfTestFont written;
    // The glyph is made for its 12 x 2 metrics; its generated rows are then replaced by ones whose
    // bytes can be worked out by hand. "#..#.##....#" is 1001 0110 0001, padded with four zero
    // bits to 96 10.
    written.glyphs = {glyph({0x41}, 0, 12, 12, 2, 0, 0)};
    written.glyphs[0].rows = {"#..#.##....#", "##.......#.#"};  // bytes 96 10, C0 50
    written.fontAscent = 2;
    struct Case {
        bool msbByte, msbBit;
        std::uint32_t unitIndex;
        std::vector<std::uint8_t> data;
    };
    // When byte order and bit order agree, no bytes change place. When they differ, the bytes of
    // each scan unit are reversed, so 96 10 becomes 10 96 in 2-byte units. Bit order alone mirrors
    // each byte: 96 is 10010110 and turns into 01101001, which is 69. The last case does both,
    // giving 08 69.
    const std::vector<Case> cases = {
        {true, true, 0, {0x96, 0x10, 0xC0, 0x50}},
        {false, false, 0, {0x69, 0x08, 0x03, 0x0A}},  // bits reversed in each byte
        {false, true, 1, {0x10, 0x96, 0x50, 0xC0}},   // 16-bit units written low byte first
        {true, false, 1, {0x08, 0x69, 0x0A, 0x03}},   // both
    };
    for (const Case& c : cases) {
        PcfLayout layout;
        // padIndex 1 pads rows to 1 << 1 = 2 bytes, so the two rows fill exactly the 4 bytes
        // compared below.
        layout.msbByte = c.msbByte, layout.msbBit = c.msbBit, layout.padIndex = 1, layout.unitIndex = c.unitIndex;
        const PcfWritten file = writePcf(written, layout);
        // The writer's data is the last 4 bytes before the encodings table.
        const PcfTablePlace bitmaps = file.tables.at(PcfTypeBitmaps);
        // The data starts 28 bytes into the table: 4 for the format, 4 for the glyph count, 4 for
        // the offset of the single glyph and 16 for the four bitmap sizes. With more glyphs it
        // would start 4 bytes later for each.
        const std::vector<std::uint8_t> data(file.bytes.begin() + bitmaps.offset + 28,
                                             file.bytes.begin() + bitmaps.offset + 32);
        EXPECT_EQ(data, c.data) << "the writer itself, msbByte " << c.msbByte << " msbBit " << c.msbBit;
        OneBitFont font;
        OneBitProblem problem;
        ASSERT_TRUE(readPcf(file.bytes, font, problem)) << problem.sentence;
        ASSERT_EQ(font.glyphs.size(), 1u);
        EXPECT_EQ(rowsOf(font, font.glyphs[0]), written.glyphs[0].rows);
        // The reader brings all four layouts to one form, highest bit leftmost and no swapped
        // bytes, so the same four bytes are expected whatever the file held.
        EXPECT_EQ(font.bits, (std::vector<std::uint8_t>{0x96, 0x10, 0xC0, 0x50}));
    }
}

// A file may leave bits past the glyph's width set; they are no ink.
TEST(PcfBitmap, BitsPastTheWidthAreCleared) {
    PcfTestFont written;
    written.glyphs = {glyph({0x41}, 0, 3, 4, 2, 0, 0)};
    written.fontAscent = 2;
    PcfWritten file = writePcf(written, PcfLayout{});
    // The fixed 28 is right only because this font has a single glyph, whose offset takes one
    // 4-byte word ahead of the four bitmap sizes.
    const std::size_t data = file.tables.at(PcfTypeBitmaps).offset + 28;
    // A row of 3 pixels uses bits 7 to 5 of its byte, and 0x1F sets the five bits below them. The
    // default layout gives each row one byte, so the next byte is the second row.
    file.bytes[data] |= 0x1F;
    file.bytes[data + 1] |= 0x1F;
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPcf(file.bytes, font, problem)) << problem.sentence;
    EXPECT_EQ(rowsOf(font, font.glyphs[0]), written.glyphs[0].rows);
    // rowsOf stops at the glyph's width and cannot see stray bits, so the stored bytes are looked
    // at directly.
    EXPECT_EQ(font.bits[0] & 0x1F, 0);
    EXPECT_EQ(font.bits[1] & 0x1F, 0);
}

// ---------------------------------------------------------------------------------------
// Where the line's ascent and descent come from.

TEST(PcfLineMetrics, TheBdfAcceleratorsWinThenTheAcceleratorsThenTheProperties) {
    struct Case {
        const char* name;
        bool accelerators, bdfAccelerators;
        std::int32_t shift;     // BDF accelerators' ascent - the accelerators'
        std::int32_t property;  // FONT_ASCENT
        std::int32_t ascent;
    };
    // Each source gives a different ascent, so the result shows which one was used: the
    // accelerators say 12, the BDF ones 12 plus the shift (15 or 14), the property 20. The
    // property is present in all four cases and must lose as long as either table is there.
    for (const Case& c : {Case{"both tables", true, true, 3, 20, 15}, Case{"only the BDF ones", false, true, 2, 20, 14},
                          Case{"only the old ones", true, false, 0, 20, 12},
                          Case{"only properties", false, false, 0, 20, 20}}) {
        SCOPED_TRACE(c.name);
        PcfTestFont written = sampleFont();
        written.accelerators = c.accelerators, written.bdfAccelerators = c.bdfAccelerators, written.bdfAscentShift = c.shift;
        // The binding is a reference, so the font's own list is changed. FONT_DESCENT keeps its 4,
        // the same as in the tables, which is why the descent below is 4 in each case.
        for (auto& [name, value] : written.properties)
            if (name == "FONT_ASCENT") value = c.property;
        OneBitFont font;
        OneBitProblem problem;
        ASSERT_TRUE(readPcf(writePcf(written, PcfLayout{}).bytes, font, problem)) << problem.sentence;
        EXPECT_EQ(font.ascent, c.ascent);
        EXPECT_EQ(font.descent, 4);
        const OneBitGlyph* a = find(font, 0x41);
        ASSERT_NE(a, nullptr);
        // The offset must be worked out from the ascent that won: glyph 0x41 rises 9, so it starts
        // at 15 - 9 = 6 with both tables but at 20 - 9 = 11 with the property alone.
        EXPECT_EQ(a->offsetY, c.ascent - 9) << "glyphs hang from the line's top";
    }
}

TEST(PcfLineMetrics, TheEncodingsDefaultServesWithoutTheProperty) {
    PcfTestFont written = sampleFont();
    // The property has to go first, as it would otherwise supply 0x1FD and the default in the
    // encodings table would not show.
    std::erase_if(written.properties, [](const auto& p) { return p.first == "DEFAULT_CHAR"; });
    written.encodingDefaultChar = 0x41;
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPcf(writePcf(written, PcfLayout{}).bytes, font, problem)) << problem.sentence;
    EXPECT_EQ(font.replacement, std::optional<char32_t>(0x41));

    // A default the font has no glyph for names none.
    written.encodingDefaultChar = 0x42;
    // A fresh font, so that the 0x41 of the first read cannot be mistaken for a result of the
    // second. Code 0x42 lies within the rows and columns that the sample's codes span, so this is
    // a code without a glyph rather than one outside the table.
    OneBitFont without;
    ASSERT_TRUE(readPcf(writePcf(written, PcfLayout{}).bytes, without, problem)) << problem.sentence;
    EXPECT_EQ(without.replacement, std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Charsets: codes through CharsetMap, refusals with its sentence.

TEST(PcfCharsets, CodesBecomeCodePointsOfTheirCharset) {
    struct Case {
        const char* registry;
        const char* encoding;
        std::uint32_t code;
        std::optional<char32_t> codePoint;  // nullopt: the glyph is skipped
    };
    // The first two rows reach the same letter, U+0410, from different codes, which a reader that
    // kept codes as they are would fail. Code 0x141 appears twice to show both outcomes: dropped
    // under a one-byte charset, kept when no charset is named.
    const std::vector<Case> cases = {
        {"ISO8859", "5", 0xB0, U'\u0410'},  {"KOI8", "R", 0xE1, U'\u0410'}, {"ISO8859", "1", 0xE9, U'\u00E9'},
        {"ISO8859", "1", 0x141, std::nullopt},  // past a one-byte charset
        {"", "", 0x141, U'\u0141'},             // no charset: codes kept
        {"ISO10646", "1", 0x2603, U'\u2603'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.registry) + "-" + c.encoding + " code " + std::to_string(c.code));
        PcfTestFont written;
        // The space maps in each of these charsets, so the font still holds one glyph when the
        // glyph under test is skipped. The counts in the else branch, one glyph and one skipped,
        // rely on it.
        written.glyphs = {glyph({c.code}, 0, 4, 5, 3, 1, 0), glyph({0x20}, 0, 0, 5, 0, 0, 0)};
        written.fontAscent = 3, written.fontDescent = 1;
        // An empty registry leaves out both properties altogether, instead of writing them as
        // empty strings.
        if (*c.registry) written.properties = {{"CHARSET_REGISTRY", std::string(c.registry)}, {"CHARSET_ENCODING", std::string(c.encoding)}};
        OneBitFont font;
        OneBitProblem problem;
        ASSERT_TRUE(readPcf(writePcf(written, PcfLayout{}).bytes, font, problem)) << problem.sentence;
        if (c.codePoint) {
            const OneBitGlyph* g = find(font, *c.codePoint);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->width, 4);
            EXPECT_EQ(font.glyphsSkipped, 0);
        } else {
            EXPECT_EQ(font.glyphs.size(), 1u);
            EXPECT_EQ(font.glyphsSkipped, 1);
        }
    }
}

TEST(PcfCharsets, AMultiByteCharsetIsRefusedWithTheMapsSentence) {
    PcfTestFont written = sampleFont();
    // Both properties are replaced in place, so the file is well formed and its charset is the one
    // reason left to refuse it.
    for (auto& [name, value] : written.properties) {
        if (name == "CHARSET_REGISTRY") value = std::string("JISX0208.1983");
        if (name == "CHARSET_ENCODING") value = std::string("0");
    }
    const PcfWritten file = writePcf(written, PcfLayout{});
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_FALSE(readPcf(file.bytes, font, problem));
    std::string why;
    // The map is asked directly for the same charset and its sentence compared with the reader's,
    // so the wording may change in the map without touching this test, but the reader must pass it
    // on unaltered.
    EXPECT_FALSE(CharsetMap::forCharset("JISX0208.1983", "0", why));
    EXPECT_EQ(problem.sentence, why);
    EXPECT_EQ(problem.place, "properties table");
    EXPECT_EQ(problem.offset, file.tables.at(PcfTypeProperties).offset);
}

// ---------------------------------------------------------------------------------------
// Damaged files: each fails naming its table and the byte where the fault lies.

struct DamageCase {
    // Also the test's name once everything but letters and digits is dropped, so two cases must
    // differ in more than spaces or punctuation.
    const char* name;
    std::function<void(PcfTestFont&, PcfLayout&)> before;  // changes to the font or layout
    std::function<void(PcfWritten&)> damage;                 // changes to the bytes
    const char* place;
    // Gets the file as it was before the damage and returns the position the reader must report.
    std::function<std::uint64_t(const PcfWritten&)> offset;
    const char* says;  // a part of the sentence
};

// It applies to words inside the tables. The header and the table of contents are least
// significant byte first in every PCF file, which is why the cases that patch them pass false.
constexpr bool Big = true;  // the default layout is most significant byte first

// Holds for uncompressed metrics only: after the format and the count, 4 bytes each, every glyph
// has six 16-bit values, 12 bytes. Within a glyph the left bearing is at 0, the right one at 2 and
// the advance at 4. Glyph 2 starts at 8 + 24 = 32.
std::uint32_t metricsAt(const PcfWritten& f, std::size_t glyph) {
    return f.tables.at(PcfTypeMetrics).offset + 8 + 12 * static_cast<std::uint32_t>(glyph);
}

// Where the encodings table keeps the glyph index of a code (the writer's ranges are
// read back from the table).
std::uint64_t encodingEntryAt(const PcfWritten& f, std::uint32_t code) {
    const std::uint32_t at = f.tables.at(PcfTypeEncodings).offset;
    // Reads the high byte first, so the function fits only files whose encodings table is most
    // significant byte first.
    const auto u16 = [&](std::uint32_t i) { return std::uint32_t{f.bytes[at + i]} << 8 | f.bytes[at + i + 1]; };
    const std::uint32_t firstCol = u16(4), lastCol = u16(6), firstRow = u16(8);
    // The indices start after seven 16-bit units (the format word takes two) and run row by row, 2
    // bytes each. With columns 0x02 to 0xFD a row has 252 entries: code 0x41 is entry 63, at 14 +
    // 126 = 140, and 0x141 is entry 252 + 63 = 315, at 644.
    return at + 14 + 2 * (((code >> 8) - firstRow) * (lastCol - firstCol + 1) + (code & 0xFF) - firstCol);
}

const std::vector<DamageCase>& damageCases() {
    const auto none = [](PcfTestFont&, PcfLayout&) {};
    // table gives a table's start and entry its place in the table of contents. The lambdas they
    // return are kept in the static list and called after these calls have ended, so they hold the
    // type by value.
    const auto table = [](std::uint32_t type) { return [type](const PcfWritten& f) -> std::uint64_t { return f.tables.at(type).offset; }; };
    const auto entry = [](std::uint32_t type) { return [type](const PcfWritten& f) -> std::uint64_t { return f.tables.at(type).entryAt; }; };
    // Captured by value in the cases below, because the static list outlives this local variable.
    const std::size_t glyphs = sampleFont().glyphs.size();
    // Built on the first call and kept, so the reference returned stays valid for the registration
    // of the tests and for each test. An entry of the table of contents has four 32-bit words: the
    // type at 0, the format at 4, the size at 8 and the offset at 12; the cases patch them by
    // these distances from entryAt.
    static const std::vector<DamageCase> cases = {
        {"the header is cut", none, [](PcfWritten& f) { f.bytes.resize(6); }, "PCF header",
         [](const PcfWritten&) { return 6; }, "ends at byte 6"},
        {"the magic is wrong", none, [](PcfWritten& f) { f.bytes[1] = 'g'; }, "PCF header",
         [](const PcfWritten&) { return 0; }, "does not start with"},
        {"too many tables", none, [](PcfWritten& f) { f.put32(4, 1000, false); }, "table of contents",
         [](const PcfWritten&) { return 4; }, "lists 1000 tables"},
        {"a table past the end", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeMetrics).entryAt + 12, 0x100000, false); }, "metrics table",
         entry(PcfTypeMetrics), "at byte 1048576, past the file's end"},
        {"a table's size past the end cut to the file", none,
         [](PcfWritten& f) {
             const PcfTablePlace m = f.tables.at(PcfTypeMetrics);
             // The declared size is raised past the file's end too, so that the limit comes from
             // the file and not from the entry.
             f.put32(m.entryAt + 8, 0x100000, false);
             // Of the 100 bytes left, 8 are the format and the count; the other 92 hold seven
             // records of 12 bytes and part of an eighth. The fault is placed at the count, which
             // still claims ten.
             f.bytes.resize(m.offset + 100);  // inside the metrics of glyph 7
         },
         "metrics table", [](const PcfWritten& f) { return f.tables.at(PcfTypeMetrics).offset + 4; },
         "hold the metrics of 7"},
        {"a table's format word differs", none,
         [](PcfWritten& f) { f.bytes[f.tables.at(PcfTypeMetrics).offset] ^= 0x04; }, "metrics table",
         table(PcfTypeMetrics), "starts with format 0x00000008"},
        {"no bitmaps table", none, [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeBitmaps).entryAt, 1u << 6, false); },
         "table of contents", [](const PcfWritten&) { return 4; }, "has no bitmaps table"},
        {"an unknown metrics format", none,
         [](PcfWritten& f) {
             // The format is stored twice, at the table's start and in its entry, and both get the
             // same change. With one of them alone the reader would report that the two differ,
             // which is another case.
             f.bytes[f.tables.at(PcfTypeMetrics).offset + 1] = 2;
             f.bytes[f.tables.at(PcfTypeMetrics).entryAt + 5] = 2;
         },
         "metrics table", table(PcfTypeMetrics), "not one PCF files use"},
        {"glyph counts differ", none,
         [glyphs](PcfWritten& f) {
             // Lowers the count in the bitmaps table to 9 while the metrics table keeps 10; each
             // count is plausible by itself, and only the comparison fails.
             f.put32(f.tables.at(PcfTypeBitmaps).offset + 4, static_cast<std::uint32_t>(glyphs - 1), Big);
         },
         "bitmaps table", [](const PcfWritten& f) { return f.tables.at(PcfTypeBitmaps).offset + 4; },
         "says 10 glyphs, the bitmaps table at byte"},
        {"more glyphs than a font may have", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeMetrics).offset + 4, 0x7FFFFFFF, Big); }, "metrics table",
         [](const PcfWritten& f) { return f.tables.at(PcfTypeMetrics).offset + 4; }, "more than the 2097152"},
        {"more glyphs than the table holds", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeMetrics).offset + 4, 1000, Big); }, "metrics table",
         [](const PcfWritten& f) { return f.tables.at(PcfTypeMetrics).offset + 4; }, "hold the metrics of 10"},
        {"a glyph too wide", none, [](PcfWritten& f) { f.put16(metricsAt(f, 1) + 2, 5000, Big); }, "metrics table",
         [](const PcfWritten& f) { return metricsAt(f, 1); }, "glyph 1's metrics at byte"},
        {"a glyph of negative width", none, [](PcfWritten& f) { f.put16(metricsAt(f, 2), 20, Big); }, "metrics table",
         [](const PcfWritten& f) { return metricsAt(f, 2); }, "make it -12 x 10 pixels"},
        {"an advance past the limits", none, [](PcfWritten& f) { f.put16(metricsAt(f, 2) + 4, 0x8000, Big); },
         "metrics table", [](const PcfWritten& f) { return metricsAt(f, 2); }, "with advance -32768"},
        {"a bitmap outside the data", none,
         [](PcfWritten& f) {
             // The offsets start 8 bytes into the table, 4 bytes for each glyph, so glyph 5's is
             // at 28. With rows padded to single bytes the sample's bitmaps take 220 bytes in all,
             // which puts data byte 500 well outside.
             const std::uint32_t at = f.tables.at(PcfTypeBitmaps).offset;
             f.put32(at + 8 + 4 * 5, 500, Big);  // glyph 5 (33 x 16, 5 bytes a row) at data byte 500
         },
         "bitmaps table", [](const PcfWritten& f) { return f.tables.at(PcfTypeBitmaps).offset + 8 + 4 * 5; },
         "glyph 5's bitmap (80 bytes at data byte 500"},
        {"bitmap data past the table", none,
         [glyphs](PcfWritten& f) {
             // The four bitmap sizes follow the ten offsets, so the first is at 8 + 40 = 48. It is
             // the size for rows padded to 1 byte, the padding of the default layout.
             f.put32(f.tables.at(PcfTypeBitmaps).offset + 8 + 4 * static_cast<std::uint32_t>(glyphs), 100000, Big);
         },
         "bitmaps table",
         [glyphs](const PcfWritten& f) {
             return f.tables.at(PcfTypeBitmaps).offset + 8 + 4 * static_cast<std::uint32_t>(glyphs);
         },
         "takes 100000 bytes"},
        {"an encoding names a glyph the font lacks", none,
         [](PcfWritten& f) { f.put16(encodingEntryAt(f, 0x41), 10, Big); }, "encodings table",
         [](const PcfWritten& f) { return encodingEntryAt(f, 0x41); },
         "names glyph 10, but the font has 10"},
        {"encoding ranges reversed", none,
         [](PcfWritten& f) { f.put16(f.tables.at(PcfTypeEncodings).offset + 4, 0xFE, Big); }, "encodings table",
         [](const PcfWritten& f) { return f.tables.at(PcfTypeEncodings).offset + 4; }, "gives codes 254 to 253"},
        {"the encodings table cut short", none,
         [](PcfWritten& f) {
             const PcfTablePlace e = f.tables.at(PcfTypeEncodings);
             // Eight bytes are more than padding to a 4-byte boundary can take, so glyph indices
             // are lost as well. The fault is expected at the table's shortened end.
             f.put32(e.entryAt + 8, e.size - 8, false);
         },
         "encodings table",
         [](const PcfWritten& f) {
             const PcfTablePlace e = f.tables.at(PcfTypeEncodings);
             return e.offset + e.size - 8;
         },
         "glyph indices"},
        {"a property name past the strings", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeProperties).offset + 8 + 9 * 2, 5000, Big); },
         "properties table", [](const PcfWritten& f) { return f.tables.at(PcfTypeProperties).offset + 8 + 9 * 2; },
         "property 2 at byte"},
        {"accelerators cut short", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeAccelerators).entryAt + 8, 20, false); },
         "accelerators table", [](const PcfWritten& f) { return f.tables.at(PcfTypeAccelerators).offset + 20; },
         "ends inside its bounds"},
        {"an ascent past the limits", none,
         [](PcfWritten& f) { f.put32(f.tables.at(PcfTypeAccelerators).offset + 12, 40000, Big); },
         "accelerators table", table(PcfTypeAccelerators), "ascent 40000"},
        {"no line metrics at all",
         [](PcfTestFont& font, PcfLayout&) {
             // The sample has no BDF accelerators, so dropping the accelerators and FONT_ASCENT
             // leaves no source for the ascent; FONT_DESCENT alone is not enough. As no single
             // table is at fault, the problem is placed at byte 0 of the file.
             font.accelerators = false;
             std::erase_if(font.properties, [](const auto& p) { return p.first == "FONT_ASCENT"; });
         },
         [](PcfWritten&) {}, "PCF header", [](const PcfWritten&) { return 0; }, "line height is unknown"},
        {"scan units of 8 bytes in mixed orders",
         [](PcfTestFont&, PcfLayout& layout) { layout.unitIndex = 3, layout.padIndex = 3, layout.msbBit = false; },
         [](PcfWritten&) {}, "bitmaps table", table(PcfTypeBitmaps), "scan units of 8 bytes"},
    };
    return cases;
}

// The parameter is an index into damageCases(), which gtest prints as a plain number; a DamageCase
// with its std::function members would be printed as raw bytes.
class PcfDamage : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PcfDamage, FailsNamingTheTableAndTheByte) {
    const DamageCase& c = damageCases()[GetParam()];
    PcfTestFont written = sampleFont();
    PcfLayout layout;
    // Has to come before writePcf: it changes what is written, such as leaving out a table, while
    // damage patches the finished bytes.
    c.before(written, layout);
    PcfWritten file = writePcf(written, layout);
    // Worked out before the damage, since encodingEntryAt reads the table's ranges from the file's
    // bytes and would follow them if they had been patched or cut.
    const std::uint64_t offset = c.offset(file);
    c.damage(file);
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_FALSE(readPcf(file.bytes, font, problem)) << c.name;
    EXPECT_EQ(problem.place, c.place);
    EXPECT_EQ(problem.offset, std::optional<std::uint64_t>(offset)) << problem.sentence;
    EXPECT_NE(problem.sentence.find(c.says), std::string::npos) << problem.sentence;
}

INSTANTIATE_TEST_SUITE_P(Cases, PcfDamage, ::testing::Range<std::size_t>(0, damageCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // gtest takes only letters, digits and underscores in such names, so
                             // "the header is cut" becomes "theheaderiscut".
                             std::string name;
                             for (char c : std::string(damageCases()[info.param].name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
                             return name;
                         });

// Every prefix of a good file that cuts into its last table (the encodings, which the
// reader needs) is refused, with the fault placed inside the bytes it was given. A table
// that runs past the file's end ends with the file, so only the last table's padding may
// go.
TEST(PcfDamage, EveryShortenedFileFails) {
    // The second layout has both orders reversed, 4-byte padding and units, and compressed
    // metrics, so the cuts also fall into tables of other shapes and sizes.
    for (const PcfLayout layout : {PcfLayout{}, PcfLayout{false, false, 2, 2, true, true}}) {
        const PcfWritten file = writePcf(sampleFont(), layout);
        const PcfTablePlace last = file.tables.at(PcfTypeEncodings);
        // Both loops depend on the encodings table being the last thing in the file. If another
        // table followed, the lengths below would no longer tell padding from content.
        ASSERT_EQ(last.offset + last.size, file.bytes.size());
        // From the end of the table's content up to one byte short of the whole file, only padding
        // is missing, and the font must still read. A table without padding gives this loop
        // nothing to do.
        for (std::size_t length = last.offset + last.content; length < file.bytes.size(); ++length) {
            OneBitFont font;
            OneBitProblem problem;
            EXPECT_TRUE(readPcf(std::span(file.bytes).first(length), font, problem)) << problem.sentence;
        }
        for (std::size_t length = 0; length < last.offset + last.content; ++length) {
            // A copy of just these bytes rather than a span into the longer file: under
            // AddressSanitizer a read past the prefix is then reported, where the span would let
            // it land in valid memory.
            const std::vector<std::uint8_t> prefix(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            OneBitFont font;
            OneBitProblem problem;
            ASSERT_FALSE(readPcf(prefix, font, problem)) << length;
            ASSERT_FALSE(problem.sentence.empty());
            ASSERT_TRUE(problem.offset.has_value());
            // The offset may equal the length, as a fault can be placed where the bytes ran out: a
            // header cut to 6 bytes is reported at byte 6.
            ASSERT_LE(*problem.offset, length) << problem.sentence;
        }
    }
}

TEST(PcfFormat, LooksLikePcfByItsFirstFourBytes) {
    const std::vector<std::uint8_t> pcf = writePcf(sampleFont(), PcfLayout{}).bytes;
    EXPECT_TRUE(looksLikePcf(pcf));
    // Three bytes of a real PCF file are too few to decide, and the check must say no without
    // reading a fourth.
    EXPECT_FALSE(looksLikePcf(std::span(pcf).first(3)));
    const std::vector<std::uint8_t> bdf = {'S', 'T', 'A', 'R', 'T', 'F', 'O', 'N', 'T'};
    EXPECT_FALSE(looksLikePcf(bdf));
    const std::vector<std::uint8_t> psf = {0x36, 0x04, 0x02, 0x10};
    EXPECT_FALSE(looksLikePcf(psf));
}

// The fuzzer's seeds (fuzz/corpus/pcf/, written by make_bitmap_seeds) are fonts it reads,
// so that fuzzing starts from inside the format.
TEST(PcfFormat, TheFuzzSeedsRead) {
    const std::filesystem::path folder = projectRoot() / "fuzz" / "corpus" / "pcf";
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        // bytes below is a view into one of these two blocks, so both have to live until readPcf
        // has returned.
        ByteBlock file, inflated;
        ASSERT_EQ(readFileBytes(entry.path().c_str(), 0, file), FileRead::Read);
        std::span<const std::uint8_t> bytes = file.bytes();
        if (isGzip(bytes)) {
            ASSERT_EQ(gunzipBytes(bytes, 1u << 20, inflated), Gunzip::Done);
            bytes = inflated.bytes();
        }
        OneBitFont font;
        OneBitProblem problem;
        EXPECT_TRUE(readPcf(bytes, font, problem)) << problem.sentence;
        EXPECT_FALSE(font.glyphs.empty());
        // Measures the file as stored, before any inflating, because that is the input the fuzzer
        // is handed.
        EXPECT_LE(file.size(), 4096u) << "the fuzzer reads at most 4096 bytes";
        ++seeds;
    }
    // make_bitmap_seeds writes three PCF files, and a gzipped one makes four. The lower bound also
    // keeps the test from passing on an empty folder.
    EXPECT_GE(seeds, 4u);
}

// ---------------------------------------------------------------------------------------
// The X11 fonts Debian installs, against FreeType reading the same file.

const std::filesystem::path MiscFonts = "/usr/share/fonts/X11/misc";

// The file gunzipped and read; false (with a message) when any step fails.
::testing::AssertionResult readSystemPcf(const std::filesystem::path& path, OneBitFont& font, OneBitProblem& problem) {
    // Both blocks are freed on return while the caller goes on using font, so the font must hold
    // its own bits and name and not point into the file's bytes. problem is filled by readPcf
    // alone; when reading or inflating fails, it stays as the caller passed it.
    ByteBlock packed, bytes;
    if (readFileBytes(path.c_str(), 0, packed) != FileRead::Read)
        return ::testing::AssertionFailure() << path << " cannot be read";
    if (gunzipBytes(packed.bytes(), 64u << 20, bytes) != Gunzip::Done)
        return ::testing::AssertionFailure() << path << " does not gunzip";
    if (!readPcf(bytes.bytes(), font, problem))
        return ::testing::AssertionFailure() << path << ": " << problem.sentence << " (" << problem.place << ")";
    return ::testing::AssertionSuccess();
}

// A font code's code point by the charset FreeType found in the file.
CodeToCodePoint byCharset(const FreeTypeComparison& probe) {
    std::string why;
    std::optional<CharsetMap> map = CharsetMap::forCharset(probe.registry, probe.encoding, why);
    // The lambda carries its own copy of the map, so it can be used after this function has
    // returned. For a charset the map does not know, every code gives nullopt, and the reason in
    // why is dropped.
    return [map](std::uint32_t code) -> std::optional<char32_t> { return map ? map->map(code) : std::nullopt; };
}

FreeTypeComparison compareSystemFont(const std::filesystem::path& path, const OneBitFont& font) {
    // A first pass only to learn the charset FreeType sees, so that the codes are mapped
    // by what FreeType read, not by what the reader under test read.
    const FreeTypeComparison probe = compareWithFreeType(path, font, [](std::uint32_t) { return std::nullopt; });
    // Without an opened file there is no charset to map by; the caller sees opened as false and
    // reports it.
    if (!probe.opened) return probe;
    return compareWithFreeType(path, font, byCharset(probe));
}

struct SystemPcf {
    const char* file;
    const char* package;
    // Registry and encoding joined by a hyphen, as FreeType reports them; the test builds the same
    // form to compare.
    const char* charset;
};
// The file's name in ctest's listing (the same every run).
[[maybe_unused]] void PrintTo(const SystemPcf& font, std::ostream* out) { *out << font.file; }

class PcfSystemFonts : public ::testing::TestWithParam<SystemPcf> {};

TEST_P(PcfSystemFonts, AgreeWithFreeTypeGlyphForGlyph) {
    const SystemPcf& c = GetParam();
    const std::filesystem::path path = MiscFonts / c.file;
    if (!std::filesystem::is_regular_file(path))
        GTEST_SKIP() << path << " is absent: install the Debian package " << c.package;
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readSystemPcf(path, font, problem));
    const FreeTypeComparison result = compareSystemFont(path, font);
    ASSERT_TRUE(result.opened) << "FreeType cannot open " << path;
    EXPECT_EQ(result.registry + "-" + result.encoding, c.charset);
    // Guards against a comparison that passes because it covered next to nothing, for example if
    // the charset had not been mapped. The next check adds that no glyph the reader produced was
    // left out.
    EXPECT_GT(result.compared, 90u);
    EXPECT_EQ(result.compared, font.glyphs.size());
    EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
    EXPECT_FALSE(font.name.empty());
    EXPECT_GT(font.pointSize, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, PcfSystemFonts,
    ::testing::Values(SystemPcf{"6x13-ISO8859-1.pcf.gz", "xfonts-base", "ISO8859-1"},
                      SystemPcf{"6x13.pcf.gz", "xfonts-base", "ISO10646-1"},
                      SystemPcf{"9x15B.pcf.gz", "xfonts-base", "ISO10646-1"},
                      SystemPcf{"10x20-ISO8859-5.pcf.gz", "xfonts-base", "ISO8859-5"},
                      SystemPcf{"7x14-KOI8-R.pcf.gz", "xfonts-base", "KOI8-R"},
                      SystemPcf{"ter-u16n_unicode.pcf.gz", "xfonts-terminus", "ISO10646-1"},
                      SystemPcf{"ter-u22b_iso-8859-2.pcf.gz", "xfonts-terminus", "ISO8859-2"},
                      SystemPcf{"ter-u12n_cp1251.pcf.gz", "xfonts-terminus", "Microsoft-CP1251"}),
    [](const ::testing::TestParamInfo<SystemPcf>& info) {
        // The name ends at ".pcf", and other characters become underscores rather than being
        // dropped: ter-u22b_iso-8859-2.pcf.gz is listed as ter_u22b_iso_8859_2.
        std::string name;
        for (char ch : std::string(info.param.file).substr(0, std::string(info.param.file).find(".pcf")))
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
        return name;
    });

TEST(PcfSystemFonts, AJapaneseFontIsRefusedForItsCharset) {
    const std::filesystem::path path = MiscFonts / "k14.pcf.gz";
    if (!std::filesystem::is_regular_file(path)) GTEST_SKIP() << path << " is absent: install xfonts-base";
    OneBitFont font;
    OneBitProblem problem;
    // False alone would not prove the point, since a file that cannot be read or inflated gives it
    // too. The place and the sentence below show that the reader got as far as the charset.
    EXPECT_FALSE(readSystemPcf(path, font, problem));
    EXPECT_EQ(problem.place, "properties table");
    EXPECT_NE(problem.sentence.find("JISX0208"), std::string::npos) << problem.sentence;
}

// Every PCF file in the folder reads, or is refused for its charset alone, and agrees
// with FreeType.
TEST(PcfSystemFonts, EveryInstalledFontReadsLikeFreeTypeReadsIt) {
    if (!std::filesystem::is_directory(MiscFonts))
        GTEST_SKIP() << MiscFonts << " is absent: install xfonts-base or xfonts-terminus";
    std::size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MiscFonts)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".pcf.gz")) continue;
        SCOPED_TRACE(name);
        OneBitFont font;
        OneBitProblem problem;
        if (!readSystemPcf(entry.path(), font, problem)) {
            // A file that fails to read or inflate leaves problem unfilled and so fails here as
            // well; the refusal that passes is the one for the charset.
            EXPECT_EQ(problem.place, "properties table") << problem.sentence;
            EXPECT_NE(problem.sentence.find("is not one this library maps"), std::string::npos) << problem.sentence;
            continue;
        }
        ++read;
        const FreeTypeComparison result = compareSystemFont(entry.path(), font);
        EXPECT_TRUE(result.opened);
        EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
    }
    // Counts the fonts that were read, not the files found, so a folder in which each font was
    // refused for its charset also ends as skipped. Failures recorded in the loop still count.
    if (read == 0) GTEST_SKIP() << "no PCF file in " << MiscFonts;
}

}  // namespace
