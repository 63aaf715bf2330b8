// The BDF reader: placement, advances and ascent worked out from small fonts written here
// in the style of the X11 misc fonts; encodings (unencoded glyphs, alternatives, charsets,
// a refused registry, the default character); line ends; a table of broken files with the
// sentence and line each must give, under every line end; and real X11 fonts, turned from
// PCF into BDF by Debian's pcf2bdf, read the way FreeType's own BDF driver reads them.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "fontlib/detail/charset_map.h"
#include "fontlib/detail/one_bit_font.h"
#include "tests/support/test_support.h"

namespace gridfont::detail {
namespace {

// Three glyphs: a space without pixels, a capital A on the baseline, and a g that hangs
// below it, one pixel in, with a row whose bits pass its width, a row with extra hex
// digits and a row in lower case. Comments, an unused property and a keyword of vertical
// fonts stand where real files have them. Line numbers are the ones the broken-file
// table below counts with.
constexpr const char* TinyFont =
    "STARTFONT 2.1\n"                                                        // 1
    "COMMENT Three glyphs in the style of the X11 misc fonts\n"              // 2
    "FONT -Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\n"      // 3
    "SIZE 8 75 75\n"                                                         // 4
    "FONTBOUNDINGBOX 6 8 0 -2\n"                                             // 5
    "STARTPROPERTIES 6\n"                                                    // 6
    "FOUNDRY \"Gridfont\"\n"                                                 // 7
    "PIXEL_SIZE 8\n"                                                         // 8
    "FONT_ASCENT 6\n"                                                        // 9
    "FONT_DESCENT 2\n"                                                       // 10
    "CHARSET_REGISTRY \"ISO10646\"\n"                                        // 11
    "CHARSET_ENCODING \"1\"\n"                                               // 12
    "ENDPROPERTIES\n"                                                        // 13
    "CHARS 3\n"                                                              // 14
    "STARTCHAR space\n"                                                      // 15
    "ENCODING 32\n"                                                          // 16
    "SWIDTH 750 0\n"                                                         // 17
    "DWIDTH 6 0\n"                                                           // 18
    "BBX 0 0 0 0\n"                                                          // 19
    "BITMAP\n"                                                               // 20
    "ENDCHAR\n"                                                              // 21
    "COMMENT between glyphs\n"                                               // 22
    "STARTCHAR A\n"                                                          // 23
    "ENCODING 65\n"                                                          // 24
    "SWIDTH 750 0\n"                                                         // 25
    "DWIDTH 6 0\n"                                                           // 26
    "BBX 5 6 0 0\n"                                                          // 27
    "BITMAP\n"                                                               // 28
    "20\n"                                                                   // 29
    "50\n"                                                                   // 30
    "88\n"                                                                   // 31
    "F8\n"                                                                   // 32
    "88\n"                                                                   // 33
    "88\n"                                                                   // 34
    "ENDCHAR\n"                                                              // 35
    "STARTCHAR g\n"                                                          // 36
    "ENCODING 103\n"                                                         // 37
    "COMMENT a comment inside a glyph, and a keyword of vertical fonts\n"    // 38
    "SWIDTH 625 0\n"                                                         // 39
    "DWIDTH 5 0\n"                                                           // 40
    "VVECTOR 2 8\n"                                                          // 41
    "BBX 4 6 1 -2\n"                                                         // 42
    "BITMAP\n"                                                               // 43
    "7F\n"                                                                   // 44
    "90\n"                                                                   // 45
    "90\n"                                                                   // 46
    "70\n"                                                                   // 47
    "1000\n"                                                                 // 48
    "e0\n"                                                                   // 49
    "ENDCHAR\n"                                                              // 50
    "ENDFONT\n";                                                             // 51

// What one reader call gave. When ok is false, problem holds the sentence and line, and font is
// whatever the reader left in it, which the test of a huge CHARS count looks at.
struct Read {
    bool ok = false;
    OneBitFont font;
    OneBitProblem problem;
};

// Starts from a new font and problem on each call, so nothing from an earlier read can satisfy a
// check. Several tests pass a temporary string that is gone once the statement ends, so they rely
// on the result not pointing into text.
Read read(std::string_view text) {
    Read r;
    r.ok = readBdf(text, r.font, r.problem);
    return r;
}

// A glyph's rows as they are stored.
std::vector<std::uint8_t> rowsOf(const OneBitFont& font, const OneBitGlyph& g) {
    // The rows of a glyph stand one after another without gaps: a 5 x 6 glyph takes 1 byte a row,
    // 6 in all. The height must not be negative, or the cast turns it into a huge count.
    const std::size_t n = oneBitRowBytes(g.width) * static_cast<std::size_t>(g.height);
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and this function
    // returns one. The check is therefore repeated as an if, so a wrong bitsAt gives a failure and
    // an empty list instead of a read past the end of bits.
    EXPECT_LE(g.bitsAt + n, font.bits.size());
    if (g.bitsAt + n > font.bits.size()) return {};
    return {font.bits.begin() + static_cast<std::ptrdiff_t>(g.bitsAt),
            font.bits.begin() + static_cast<std::ptrdiff_t>(g.bitsAt + n)};
}

// Swaps each '\n' for the given end and copies the rest as it is. With "\r" no line feed is left
// at all; with "\n\n" a blank line follows every line, which doubles the line numbers but should
// change nothing else.
std::string withLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += end;
        else out += c;
    }
    return out;
}

// A font made of glyph blocks under a header: the properties' lines, extra header lines
// (a font-wide DWIDTH) and the bounding box; CHARS counts the blocks.
std::string fontText(const std::vector<std::string>& properties, const std::vector<std::string>& glyphs,
                     const std::string& boundingBox = "6 8 0 -2", const std::string& extraHeader = "",
                     const std::string& fontName = "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1") {
    std::string text = "STARTFONT 2.1\nFONT " + fontName + "\nSIZE 8 75 75\nFONTBOUNDINGBOX " + boundingBox + "\n" +
                       extraHeader;
    // With no properties the whole block is left out, not written with a count of 0, so such fonts
    // test what the reader does without STARTPROPERTIES.
    if (!properties.empty()) {
        text += "STARTPROPERTIES " + std::to_string(properties.size()) + "\n";
        for (const std::string& p : properties) text += p + "\n";
        text += "ENDPROPERTIES\n";
    }
    text += "CHARS " + std::to_string(glyphs.size()) + "\n";
    for (const std::string& g : glyphs) text += g;
    return text + "ENDFONT\n";
}

