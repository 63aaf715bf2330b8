// The extended data of a version 2 description: read whole and put into the record, or,
// when anything about it is wrong, left out so that the font is what a version 1 reader
// makes of the file. Also the writer and the text decoder every text call shares.
#include <gtest/gtest.h>

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/description_format.h"
#include "fontlib/detail/text_decoding.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// A BMP font of three 4x5 characters at codes 65-67 (version 2 header), then `tail`.
std::string headerAndRectangles() {
    // The tests depend on these values: 8 matches the picture and the screen mode, and firstCode
    // 65 makes code 66 the second glyph whenever the extended data is left out.
    DescriptionHeader h;
    h.pictureName = "pic.bmp";
    h.format = "bmp";
    h.depth = 8;
    h.modeWord = "PSet";
    h.firstCode = 65;
    h.version = 2;
    // Corners are inclusive, so 0 to 3 is four columns and 0 to 4 is five rows. The last rectangle
    // ends at column 11, row 4, inside the 16 x 8 picture from bmp8().
    return describeGlyphs(h, {{0, 0, 3, 4}, {4, 0, 7, 4}, {8, 0, 11, 4}});
}

// A valid tail for the three rectangles above. The fault cases edit its text by searching for
// words such as "U+20AC 2" and "U+00E9 -1", so changing a value here means changing those searches
// too.
std::string goodTail() {
    ExtendedData d;
    d.lineHeight = 7;
    d.baseline = 5;
    // Each entry is code, x offset, y offset, advance. The advances 5, 4 and 6 are not all the
    // glyph width of 4, so a test can tell a stored advance from a width.
    d.glyphs = {{0x41, 0, 1, 5}, {0xE9, -1, 0, 4}, {0x20AC, 2, -2, 6}};
    // Out of order on purpose, with one pair that has no glyph and one repeated with another
    // amount. The repeated pair has to stay last: the case cut inside the kerning finds it with
    // rfind and so keeps three of the four announced pairs.
    d.kerning = {{0x20AC, 0x41, 1}, {0x41, 0xE9, -2}, {0x41, 0x42, 3}, {0x41, 0xE9, 9}};
    return describeExtended(d);
}

// A minimal 8-bit BMP, 16 x 8, all index 7.
std::string bmp8() {
    std::string out = "BM";
    // Shifting out the low byte first gives the little-endian order BMP needs, whatever the byte
    // order of the host.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto put16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    put32(14 + 40 + 1024 + 16 * 8);
    put32(0);
    put32(14 + 40 + 1024);
    put32(40);
    put32(16);
    // A negative height marks the rows as stored from the top down.
    put32(static_cast<std::uint32_t>(-8));
    put16(1);
    put16(8);
    // The six fields that end the info header. Index 4 is the number of palette colours, 256,
    // which accounts for the 1024 palette bytes in the sizes above; zero is valid for the others.
    for (int i = 0; i < 6; ++i) put32(i == 4 ? 256 : 0);
    // A grey ramp: entry i has i in blue, green and red and 0 in the reserved byte, so index 7
    // becomes 0x070707.
    for (std::uint32_t i = 0; i < 256; ++i) put32(i * 0x010101);
    // A row of 16 one-byte pixels is already a multiple of four, so no row padding is needed.
    out.append(16 * 8, '\7');
    return out;
}

// Each test runs inside a fresh temporary directory, because the description names its picture by
// the bare name "pic.bmp" and load() writes "font.ini" the same way.
class ExtendedDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
        dir_ = testing::freshTempDirectory("extended");
        // Has to be read before the directory changes, since TearDown goes back to it.
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::ofstream("pic.bmp", std::ios::binary) << bmp8();
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    void load(const std::string& text, BitmapFont& font) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // loadFont opens it. Binary mode keeps the CR LF pairs as they were built.
        std::ofstream("font.ini", std::ios::binary) << text;
        loadFont("font.ini", font);
    }
    std::filesystem::path dir_, home_;
};