// One glyph block: a 5 x 6 box on the baseline with a DWIDTH line, unless told otherwise.
std::string glyphText(const std::string& name, const std::string& encoding, const std::string& dwidth = "DWIDTH 6 0",
                      const std::string& bbx = "5 6 0 0") {
    // The encoding goes in verbatim, so "-1 200" writes an unencoded glyph with its alternative
    // code.
    std::string text = "STARTCHAR " + name + "\nENCODING " + encoding + "\nSWIDTH 750 0\n";
    // An empty dwidth leaves the line out, which makes the reader fall back to the font's DWIDTH
    // or the box's width.
    if (!dwidth.empty()) text += dwidth + "\n";
    text += "BBX " + bbx + "\nBITMAP\n";
    // Takes the first two numbers of the BBX, width and height, to write as many rows as the box
    // calls for; the offsets after them do not matter here.
    std::istringstream box(bbx);
    std::int32_t w = 0, h = 0;
    box >> w >> h;
    // Two hex digits for each stored byte, all bits set: a width of 5 gives "FF", whose last three
    // bits lie past the width.
    const std::string row(2 * oneBitRowBytes(w), 'F');
    // A box without width gets no rows, whatever its height.
    for (std::int32_t y = 0; w > 0 && y < h; ++y) text += row + "\n";
    return text + "ENDCHAR\n";
}

// The two property lines that mark a font as Unicode, so its codes are taken as code points
// unchanged. Tests pass them alone or append them to other properties.
const std::vector<std::string> Unicode = {"CHARSET_REGISTRY \"ISO10646\"", "CHARSET_ENCODING \"1\""};

// The main check of a good font: the font's own values first, then each of TinyFont's glyphs
// against values worked out by hand from its BBX, DWIDTH and rows.
TEST(BdfReader, PlacesEveryGlyphFromTheLineTopAndKeepsItsRows) {
    const Read r = read(TinyFont);
    ASSERT_TRUE(r.ok) << r.problem.line << ": " << r.problem.sentence;
    EXPECT_EQ(r.font.name, "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1");
    EXPECT_EQ(r.font.ascent, 6);
    EXPECT_EQ(r.font.descent, 2);
    EXPECT_EQ(r.font.pointSize, 8);
    EXPECT_EQ(r.font.glyphsSkipped, 0);
    EXPECT_FALSE(r.font.replacement);
    // Has to stop the test when it fails, as the loop below indexes three glyphs.
    ASSERT_EQ(r.font.glyphs.size(), 3u);

    // What a stored glyph must hold. The line is that of its STARTCHAR, counted from 1 as in the
    // numbers beside TinyFont.
    struct Expected {
        char32_t codePoint;
        std::int32_t width, height, offsetX, offsetY, advance, line;
        std::vector<std::uint8_t> rows;
    };
    // With an ascent of 6: the space has 6 - (0 + 0) = 6, A has 6 - (0 + 6) = 0 and g has 6 - (-2
    // + 6) = 2. For g's width of 4 the high four bits of a byte count, so 7F (0111 1111) becomes
    // 70 (0111 0000), and of 1000 the first byte, 10, stays.
    const Expected expected[] = {
        // offsetY = ascent - (y offset + height)
        {U' ', 0, 0, 0, 6, 6, 15, {}},
        {U'A', 5, 6, 0, 0, 6, 23, {0x20, 0x50, 0x88, 0xF8, 0x88, 0x88}},
        // 7F loses the bits past the width, 1000 its extra digits.
        {U'g', 4, 6, 1, 2, 5, 36, {0x70, 0x90, 0x90, 0x70, 0x10, 0xE0}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const OneBitGlyph& g = r.font.glyphs[i];
        const Expected& e = expected[i];
        // As a number, so that a failure names the glyph by its decimal code, such as 103 for g.
        SCOPED_TRACE(static_cast<std::uint32_t>(e.codePoint));
        EXPECT_EQ(g.codePoint, e.codePoint);
        EXPECT_EQ(g.width, e.width);
        EXPECT_EQ(g.height, e.height);
        EXPECT_EQ(g.offsetX, e.offsetX);
        EXPECT_EQ(g.offsetY, e.offsetY);
        EXPECT_EQ(g.advance, e.advance);
        EXPECT_EQ(g.line, e.line);
        EXPECT_EQ(rowsOf(r.font, g), e.rows);
    }
}

TEST(BdfReader, VersionsTwoPointTwoAndTwoPointThreeReadTheSame) {
    const Read base = read(TinyFont);
    for (const char* version : {"2.2", "2.3"}) {
        std::string text = TinyFont;
        // The first "2.1" in the text is the one on the STARTFONT line, and the new version has
        // the same three characters, so nothing else moves.
        text.replace(text.find("2.1"), 3, version);
        const Read r = read(text);
        ASSERT_TRUE(r.ok) << version << ": " << r.problem.sentence;
        EXPECT_EQ(r.font.glyphs.size(), base.font.glyphs.size());
        EXPECT_EQ(r.font.bits, base.font.bits);
    }
}

// Without FONT_ASCENT or FONT_DESCENT the bounding box gives them: ascent = its height
// plus its y offset, descent = minus its y offset.
TEST(BdfReader, AscentAndDescentComeFromThePropertiesElseFromTheBoundingBox) {
    // With the box "6 10 0 -3" the ascent is 10 - 3 = 7 and the descent 3. Each property replaces
    // its own value alone: FONT_ASCENT 9 leaves the descent at 3, and FONT_DESCENT 1 with the box
    // "7 13 -1 -2" leaves the ascent at 13 - 2 = 11.
    struct Case {
        std::vector<std::string> properties;
        std::string boundingBox;
        std::int32_t ascent, descent;
    } const cases[] = {
        {{"FONT_ASCENT 6", "FONT_DESCENT 2"}, "6 10 0 -3", 6, 2},
        {{}, "6 10 0 -3", 7, 3},
        {{"FONT_ASCENT 9"}, "6 10 0 -3", 9, 3},
        {{"FONT_DESCENT 1"}, "7 13 -1 -2", 11, 1},
        {{}, "8 16 0 -4", 12, 4},
    };
    for (const Case& c : cases) {
        // Adds the first property to the trace because three cases share one bounding box; the
        // test for empty guards the index.
        SCOPED_TRACE(c.boundingBox + (c.properties.empty() ? "" : " " + c.properties[0]));
        // A copy, as the case is const and the charset lines have to be added to its properties.
        std::vector<std::string> properties = c.properties;
        properties.insert(properties.end(), Unicode.begin(), Unicode.end());
        const Read r = read(fontText(properties, {glyphText("A", "65", "DWIDTH 6 0", "5 6 0 0"),
                                                  glyphText("p", "112", "DWIDTH 6 0", "5 7 0 -3")},
                                     c.boundingBox));
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        EXPECT_EQ(r.font.ascent, c.ascent);
        EXPECT_EQ(r.font.descent, c.descent);
        // A's top is 0 + 6 = 6 above the baseline and p's is -3 + 7 = 4, so both offsets follow
        // whichever ascent was chosen. For an ascent of 7 they are 1 and 3.
        EXPECT_EQ(r.font.glyphs[0].offsetY, c.ascent - 6);
        EXPECT_EQ(r.font.glyphs[1].offsetY, c.ascent - 4);
    }
}

TEST(BdfReader, AGlyphWithoutDwidthAdvancesByTheFontsDwidthElseByItsWidth) {
    // The order of choice is the glyph's DWIDTH, then the font's, then the BBX width. The box "11
    // 6 -1 0" gives 11, not 10: the x offset takes no part. A negative advance keeps its sign.
    // fontDwidth ends in a line end because fontText inserts it raw; glyphText adds one to
    // glyphDwidth itself.
    struct Case {
        std::string fontDwidth, glyphDwidth, bbx;
        std::int32_t advance;
    } const cases[] = {
        {"", "DWIDTH 7 0", "5 6 0 0", 7},
        {"DWIDTH 8 0\n", "", "5 6 0 0", 8},
        {"DWIDTH 8 0\n", "DWIDTH 3 0", "5 6 0 0", 3},
        {"", "", "5 6 0 0", 5},
        {"", "", "11 6 -1 0", 11},
        {"", "DWIDTH -4 0", "3 6 -4 0", -4},  // a right-to-left or combining glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontDwidth + "|" + c.glyphDwidth + "|" + c.bbx);
        const Read r = read(fontText(Unicode, {glyphText("A", "65", c.glyphDwidth, c.bbx)}, "6 8 0 -2", c.fontDwidth));
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        EXPECT_EQ(r.font.glyphs[0].advance, c.advance);
    }
}

TEST(BdfReader, PixelSizeComesFromPixelSizeElseFromSize) {
    // Without PIXEL_SIZE the pixels are points times the resolution over 72, rounded: 12 x 75 / 72
    // = 12.5 gives 13, 16 x 75 / 72 = 16.67 gives 17, and at 72 dpi 10 stays 10. In the first case
    // SIZE alone would give 8, so 16 shows that the property wins.
    struct Case {
        std::string size;
        std::vector<std::string> properties;
        std::int32_t pixels;
    } const cases[] = {
        {"SIZE 8 75 75", {"PIXEL_SIZE 16"}, 16},
        {"SIZE 12 75 75", {}, 13},  // 12.5 pixels, rounded as the X fonts' PIXEL_SIZE is
        {"SIZE 10 72 72", {}, 10},
        {"SIZE 16 75 75 1", {}, 17},  // BDF 2.3's bits per pixel, one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string text = fontText(c.properties, {glyphText("A", "65")});
        // fontText has a fixed SIZE line, so it is swapped afterwards; 12 is the length of the
        // text searched for. The search finds the header line, which stands before any property.
        text.replace(text.find("SIZE 8 75 75"), 12, c.size);
        const Read r = read(text);
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        // Despite its name, pointSize holds the size in pixels.
        EXPECT_EQ(r.font.pointSize, c.pixels);
    }
}

TEST(BdfReader, UnencodedGlyphsAreSkippedUnlessTheyHaveAnAlternativeCode) {
    // Of the six glyphs three are dropped: the plain -1, 1114112 (0x110000, one past the last
    // Unicode code point) and 55296 (0xD800, the first surrogate). "-1 200" is kept under 200.
    // Each has a 5 x 6 box, 6 bytes of rows, whether it is kept or not.
    const Read r = read(fontText(Unicode, {glyphText("A", "65"), glyphText("unencoded", "-1"),
                                           glyphText("alternative", "-1 200"), glyphText("B", "66"),
                                           glyphText("beyondUnicode", "1114112"), glyphText("surrogate", "55296")}));
    ASSERT_TRUE(r.ok) << r.problem.sentence;
    // The kept glyphs stay in file order, not sorted by code: 200 stands before B, which is 66.
    ASSERT_EQ(r.font.glyphs.size(), 3u);
    EXPECT_EQ(r.font.glyphs[0].codePoint, U'A');
    EXPECT_EQ(r.font.glyphs[1].codePoint, char32_t{200});
    EXPECT_EQ(r.font.glyphs[2].codePoint, U'B');
    EXPECT_EQ(r.font.glyphsSkipped, 3);
    // A skipped glyph's rows go with it: the kept ones stand back to back.
    EXPECT_EQ(r.font.glyphs[1].bitsAt, r.font.glyphs[0].bitsAt + 6);
    EXPECT_EQ(r.font.glyphs[2].bitsAt, r.font.glyphs[1].bitsAt + 6);
    // Three kept glyphs of 6 bytes each; rows left behind by a dropped glyph would make this
    // larger.
    EXPECT_EQ(r.font.bits.size(), 18u);
}

// The same five codes under each charset: ISO8859-5 puts Cyrillic at 0xB0 and up and has
// no code past 0xFF; ISO10646 and a font without a charset keep the codes.
TEST(BdfReader, CodesBecomeCodePointsThroughTheFontsCharset) {
    // The codes are chosen where the charsets part: 65 is the same in all, 173 stays 0xAD even in
    // ISO8859-5, 176 and 255 become 0x410 and 0x45F there, and 256 does not fit a one-byte
    // charset.
    const std::vector<std::string> glyphs = {glyphText("A", "65"), glyphText("soft hyphen", "173"),
                                             glyphText("Cyrillic A", "176"), glyphText("last", "255"),
                                             glyphText("past one byte", "256")};
    // Without the last two XLFD fields the name gives no charset, so a case using it depends on
    // its properties alone.
    constexpr const char* Plain = "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60";  // no charset fields
    // ISO8859-1 and ISO10646 differ here just at 256, which the first skips and the second keeps
    // as 0x100. When the properties and the name disagree the properties win, and a name whose
    // registry field is empty counts as having no charset, even though its encoding field says 5.
    struct Case {
        const char* what;
        std::vector<std::string> properties;
        std::string fontName;
        std::vector<char32_t> codePoints;
        std::int32_t skipped;
    } const cases[] = {
        {"ISO8859-5", {"CHARSET_REGISTRY \"ISO8859\"", "CHARSET_ENCODING \"5\""}, Plain,
         {0x41, 0xAD, 0x410, 0x45F}, 1},
        {"ISO8859-5 named by the XLFD name only", {}, "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO8859-5",
         {0x41, 0xAD, 0x410, 0x45F}, 1},
        {"ISO8859-1", {"CHARSET_REGISTRY \"ISO8859\"", "CHARSET_ENCODING \"1\""}, Plain, {0x41, 0xAD, 0xB0, 0xFF}, 1},
        {"ISO10646", Unicode, Plain, {0x41, 0xAD, 0xB0, 0xFF, 0x100}, 0},
        {"no charset", {}, Plain, {0x41, 0xAD, 0xB0, 0xFF, 0x100}, 0},
        {"properties over the name", Unicode, "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO8859-5",
         {0x41, 0xAD, 0xB0, 0xFF, 0x100}, 0},
        {"an XLFD name with an empty registry field", {}, "-Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60--5",
         {0x41, 0xAD, 0xB0, 0xFF, 0x100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read(fontText(c.properties, glyphs, "6 8 0 -2", "", c.fontName));
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        // Collected in the order the font stores them, so the comparison checks the order as well
        // as the mapping.
        std::vector<char32_t> codePoints;
        for (const OneBitGlyph& g : r.font.glyphs) codePoints.push_back(g.codePoint);
        EXPECT_EQ(codePoints, c.codePoints);
        EXPECT_EQ(r.font.glyphsSkipped, c.skipped);
    }
}

TEST(BdfReader, AMultiByteRegistryIsRefusedWithTheCharsetsSentenceAndItsLine) {
    std::string why;
    // Asks the charset map itself for its refusal, so the test checks that the reader passes that
    // sentence on unchanged and does not depend on its wording.
    ASSERT_FALSE(CharsetMap::forCharset("JISX0208.1983", "0", why));
    const std::string text =
        fontText({"FONT_ASCENT 14", "CHARSET_REGISTRY \"JISX0208.1983\"", "CHARSET_ENCODING \"0\""},
                 {glyphText("2121", "8481")});
    const Read r = read(text);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.problem.sentence, why);
    // The sentence must also name the charset as registry and encoding joined by a hyphen, so a
    // user can tell which one was refused.
    EXPECT_NE(r.problem.sentence.find("JISX0208.1983-0"), std::string::npos) << r.problem.sentence;
    EXPECT_EQ(r.problem.line, 7) << "the CHARSET_REGISTRY line";

    // Named by the font's XLFD name only: that line.
    const Read byName = read(fontText({}, {glyphText("2121", "8481")}, "6 8 0 -2", "",
                                      "-Misc-Fixed-Medium-R-Normal--14-130-75-75-C-140-JISX0208.1983-0"));
    ASSERT_FALSE(byName.ok);
    EXPECT_EQ(byName.problem.sentence, why);
    EXPECT_EQ(byName.problem.line, 2);
}

TEST(BdfReader, TheDefaultCharIsTheReplacementWhenTheFontHasIt) {
    const std::vector<std::string> iso8859_5 = {"CHARSET_REGISTRY \"ISO8859\"", "CHARSET_ENCODING \"5\""};
    // replacement is the expected code point, or none. DEFAULT_CHAR goes through the same charset
    // as the glyphs' codes: under ISO8859-5, 176 finds the glyph stored as 0x410, while 256 finds
    // nothing because the glyph with that code was skipped. A lone -1 glyph does not answer to 0.
    struct Case {
        const char* what;
        std::vector<std::string> properties;
        std::optional<char32_t> replacement;
    } const cases[] = {
        {"a code the font has", {"DEFAULT_CHAR 66"}, U'B'},
        {"a code it lacks", {"DEFAULT_CHAR 67"}, std::nullopt},
        {"none", {"DEFAULT_CHAR -1"}, std::nullopt},
        {"an unencoded glyph's alternative code", {"DEFAULT_CHAR 200"}, char32_t{200}},
        {"an unencoded glyph's own", {"DEFAULT_CHAR 0"}, std::nullopt},
        {"mapped through ISO8859-5", {"DEFAULT_CHAR 176", iso8859_5[0], iso8859_5[1]}, char32_t{0x410}},
        {"a code ISO8859-5 has no code point for", {"DEFAULT_CHAR 256", iso8859_5[0], iso8859_5[1]}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same glyphs in every case, so the result depends on the properties alone.
        const Read r = read(fontText(c.properties, {glyphText("A", "65"), glyphText("B", "66"),
                                                    glyphText("alternative", "-1 200"), glyphText("notdef", "-1"),
                                                    glyphText("Cyrillic A", "176"), glyphText("wide", "256")}));
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        EXPECT_EQ(r.font.replacement, c.replacement);
    }
}

// Zero-size glyphs hold no rows, whatever hex their BITMAP has; blank lines between rows
// are not rows.
TEST(BdfReader, ZeroSizedGlyphsHaveNoRows) {
    // Written by hand because glyphText puts no rows in an empty box. The space has a height but
    // no width, with two rows of hex to ignore; the second glyph has no BITMAP at all, which is
    // accepted for an empty box though it is an error for A in the broken-file table; the bar has
    // a blank line between its rows.
    const std::string text = fontText(
        Unicode, {"STARTCHAR space\nENCODING 32\nDWIDTH 4 0\nBBX 0 8 0 -2\nBITMAP\n00\n00\nENDCHAR\n",
                  "STARTCHAR zero width\nENCODING 8203\nBBX 0 0 0 0\nENDCHAR\n",
                  "STARTCHAR bar\nENCODING 124\nBBX 1 3 2 0\nBITMAP\n80\n\n80\n80\nENDCHAR\n"});
    const Read r = read(text);
    ASSERT_TRUE(r.ok) << r.problem.sentence;
    ASSERT_EQ(r.font.glyphs.size(), 3u);
    EXPECT_EQ(r.font.glyphs[0].width, 0);
    // The BBX says 8, but a box without width has no pixels, so both sides are stored as 0.
    EXPECT_EQ(r.font.glyphs[0].height, 0);
    EXPECT_EQ(r.font.glyphs[0].advance, 4);
    EXPECT_EQ(r.font.glyphs[0].offsetY, 6 - 6) << "placed by its BBX all the same";
    // It has no DWIDTH and neither has the font, so the advance is its BBX width, 0.
    EXPECT_EQ(r.font.glyphs[1].advance, 0);
    EXPECT_EQ(rowsOf(r.font, r.font.glyphs[2]), (std::vector<std::uint8_t>{0x80, 0x80, 0x80}));
    // All three bytes are the bar's: the space's two rows of 00 are not stored.
    EXPECT_EQ(r.font.bits.size(), 3u);
}

// Compares each variant with the plain font field by field. A glyph's line is left out on purpose,
// since doubling the line ends moves every glyph to a later line.
TEST(BdfReader, EveryLineEndAndAByteOrderMarkReadTheSame) {
    const Read lf = read(TinyFont);
    ASSERT_TRUE(lf.ok);
    for (const std::string& variant : {withLineEnds(TinyFont, "\r\n"), withLineEnds(TinyFont, "\r"),
                                       "\xEF\xBB\xBF" + std::string(TinyFont), withLineEnds(TinyFont, "\n\n")}) {
        // The first 16 characters take in the end of the STARTFONT line, enough to tell the
        // variants apart.
        SCOPED_TRACE(variant.substr(0, 16));
        const Read r = read(variant);
        ASSERT_TRUE(r.ok) << r.problem.sentence;
        EXPECT_EQ(r.font.bits, lf.font.bits);
        ASSERT_EQ(r.font.glyphs.size(), lf.font.glyphs.size());
        for (std::size_t i = 0; i < lf.font.glyphs.size(); ++i) {
            const OneBitGlyph &a = lf.font.glyphs[i], &b = r.font.glyphs[i];
            EXPECT_EQ(b.codePoint, a.codePoint);
            EXPECT_EQ(b.width, a.width);
            EXPECT_EQ(b.height, a.height);
            EXPECT_EQ(b.offsetX, a.offsetX);
            EXPECT_EQ(b.offsetY, a.offsetY);
            EXPECT_EQ(b.advance, a.advance);
            EXPECT_EQ(b.bitsAt, a.bitsAt);
        }
    }
}

TEST(BdfReader, OnlyTextThatStartsWithStartfontLooksLikeBdf) {
    // A byte order mark may come first, then white space of any of the six ASCII kinds, then
    // STARTFONT in capitals, ended by white space or by the end of the text; hence "STARTFONTS" is
    // refused and a bare "STARTFONT" is not. In the last case the literal is split because a hex
    // escape takes as many hex digits as follow, and 'f' and 'c' would join it.
    struct Case {
        std::string head;
        bool bdf;
    } const cases[] = {
        {"STARTFONT 2.1\nFONT x\n", true},
        {"STARTFONT", true},
        {"\xEF\xBB\xBFSTARTFONT 2.1\n", true},
        {" \t\r\n\r\nSTARTFONT 2.1", true},
        {"\xEF\xBB\xBF\nSTARTFONT\r\n", true},
        {"\f\n\vSTARTFONT\t2.1", true},
        {"STARTFONTS 2.1", false},
        {"STARTFON", false},
        {"startfont 2.1", false},
        {"COMMENT x\nSTARTFONT 2.1", false},
        {"", false},
        {"\x01" "fcp", false},
    };
    for (const Case& c : cases) {
        // Passed with its length, not as a C string, so the empty case is a range of no bytes.
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.head.data());
        EXPECT_EQ(looksLikeBdf({p, c.head.size()}), c.bdf) << '"' << c.head << '"';
    }
}

// CHARS reserves glyphs only as far as the bytes could hold them.
TEST(BdfReader, AHugeCharsCountInATinyFileReservesLittle) {
    // 2000000 is below the limit of 2097152 glyphs, so the count itself is accepted and the error
    // comes at ENDFONT, when no glyph has been found.
    const std::string text = "STARTFONT 2.1\nFONTBOUNDINGBOX 6 8 0 -2\nCHARS 2000000\nENDFONT\n";
    const Read r = read(text);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.problem.sentence, "CHARS says 2000000, the file has 0 glyphs");
    // Looks at the font after the failed read. The text has 61 bytes, so a reserve made from CHARS
    // alone would be far over this bound.
    EXPECT_LE(r.font.glyphs.capacity(), text.size());
    EXPECT_LE(r.font.bits.capacity(), text.size());
}

// One change (or two) to TinyFont, and what the reader must say, on which line.
struct Edit {
    // Applies to the first match alone. A line that occurs earlier too therefore needs a neighbour
    // in the search text: "DWIDTH 6 0\nBBX 5" reaches A, where "DWIDTH 6 0" would change the
    // space. Line ends are written as "\n", since they are converted after the edits.
    std::string find, replace;
    bool cutRest = false;  // drop everything after `find` (which stays)
};
// The line is counted in the edited text, so removing or adding a line shifts the numbers after
// it.
struct BrokenCase {
    const char* what;
    std::vector<Edit> edits;
    std::int32_t line;
    std::string sentence;
};

// Edits apply in order, each to the result of the one before. The empty file needs two: the first
// cuts everything after STARTFONT, the second removes that word.
std::string edited(const std::vector<Edit>& edits) {
    std::string text = TinyFont;
    for (const Edit& e : edits) {
        const std::size_t at = text.find(e.find);
        // A search text that is not in the font fails the test instead of leaving a good font to
        // be read in silence.
        EXPECT_NE(at, std::string::npos) << e.find;
        if (at == std::string::npos) continue;
        if (e.cutRest) text.erase(at + e.find.size());
        else text.replace(at, e.find.size(), e.replace);
    }
    return text;
}

// In the order of the file. An error in a line is reported on that line; something absent is
// reported where its lack shows or on its glyph's STARTCHAR: without FONTBOUNDINGBOX, CHARS moves
// from 14 to 13 and is named there, while a glyph without ENCODING gives 23. A wrong row count is
// reported on ENDCHAR, and a file cut short on its last line. "Placed too far down" is 32767 -
// (-32767 + 6) = 65528. A glyph without a name is named by its number, counted from 1.
const BrokenCase BrokenCases[] = {
    {"empty file",
     {{"STARTFONT", "", true}, {"STARTFONT", ""}},
     1,
     "the file is empty: it does not start with STARTFONT"},
    {"comment first", {{"STARTFONT 2.1", "COMMENT first\nSTARTFONT 2.1"}}, 1, "the file does not start with STARTFONT"},
    {"version 3", {{"STARTFONT 2.1", "STARTFONT 3.0"}}, 1, "STARTFONT 3.0: only BDF versions 2.1 to 2.3 are read"},
    {"no version", {{"STARTFONT 2.1", "STARTFONT"}}, 1, "STARTFONT has no version"},
    {"grey levels",
     {{"SIZE 8 75 75", "SIZE 8 75 75 4"}},
     4,
     "SIZE says 4 bits per pixel: only one-bit BDF fonts are read"},
    {"no bounding box", {{"FONTBOUNDINGBOX 6 8 0 -2\n", ""}}, 13, "FONTBOUNDINGBOX is missing before CHARS"},
    {"no ENDPROPERTIES", {{"ENDPROPERTIES\n", ""}}, 13, "ENDPROPERTIES is missing (STARTPROPERTIES is on line 6)"},
    {"ascent too large",
     {{"FONT_ASCENT 6", "FONT_ASCENT 99999"}},
     9,
     "the property FONT_ASCENT: the value 99999 is outside -32767 to 32767"},
    {"pixel size in words",
     {{"PIXEL_SIZE 8", "PIXEL_SIZE eight"}},
     8,
     "the property PIXEL_SIZE has \"eight\" for its value, which is not a number"},
    {"open quote",
     {{"\"ISO10646\"", "\"ISO10646"}},
     11,
     "the property CHARSET_REGISTRY has a string without its closing quote"},
    {"no CHARS", {{"CHARS 3\n", ""}}, 14, "STARTCHAR comes before CHARS (CHARS is missing)"},
    {"CHARS past the glyph limit",
     {{"CHARS 3", "CHARS 3000000"}},
     14,
     "CHARS: the count 3000000 is outside 0 to 2097152"},
    {"fewer glyphs than CHARS", {{"CHARS 3", "CHARS 4"}}, 51, "CHARS says 4, the file has 3 glyphs"},
    {"more glyphs than CHARS", {{"CHARS 3", "CHARS 2"}}, 36, "CHARS says 2, the file has 3 glyphs"},
    {"ENCODING outside a glyph",
     {{"CHARS 3\n", "CHARS 3\nENCODING 5\n"}},
     15,
     "ENCODING stands outside a glyph (no STARTCHAR before it)"},
    {"ENCODING in letters",
     {{"ENCODING 65", "ENCODING A"}},
     24,
     "the ENCODING of glyph \"A\" has \"A\" for its code, which is not a number"},
    {"no ENCODING", {{"ENCODING 65\n", ""}}, 23, "glyph \"A\" has no ENCODING"},
    {"DWIDTH too large",
     {{"DWIDTH 6 0\nBBX 5", "DWIDTH 40000 0\nBBX 5"}},
     26,
     "the DWIDTH of glyph \"A\": the x advance 40000 is outside -32767 to 32767"},
    {"negative width", {{"BBX 5 6 0 0", "BBX -5 6 0 0"}}, 27, "the BBX of glyph \"A\" has a negative width"},
    {"negative width, no name",
     {{"STARTCHAR A\n", "STARTCHAR\n"}, {"BBX 5 6 0 0", "BBX -5 6 0 0"}},
     27,
     "the BBX of glyph 2 has a negative width"},
    {"height not a number",
     {{"BBX 5 6 0 0", "BBX 5 6x 0 0"}},
     27,
     "the BBX of glyph \"A\" has \"6x\" for its height, which is not a number"},
    {"height missing", {{"BBX 5 6 0 0", "BBX 5"}}, 27, "the BBX of glyph \"A\" has no height"},
    {"height past the side limit",
     {{"BBX 5 6 0 0", "BBX 5 5000 0 0"}},
     27,
     "the BBX of glyph \"A\": the height 5000 is outside 0 to 4096"},
    {"x offset past the limit",
     {{"BBX 5 6 0 0", "BBX 5 6 40000 0"}},
     27,
     "the BBX of glyph \"A\": the x offset 40000 is outside -32767 to 32767"},
    {"a width of twenty digits",
     {{"BBX 5 6 0 0", "BBX 99999999999999999999 6 0 0"}},
     27,
     "the BBX of glyph \"A\": the width 99999999999999999999 is far past what a font can hold"},
    {"placed too far down",
     {{"FONT_ASCENT 6", "FONT_ASCENT 32767"}, {"BBX 5 6 0 0", "BBX 5 6 0 -32767"}},
     27,
     "glyph \"A\" lies 65528 pixels below the line's top, past 32767"},
    {"no BBX", {{"BBX 5 6 0 0\n", ""}}, 27, "the BITMAP of glyph \"A\" comes before its BBX"},
    {"no BITMAP", {{"BITMAP\n20\n50\n88\nF8\n88\n88\n", ""}}, 23, "glyph \"A\" has no BITMAP"},
    {"a row too few",
     {{"F8\n88\n88\nENDCHAR", "F8\n88\nENDCHAR"}},
     34,
     "the BITMAP of glyph \"A\" has 5 rows, its BBX says 6"},
    {"a row too many",
     {{"F8\n88\n88\nENDCHAR", "F8\n88\n88\n88\nENDCHAR"}},
     36,
     "the BITMAP of glyph \"A\" has 7 rows, its BBX says 6"},
    {"a short row",
     {{"50\n88", "50\n8"}},
     31,
     "row 3 of the BITMAP of glyph \"A\" has only 1 of the 2 hex digits its BBX width needs"},
    {"a row that is not hex", {{"F8", "FG"}}, 32, "row 4 of the BITMAP of glyph \"A\" is not hex: \"FG\""},
    {"an unencoded glyph is read all the same",
     {{"ENCODING 65", "ENCODING -1"}, {"F8", "FG"}},
     32,
     "row 4 of the BITMAP of glyph \"A\" is not hex: \"FG\""},
    {"a zero-size glyph's row that is not hex",
     {{"BBX 0 0 0 0\nBITMAP\n", "BBX 0 0 0 0\nBITMAP\nXYZ\n"}},
     21,
     "row 1 of the BITMAP of glyph \"space\" is not hex: \"XYZ\""},
    {"no ENDCHAR",
     {{"88\nENDCHAR\nSTARTCHAR g", "88\nSTARTCHAR g"}},
     35,
     "the ENDCHAR of glyph \"A\" is missing (STARTCHAR is on line 23)"},
    {"ends inside a BITMAP", {{"20\n50\n", "", true}}, 30, "the file ends inside the BITMAP of glyph \"A\""},
    {"ends inside a glyph",
     {{"ENCODING 65\n", "", true}},
     24,
     "the file ends inside glyph \"A\" (STARTCHAR is on line 23)"},
    {"no ENDFONT", {{"ENDFONT\n", ""}}, 50, "ENDFONT is missing (the file ends after 3 of the 3 glyphs CHARS names)"},
};

// The parameter is the line end, so the whole table runs once for each of them.
class BdfBrokenFile : public ::testing::TestWithParam<std::string> {};

// Every broken file gives its sentence and line, whatever its line ends.
TEST_P(BdfBrokenFile, SaysWhatIsWrongAndOnWhichLine) {
    for (const BrokenCase& c : BrokenCases) {
        SCOPED_TRACE(c.what);
        // The edits come first because their search texts hold "\n", which would not be found in a
        // font already converted to "\r".
        const Read r = read(withLineEnds(edited(c.edits), GetParam()));
        // Ends the run for this line end at the first case that is read without an error, as there
        // is no problem to compare.
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.problem.sentence, c.sentence);
        // The same number for all three line ends, so "\r\n" has to count as one line and a lone
        // "\r" as one too.
        EXPECT_EQ(r.problem.line, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, BdfBrokenFile, ::testing::Values("\n", "\r\n", "\r"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold letters, digits and underscores alone, so the
                             // line end itself cannot serve as one.
                             return info.param == "\n" ? std::string("LF")
                                    : info.param == "\r\n" ? std::string("CRLF")
                                                           : std::string("CR");
                         });

// Every prefix of a good font is read without reading past it: none may succeed but the
// whole (and those that differ from it only by its last line end).
TEST(BdfReader, EveryCutOffFontFails) {
    const std::string whole = TinyFont;
    // Ends in "ENDFONT" with no line end after it, the shortest text that still is a complete
    // font.
    const std::string withoutLastEnd = whole.substr(0, whole.size() - 1);
    // Runs from the empty text to the one ending in "ENDFON"; the next length is the complete
    // font, checked after the loop.
    for (std::size_t n = 0; n < withoutLastEnd.size(); ++n) {
        // A copy of its own and not a view into whole, so what lies past its end is not simply the
        // rest of the font.
        const std::string cut = whole.substr(0, n);
        // New for each length, so a sentence or line from the previous prefix cannot satisfy the
        // checks below.
        OneBitFont font;
        OneBitProblem problem;
        EXPECT_FALSE(readBdf(cut, font, problem)) << n;
        EXPECT_FALSE(problem.sentence.empty()) << n;
        // Lines count from 1, and even the empty text has to name one.
        EXPECT_GE(problem.line, 1) << n;
    }
    EXPECT_TRUE(read(withoutLastEnd).ok);
}

// Real fonts: X11's misc fonts from Debian, turned into BDF by pcf2bdf, against what
// FreeType's BDF driver makes of the same BDF file.
std::optional<std::string> gunzipFile(const std::filesystem::path& file) {
    // Gives the unpacked bytes, or nothing when the file cannot be opened or a read fails.
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string out;
    char buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    // gzread gives 0 at the end of the data and a negative number on an error. After an error out
    // may hold the first part of the file, so it is dropped rather than returned as if whole.
    const bool ok = n == 0;
    // Closed before either return, so a failed read does not leave the file open.
    gzclose(in);
    if (!ok) return std::nullopt;
    return out;
}

std::string fileBytes(const std::filesystem::path& file) {
    // Binary, so the reader gets the line ends exactly as they are in the file. A file that cannot
    // be opened gives an empty string, which readBdf then refuses.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parameter is the path of a gzipped PCF font on the system.
class BdfRealFont : public ::testing::TestWithParam<const char*> {};

// Unpacks the PCF file, has pcf2bdf turn it into BDF, reads that one file with readBdf and with
// FreeType, then compares line metrics, code points, and each glyph's placement, advance and
// pixels.
TEST_P(BdfRealFont, ReadsAsFreeTypeReadsTheSameFile) {
    const std::filesystem::path pcf = GetParam();
    // The fonts and the converter come from the system, so a machine without them skips the test
    // and does not fail it.
    if (!std::filesystem::exists(pcf)) GTEST_SKIP() << pcf << " is missing (Debian's xfonts-base or xfonts-terminus)";
    // The shell's own lookup: its exit status is 0 when the program is on the PATH, and its output
    // is thrown away.
    if (std::system("command -v pcf2bdf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcf2bdf is not installed (Debian's pcf2bdf package)";
    const std::filesystem::path dir = testing::freshTempDirectory("bdf_real");
    const std::optional<std::string> pcfBytes = gunzipFile(pcf);
    ASSERT_TRUE(pcfBytes) << "cannot gunzip " << pcf;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. pcf2bdf
    // opens the file next and needs all of it on disk.
    std::ofstream(dir / "font.pcf", std::ios::binary) << *pcfBytes;
    // The quotes keep a path with spaces in it together as one argument.
    const std::string command =
        "pcf2bdf -o '" + (dir / "font.bdf").string() + "' '" + (dir / "font.pcf").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bdfBytes = fileBytes(dir / "font.bdf");

    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readBdf(bdfBytes, font, problem)) << problem.line << ": " << problem.sentence;
    // Guards against a comparison that passes because both sides have next to nothing in them.
    ASSERT_GT(font.glyphs.size(), 100u);

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (dir / "font.bdf").c_str(), 0, &face), 0);
    // A bitmap font has fixed sizes and no scalable one; a size must be chosen before its metrics
    // are read or a glyph is loaded.
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
    // The codes compared below are Unicode code points on our side, so FreeType's must be as well.
    ASSERT_TRUE(face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) << "FreeType maps it to Unicode";
    // FreeType's metrics count in 64ths of a pixel, so the shift by 6 gives whole pixels: 704 is
    // 11.
    const std::int32_t ascent = static_cast<std::int32_t>(face->size->metrics.ascender >> 6);
    EXPECT_EQ(font.ascent, ascent);
    // FreeType's descender is negative below the baseline and ours is positive: -128 becomes -2,
    // then 2.
    EXPECT_EQ(font.descent, static_cast<std::int32_t>(-(face->size->metrics.descender >> 6)));

    // The same code points.
    std::map<char32_t, const OneBitGlyph*> ours;
    // Sorted by code point, with pointers into font.glyphs, which must not change from here on. If
    // a code point came twice, the first glyph would be kept.
    for (const OneBitGlyph& g : font.glyphs) ours.emplace(g.codePoint, &g);
    std::vector<char32_t> theirs;
    FT_UInt index = 0;
    // The walk ends when index becomes 0, not on a code. It goes up through the codes, the same
    // order as the map's, so the two lists can be compared directly.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        theirs.push_back(static_cast<char32_t>(c));
    std::vector<char32_t> oursList;
    for (const auto& [c, g] : ours) oursList.push_back(c);
    EXPECT_EQ(oursList, theirs);

    // Every glyph's pixels, placement and advance.
    for (const auto& [c, g] : ours) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        // Asks for a bitmap of one bit per pixel, the form our rows have. Each load overwrites the
        // face's one glyph slot, so everything about a glyph is compared before the next is
        // loaded.
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO), 0);
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        EXPECT_EQ(g->advance, static_cast<std::int32_t>(slot->advance.x >> 6));
        // bitmap_top counts up from the baseline to the glyph's top and offsetY counts down from
        // the top of the line: with an ascent of 11, a top of 9 gives 2.
        EXPECT_EQ(g->offsetY, ascent - slot->bitmap_top);
        // A glyph without pixels has no bitmap to compare; advance and vertical place have been
        // checked already, and the x offset is left out.
        if (g->width == 0) {
            EXPECT_TRUE(b.width == 0 || b.rows == 0);
            continue;
        }
        EXPECT_EQ(g->offsetX, slot->bitmap_left);
        // These two must stop the test, since the loops below read both bitmaps by our width and
        // height.
        ASSERT_EQ(g->width, static_cast<std::int32_t>(b.width));
        ASSERT_EQ(g->height, static_cast<std::int32_t>(b.rows));
        // Our rows are packed at this many bytes, while FreeType's lie b.pitch bytes apart, which
        // may be more. Each side is therefore indexed with its own step.
        const std::size_t rowBytes = oneBitRowBytes(g->width);
        // Compares whole bytes, so the unused bits past the width have to agree too and not just
        // the visible pixels.
        for (std::int32_t y = 0; y < g->height; ++y)
            for (std::size_t x = 0; x < rowBytes; ++x)
                ASSERT_EQ(font.bits[g->bitsAt + static_cast<std::size_t>(y) * rowBytes + x],
                          b.buffer[static_cast<std::ptrdiff_t>(y) * b.pitch + static_cast<std::ptrdiff_t>(x)])
                    << "row " << y;
    }
    // A font need not have a replacement; if it has one, it must be the code point of a glyph that
    // was kept.
    if (font.replacement) {
        EXPECT_TRUE(ours.count(*font.replacement));
    }
    // The face goes before the library that owns it: FT_Done_FreeType frees what is left in it,
    // and a face may not be used after that.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(X11Misc, BdfRealFont,
                         ::testing::Values("/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz",
                                           "/usr/share/fonts/X11/misc/10x20.pcf.gz",
                                           "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // One stem for each of the two extensions: "6x13-ISO8859-1.pcf.gz"
                             // becomes "6x13-ISO8859-1", and the loop turns that into
                             // "6x13_ISO8859_1", as a test name may hold no hyphen.
                             std::string name = std::filesystem::path(info.param).stem().stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace gridfont::detail