TEST_F(ExtendedDescriptionTest, AWholeBlockGivesCodesMetricsAndCheckedKerning) {
    BitmapFont font;
    load(headerAndRectangles() + goodTail(), font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(font.codePoints, (std::vector<char32_t>{0x41, 0xE9, 0x20AC}));
    EXPECT_EQ(font.lineHeight, 7);
    EXPECT_EQ(font.baseline, 5);
    EXPECT_EQ(font.glyphs[1].offsetX, -1);
    EXPECT_EQ(font.glyphs[2].offsetY, -2);
    // The advance comes from the block, 6, and not from the glyph's width of 4.
    EXPECT_EQ(glyphAdvance(font.glyphs[2]), 6);
    EXPECT_EQ(glyphForCodePoint(font, 0x20AC), &font.glyphs[2]);
    EXPECT_EQ(glyphForCodePoint(font, 0x42), nullptr);  // 66 is no longer firstCode + 1
    // Sorted; the pair naming U+0042 (no glyph) dropped; of two A-é pairs the first kept.
    ASSERT_EQ(font.kerning.size(), 2u);
    EXPECT_EQ(kerningBetween(font, 0x41, 0xE9), -2);
    EXPECT_EQ(kerningBetween(font, 0x20AC, 0x41), 1);
    EXPECT_EQ(kerningBetween(font, 0x41, 0x42), 0);
    freeFont(font);
    EXPECT_TRUE(font.codePoints.empty());
    EXPECT_TRUE(font.kerning.empty());
}

// The report names the loaded code points (first, last, how many), not firstCode + k;
// without a block it keeps the codes from firstCode.
TEST_F(ExtendedDescriptionTest, TheReportGivesTheLoadedCodePoints) {
    // Line height, baseline and kerning keep their defaults here; only the code points matter to
    // the report.
    ExtendedData d;
    d.glyphs = {{0x41, 0, 0, 4}, {0xE9, 0, 0, 4}, {0x1F600, 0, 0, 4}};
    const std::pair<std::string, std::string> cases[] = {
        {headerAndRectangles() + describeExtended(d),
         "loaded 3 characters with the extended block's code points, U+0041 to U+1F600, from \"pic.bmp\""},
        {headerAndRectangles(), "loaded 3 characters, codes 65 to 67, from \"pic.bmp\""},
    };
    for (const auto& [text, sentence] : cases) {
        std::ofstream("font.ini", std::ios::binary) << text;
        BitmapFont font;
        LoadReport report;
        loadFont("font.ini", font, report);
        ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
        EXPECT_EQ(report.sentence, sentence);
        freeFont(font);
    }
}

// Each case spoils one thing in a good tail. The load must still succeed with every extended field
// at its default, even where the fault comes after parts that read well, as in the kerning cases.
TEST_F(ExtendedDescriptionTest, AFaultyBlockLoadsAsAVersionOneReaderWould) {
    const std::string good = goodTail();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        // Only the first match is changed. If the text is not found, replace throws
        // std::out_of_range, so a change in the written format cannot turn a case into an
        // unspoiled tail.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"no block at all", ""},
        {"another marker", replaced("extended", "extra")},
        {"cut after the marker", good.substr(0, good.find("extended") + 10)},
        {"cut inside the codes", good.substr(0, good.find("U+00E9"))},
        {"cut inside the kerning", good.substr(0, good.rfind("U+0041 U+00E9"))},
        {"count contradicts the header", replaced("\r\n3\r\n", "\r\n2\r\n")},
        {"codes not ascending", replaced("U+20AC 2", "U+0040 2")},
        {"a code twice", replaced("U+20AC 2", "U+00E9 2")},
        {"a code past U+10FFFF", replaced("U+20AC 2", "U+110000 2")},
        {"a word that does not read", replaced("U+00E9 -1", "U+00E9 x")},
        {"a number past 32 bits", replaced("U+00E9 -1", "U+00E9 -99999999999")},
        {"a word too many", replaced("U+00E9 -1 0 4", "U+00E9 -1 0 4 1")},
        {"negative line height", replaced("# Line height:\r\n7", "# Line height:\r\n-7")},
        {"negative kerning count", replaced("pairs:\r\n4", "pairs:\r\n-4")},
        {"kerning count past the limit", replaced("pairs:\r\n4", "pairs:\r\n99999999")},
    };
    // Shows that the header and rectangles load by themselves, so a failure below comes from the
    // tail.
    BitmapFont plain;
    load(headerAndRectangles(), plain);
    ASSERT_EQ(plain.status, FontStatus::Loaded);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapFont font;
        load(headerAndRectangles() + c.tail, font);
        EXPECT_EQ(font.status, FontStatus::Loaded);
        EXPECT_EQ(font.glyphCount, 3);
        EXPECT_TRUE(font.codePoints.empty());
        EXPECT_TRUE(font.kerning.empty());
        EXPECT_EQ(font.lineHeight, 0);
        EXPECT_EQ(font.glyphs[1].offsetX, 0);
        // The advance is optional; unset means no block supplied one, which a stored 0 would not
        // show.
        EXPECT_FALSE(font.glyphs[2].advance.has_value());
        // Codes count from firstCode again, so 66 - 65 gives entry 1. With the block in force the
        // same lookup finds nothing.
        EXPECT_EQ(glyphForCodePoint(font, 66), &font.glyphs[1]);
    }
}

TEST_F(ExtendedDescriptionTest, AVersionOneFileNeverReadsTheBlock) {
    std::string text = headerAndRectangles();
    // The first "2" alone on a line is the version. The swap keeps the length and is made before
    // the tail is added, so the block itself stays valid and only the version keeps it from being
    // read.
    text.replace(text.find("\r\n2\r\n"), 5, "\r\n1\r\n");
    BitmapFont font;
    load(text + goodTail(), font);
    EXPECT_EQ(font.status, FontStatus::Loaded);
    EXPECT_TRUE(font.codePoints.empty());
}

// The prefix and the hex digits may be in either case. A missing prefix, no digits, eight digits
// or a letter outside hex makes the word fail, and the code is then not checked.
TEST(CodePointWords, ReadOnlyTheirOwnForm) {
    const struct {
        const char* word;
        bool reads;
        char32_t code;
    } cases[] = {{"U+0041", true, 0x41}, {"u+20ac", true, 0x20AC}, {"U+10FFFF", true, 0x10FFFF},
                 {"U+", false, 0}, {"0041", false, 0}, {"U+12345678", false, 0}, {"U+00G1", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        char32_t code = 0;
        EXPECT_EQ(parseCodePoint(c.word, code), c.reads);
        if (c.reads) {
            EXPECT_EQ(code, c.code);
        }
    }
}

// Every input decodes to these code points; a malformed part is one U+FFFD and the byte
// that broke it starts the next character.
TEST(TextDecoding, Utf8WithReplacementForEveryMalformedPart) {
    using detail::TextEncoding;
    const char32_t R = detail::ReplacementCharacter;
    // E2 82 is a valid start cut short and gives one replacement, but 80 may not follow E0, so E0
    // 80 AF gives three. Some literals are split after an escape because a hex escape would also
    // take a following "a" or "b" as a digit.
    const struct {
        const char* what;
        std::string bytes;
        std::u32string codes;
    } cases[] = {
        {"ASCII", "Ab", U"Ab"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"a lone continuation byte", "a\x80" "b", {U'a', R, U'b'}},
        {"a lead cut short by ASCII", "\xE2\x82" "a", {R, U'a'}},
        {"a lead at the end", "a\xC3", {U'a', R}},
        {"overlong two-byte", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"a surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 and FF", "\xF5\xFF", {R, R}},
        {"the last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string got;
        // decodeNext moves pos itself, and must move it even on malformed input or this loop would
        // not end.
        for (std::size_t pos = 0; pos < c.bytes.size();) got.push_back(detail::decodeNext(c.bytes, pos, TextEncoding::Utf8));
        EXPECT_EQ(got, c.codes);
    }
    const std::string bytes = "\xC3\xA9";
    std::size_t pos = 0;
    // In Bytes mode a byte is its own code, so the pair that is one U+00E9 in UTF-8 yields 0xC3
    // and leaves pos on the second byte.
    EXPECT_EQ(detail::decodeNext(bytes, pos, TextEncoding::Bytes), 0xC3u);
    EXPECT_EQ(pos, 1u);
}

}  // namespace
}  // namespace gridfont
