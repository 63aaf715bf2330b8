// BMFont files as real generators write them load: each generator's style parses and
// validates; chnl 0 is all channels on unpacked pages and refused on packed ones; the
// invalid-char glyph (id -1, 0xFFFFFFFF in binary files) becomes the font's replacement in
// all three encodings; info size is kept; the channel rules turn page pixels into glyph
// pixels. Then the same files end to end through loadFont (the BmfontEndToEnd tests).
//
// The fixture styles (tests/fontlib/bmfont_generator_fixtures.h, written here, no file
// copied) follow these generators as their output is found in public projects:
// AngelCode's Bitmap Font Generator (angelcode.com/products/bmfont; text, XML, binary,
// channel-packed pages), libGDX's Hiero (github.com/libgdx/libgdx), Littera
// (kvazars.com/littera), msdf-bmfont-xml (github.com/soimy/msdf-bmfont-xml) and fontbm
// (github.com/vladimirgamalyan/fontbm, with an opaque background).
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/bmfont_channels.h"
#include "fontlib/detail/bmfont_model.h"
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_generator_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using detail::BmfontEncoding;
using detail::BmfontFont;
using detail::BmfontProblem;
using detail::RawBmfont;
using testing::GenChar;
using testing::GenFont;

// The characters every style writes: the glyphs of a 16 x 8 page.
const GenChar Replacement{-1, 0, 0, 3, 5, 0, 3, 4, 0, 15};
// A glyph with no area: width and height are 0, so it puts nothing on the page and only its
// advance of 3 matters. The fields run id, x, y, width, height, xoffset, yoffset, xadvance, page,
// chnl.
const GenChar Space{32, 14, 0, 0, 0, 0, 8, 3, 0, 15};
// Covers x 4 to 7 and y 0 to 5 of the page. The rectangles with an area do not overlap, so a glyph
// cut from the wrong place holds other page positions than the ones the pixel checks compute.
const GenChar LetterA{65, 4, 0, 4, 6, 0, 2, 5, 0, 15};
const GenChar LetterB{66, 9, 1, 4, 6, 1, 2, 6, 0, 15};
const GenChar Ampersand{38, 13, 0, 3, 4, 0, 3, 4, 0, 15};

// The one model with an invalid-char glyph. The negative size must come out of validation as 12.
GenFont angelcodeModel() {
    GenFont f;
    f.size = -12;  // "match char height"
    f.page = "angel_0.png";
    // Replacement has to stay first: the tests decide whether a style has an invalid-char glyph by
    // looking at chars.front() alone.
    f.chars = {Replacement, Space, LetterA, LetterB};
    f.kerning = {{65, 66, -1}};
    return f;
}
GenFont hieroModel() {
    GenFont f;
    f.page = "hiero.png";
    f.chars = {Space, LetterA, LetterB};
    // Overrides the 15 of the shared constants. With packed left unset, validation must turn this
    // 0 into all channels.
    for (GenChar& c : f.chars) c.chnl = 0;
    f.kerning = {{65, 66, -1}};
    return f;
}
GenFont litteraModel() {
    GenFont f;
    f.page = "littera.png";
    // Descending ids, so this model shows that the font's glyphs come out sorted: B, A, Space must
    // be read back as 32, 65, 66.
    f.chars = {LetterB, LetterA, Space};  // in the order they were typed
    f.kerning = {{65, 66, -1}};
    return f;
}
GenFont msdfModel() {
    GenFont f;
    f.page = "msdf.png";
    // Adds code point 38 between the space and A, so the ids expected of this style are 32, 38,
    // 65, 66.
    f.chars = {Space, Ampersand, LetterA, LetterB};
    f.kerning = {{65, 66, -1}};
    return f;
}
GenFont fontbmModel() {
    GenFont f;
    f.page = "fontbm.png";
    f.chars = {Space, LetterA, LetterB};
    f.kerning = {{65, 66, -1}};
    return f;
}

// Chooses both the pixels that writePage puts on disk and the values that expectedPixel asks for.
// A test must pass the same kind to both, or it compares against another picture.
enum class PageKind { Colour, Grey };

// One row of the generator table. The model is the expected result and bytes the input made from
// it, so the two must come from the same model function. The parse test compares the encoding, and
// the end-to-end test uses the page kind.
struct Style {
    const char* generator;
    GenFont model;
    std::string bytes;
    BmfontEncoding encoding;
    PageKind page;
};
// Shared by the parse test and the end-to-end test, so a row added here runs through both. A new
// row needs glyphs A and B as defined above, the one kerning pair and an absolute size of 12,
// because both tests check those for each row.
std::vector<Style> styles() {
    return {
        {"AngelCode text", angelcodeModel(), testing::angelcodeText(angelcodeModel()), BmfontEncoding::Text,
         PageKind::Colour},
        {"AngelCode XML", angelcodeModel(), testing::angelcodeXml(angelcodeModel()), BmfontEncoding::Xml,
         PageKind::Colour},
        {"AngelCode binary", angelcodeModel(), testing::angelcodeBinary(angelcodeModel()), BmfontEncoding::Binary,
         PageKind::Colour},
        {"Hiero", hieroModel(), testing::hieroText(hieroModel()), BmfontEncoding::Text, PageKind::Colour},
        {"Littera", litteraModel(), testing::litteraXml(litteraModel()), BmfontEncoding::Xml, PageKind::Colour},
        {"msdf-bmfont-xml", msdfModel(), testing::msdfBmfontXml(msdfModel()), BmfontEncoding::Xml, PageKind::Colour},
        {"fontbm", fontbmModel(), testing::fontbmText(fontbmModel()), BmfontEncoding::Text, PageKind::Grey},
    };
}

// Parse and validate; on failure the problem's sentence is in `problem`.
bool readBmfont(const std::string& bytes, RawBmfont& raw, BmfontFont& font, BmfontProblem& problem) {
    // The && stops at a failed parse, so validation does not run on a half-read record. Both steps
    // report into the same problem, which therefore holds the step that failed.
    return detail::parseBmfont(bytes, raw, problem) && detail::validateBmfont(raw, font, problem);
}

// Keeps the font's own order on purpose: comparing the result with a sorted list checks the order
// of the glyphs as well as their presence.
std::vector<char32_t> idsOf(const BmfontFont& font) {
    std::vector<char32_t> ids;
    for (const detail::BmfontGlyph& g : font.glyphs) ids.push_back(g.id);
    return ids;
}

// The model's code points, ascending, without the invalid-char glyph.
std::vector<char32_t> codePointsOf(const GenFont& f) {
    std::vector<char32_t> ids;
    for (const GenChar& c : f.chars)
        if (c.id >= 0) ids.push_back(static_cast<char32_t>(c.id));
    // Models list their characters in file order, which may be descending, while the loaded font
    // is expected in ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Compares placement and size but leaves out id and chnl. Those may rightly differ from the model:
// id -1 is read as 0xFFFFFFFF, and a chnl of 0 is read as 15. Callers check them where they
// matter.
void expectSameChar(const detail::BmfontGlyph& g, const GenChar& c) {
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.xoffset, c.xoffset);
    EXPECT_EQ(g.yoffset, c.yoffset);
    EXPECT_EQ(g.xadvance, c.xadvance);
    EXPECT_EQ(g.page, c.page);
}

TEST(BmfontGeneratorStyles, EachStyleParsesAndValidates) {
    for (const Style& s : styles()) {
        SCOPED_TRACE(s.generator);
        RawBmfont raw;
        BmfontFont font;
        BmfontProblem problem;
        ASSERT_TRUE(readBmfont(s.bytes, raw, font, problem)) << problem.sentence << " (line " << problem.line << ")";
        EXPECT_EQ(raw.encoding, s.encoding);
        EXPECT_EQ(idsOf(font), codePointsOf(s.model));
        for (const GenChar& c : s.model.chars) {
            // The invalid-char glyph is not among font.glyphs, so looking it up would fail. The
            // skip also keeps negative ids out of the comparison below, where -1 would convert to
            // 0xFFFFFFFF.
            if (c.id < 0) continue;
            SCOPED_TRACE(c.id);
            const auto at = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                                         [&](const detail::BmfontGlyph& g) { return g.id == c.id; });
            ASSERT_NE(at, font.glyphs.end());
            expectSameChar(*at, c);
            EXPECT_EQ(at->chnl, detail::BmfontAllChannels) << "chnl 0 of Hiero's unpacked page is all channels";
        }
        // Taken from the model, so a replacement that appears in a style without an invalid-char
        // glyph fails just as a missing one does.
        const bool hasInvalid = s.model.chars.front().id == -1;
        ASSERT_EQ(font.replacement.has_value(), hasInvalid);
        if (hasInvalid) expectSameChar(*font.replacement, Replacement);
        EXPECT_EQ(font.size, 12) << "info size, its absolute value";
        EXPECT_EQ(font.lineHeight, s.model.lineHeight);
        EXPECT_EQ(font.base, s.model.base);
        ASSERT_EQ(font.kerning.size(), 1u);
        EXPECT_EQ(font.kerning[0].first, 65u);
        EXPECT_EQ(font.kerning[0].second, 66u);
        EXPECT_EQ(font.kerning[0].amount, -1);
        EXPECT_TRUE(font.skipped.empty());
        EXPECT_EQ(font.pages, std::vector<std::string>{s.model.page});
    }
}

// chnl with and without packed pages, in all three encodings.
TEST(BmfontGeneratorStyles, ChannelsOfUnpackedAndPackedPages) {
    // chnl is a bit mask: 1 blue, 2 green, 4 red, 8 alpha. A glyph may take one channel or all
    // four (15). 3 is 1 + 2 and 12 is 4 + 8, which are refused on packed pages; 16 lies outside
    // the four bits and is refused on an unpacked page too. Only for 0 do the rows expect the
    // packed flag to change the answer.
    const struct {
        std::int32_t chnl;
        bool packed;
        std::int32_t read;         // the glyph's chnl; -1: refused
        const char* sentencePart;  // when refused
    } cases[] = {
        {0, false, 15, ""},
        {0, true, -1, "chnl 0, no channel, on channel-packed pages"},
        {15, false, 15, ""},
        {15, true, 15, ""},
        {8, false, 8, ""},
        {8, true, 8, ""},
        {4, true, 4, ""},
        {2, true, 2, ""},
        {1, true, 1, ""},
        {1, false, 1, ""},
        {3, true, -1, "packed into channels 3"},
        {12, true, -1, "packed into channels 12"},
        {16, false, -1, "packed into channels 16"},
    };
    for (const auto& c : cases) {
        GenFont f;
        f.packed = c.packed;
        GenChar a = LetterA;
        a.chnl = c.chnl;
        // Space keeps its chnl of 15, which is accepted with and without packing, so a refusal can
        // only come from the second character.
        f.chars = {Space, a};
        const std::pair<const char*, std::string> files[] = {
            {"text", testing::angelcodeText(f)}, {"XML", testing::angelcodeXml(f)}, {"binary", testing::angelcodeBinary(f)}};
        for (const auto& [encoding, bytes] : files) {
            SCOPED_TRACE(std::string(encoding) + " chnl " + std::to_string(c.chnl) + (c.packed ? " packed" : ""));
            RawBmfont raw;
            BmfontFont font;
            BmfontProblem problem;
            const bool ok = readBmfont(bytes, raw, font, problem);
            // The sign of read carries the expected outcome: -1 means refused, and any accepted
            // mask is above 0.
            ASSERT_EQ(ok, c.read >= 0) << problem.sentence;
            if (ok) {
                ASSERT_EQ(font.glyphs.size(), 2u);
                // Index 1 is the letter A, since the glyphs are sorted and 32 comes before 65.
                EXPECT_EQ(font.glyphs[1].chnl, c.read);
                continue;
            }
            EXPECT_NE(problem.sentence.find(c.sentencePart), std::string::npos) << problem.sentence;
            // A binary file has no lines, so its problem is placed by a zero-based entry number: A
            // is the second character, entry 1. Text and XML name the character id instead.
            EXPECT_NE(problem.sentence.find(std::string(encoding) == "binary" ? "chars block entry 1" : "char 65"),
                      std::string::npos)
                << problem.sentence;
            if (std::string(encoding) == "text") {
                EXPECT_EQ(problem.line, 6) << "the char's own line";
            }
        }
    }
    // A file that leaves packed out entirely: chnl 0 is all channels too.
    RawBmfont raw;
    BmfontFont font;
    BmfontProblem problem;
    // Written by hand because the fixture writers have a packed field to fill in. It also has no
    // info line and no character count, and must still be accepted.
    ASSERT_TRUE(readBmfont("common lineHeight=10 base=8\npage id=0 file=\"p.png\"\n"
                           "char id=65 x=0 y=0 width=2 height=2 chnl=0\n",
                           raw, font, problem))
        << problem.sentence;
    EXPECT_EQ(font.glyphs.at(0).chnl, 15);
}

TEST(BmfontGeneratorStyles, TheInvalidCharGlyphBecomesTheReplacement) {
    GenFont f = angelcodeModel();
    GenChar moved = Replacement;
    moved.x = 1, moved.xadvance = 7;  // not the first char here, and different from the others
    f.chars = {LetterA, moved, Space, LetterB};
    // The invalid-char glyph stands once as the first and once as the second of a pair, so both
    // sides are checked. Only the pair 65, 66 may remain.
    f.kerning = {{65, 66, -1}, {-1, 65, -2}, {66, -1, 3}};
    const std::pair<const char*, std::string> files[] = {
        {"text", testing::angelcodeText(f)}, {"XML", testing::angelcodeXml(f)}, {"binary", testing::angelcodeBinary(f)}};
    for (const auto& [encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        RawBmfont raw;
        BmfontFont font;
        BmfontProblem problem;
        ASSERT_TRUE(readBmfont(bytes, raw, font, problem)) << problem.sentence;
        ASSERT_EQ(raw.chars.size(), 4u);
        // value_or(0) makes an absent id fail here, since 0 is not -1.
        EXPECT_EQ(raw.chars[1].id.value_or(0), -1) << "passed on as -1, in binary files too";
        ASSERT_TRUE(font.replacement);
        expectSameChar(*font.replacement, moved);
        // The same -1 seen as an unsigned char32_t. It is larger than any Unicode code point, so
        // it cannot be mistaken for a character of the font.
        EXPECT_EQ(font.replacement->id, 0xFFFFFFFFu);
        EXPECT_EQ(idsOf(font), (std::vector<char32_t>{32, 65, 66})) << "never among the glyphs";
        ASSERT_EQ(font.kerning.size(), 1u);
        ASSERT_EQ(font.skipped.size(), 2u) << "pairs naming the invalid-char glyph are left out";
        for (const BmfontProblem& p : font.skipped)
            EXPECT_NE(p.sentence.find("invalid-char glyph"), std::string::npos) << p.sentence;
        if (std::string(encoding) == "text") {
            EXPECT_EQ(font.replacement->line, 6);
            EXPECT_EQ(font.skipped[0].line, 11);
        }
    }
    // A second invalid-char glyph: refused, naming both lines.
    GenFont twice = angelcodeModel();
    twice.chars.push_back(Replacement);
    RawBmfont raw;
    BmfontFont font;
    BmfontProblem problem;
    EXPECT_FALSE(readBmfont(testing::angelcodeText(twice), raw, font, problem));
    EXPECT_NE(problem.sentence.find("(char id -1) is listed twice; the first is on line 5"), std::string::npos)
        << problem.sentence;
    EXPECT_EQ(problem.line, 9);
    EXPECT_FALSE(readBmfont(testing::angelcodeBinary(twice), raw, font, problem));
    EXPECT_NE(problem.place.find("chars block entry 4"), std::string::npos) << problem.place;
    // Other negative ids, and 0xFFFFFFFE in a binary file, are no invalid-char glyph.
    GenFont minusTwo = angelcodeModel();
    // Relies on the invalid-char glyph being the model's first character.
    minusTwo.chars[0].id = -2;
    EXPECT_FALSE(readBmfont(testing::angelcodeText(minusTwo), raw, font, problem));
    EXPECT_NE(problem.sentence.find("is -2, which is negative and not -1"), std::string::npos) << problem.sentence;
    EXPECT_FALSE(readBmfont(testing::angelcodeBinary(minusTwo), raw, font, problem));
    // Binary ids are unsigned 32-bit numbers, so -2 is stored as 4294967296 - 2 = 4294967294. The
    // refusal is therefore about the upper limit, 1114111 or U+10FFFF, and not about a negative id
    // as in the text file.
    EXPECT_NE(problem.sentence.find("4294967294, larger than 1114111"), std::string::npos) << problem.sentence;
}

TEST(BmfontGeneratorStyles, InfoSizeIsKeptAsItsAbsoluteValue) {
    GenFont f = fontbmModel();
    const std::string text = testing::fontbmText(f);
    // Swaps or removes the 8 characters "size=12 ", the trailing space included. The fixture must
    // write exactly that text: if find gave npos, erase and replace would throw std::out_of_range,
    // so a changed fixture cannot pass unnoticed.
    const auto withSize = [&](const std::string& attribute) {
        std::string t = text;
        const auto at = t.find("size=12 ");
        return attribute.empty() ? t.erase(at, 8) : t.replace(at, 8, attribute + " ");
    };
    // An unusable size does not refuse the file; it reads as 0, the same as no size. The limit
    // applies to the absolute value, so -65535 gives 65535 while 65536 gives 0. The binary 300
    // does not fit in one byte, so it also checks that both bytes of fontSize are read.
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t size;
    } cases[] = {
        {"positive", withSize("size=32"), 32},
        {"negative: match char height", withSize("size=-20"), 20},
        {"the largest", withSize("size=-65535"), 65535},
        {"not stated", withSize(""), 0},
        {"not a number: not stated", withSize("size=12.5"), 0},
        {"past 65535: not stated", withSize("size=65536"), 0},
        {"XML", [] { GenFont x = litteraModel(); x.size = -18; return testing::litteraXml(x); }(), 18},
        {"binary fontSize as int16", [] { GenFont x = angelcodeModel(); x.size = -40; return testing::angelcodeBinary(x); }(),
         40},
        {"binary", [] { GenFont x = angelcodeModel(); x.size = 300; return testing::angelcodeBinary(x); }(), 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawBmfont raw;
        BmfontFont font;
        BmfontProblem problem;
        ASSERT_TRUE(readBmfont(c.bytes, raw, font, problem)) << problem.sentence;
        EXPECT_EQ(font.size, c.size);
    }
    // A binary info block too short for fontSize: not stated, and the rest still reads.
    std::string binary = testing::angelcodeBinary(angelcodeModel());
    // The edit below assumes that the info block, type 1, comes directly after the 4-byte file
    // header.
    ASSERT_EQ(binary[4], 1);
    // The block length is little-endian and starts at byte 5; its two low bytes are enough for a
    // block this short. The casts to unsigned char keep a byte of 0x80 or more from being
    // sign-extended into the sum.
    const std::size_t infoLength = static_cast<unsigned char>(binary[5]) | static_cast<unsigned char>(binary[6]) << 8;
    // Puts a block of type 1, length 1 and a single payload byte in place of the old one. The old
    // payload starts at byte 9 (4 header, 1 type, 4 length), so the rest resumes at 9 +
    // infoLength. The explicit 6 is needed because the literal contains zero bytes, at which a
    // plain C string would end.
    binary = binary.substr(0, 4) + std::string("\x01\x01\x00\x00\x00\x07", 6) + binary.substr(9 + infoLength);
    RawBmfont raw;
    BmfontFont font;
    BmfontProblem problem;
    ASSERT_TRUE(readBmfont(binary, raw, font, problem)) << problem.sentence;
    EXPECT_EQ(font.size, 0);
    // Four characters are in the file, but the invalid-char glyph is the replacement and is not
    // counted.
    EXPECT_EQ(font.glyphs.size(), 3u);
}

// An image of pixels, `width` a row (the pitch is wider: imageCreate rounds it up to 16
// bytes, and the padding holds `padding`).
struct ImageFree {
    void operator()(ImageBuffer* i) const { imageDestroy(i); }
};
using Image = std::unique_ptr<ImageBuffer, ImageFree>;
// Returns null when the image cannot be made or described, so callers assert on the result first.
// The number of pixels must be a multiple of width, since the division drops an unfinished row.
Image imageOf(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::uint32_t padding) {
    const auto height = static_cast<std::int32_t>(pixels.size()) / width;
    // Fills the whole buffer with the padding value. The row copies below then overwrite just the
    // pixels: at width 3 that is 12 of the 16 bytes in a row, which leaves one padding pixel.
    Image image(imageCreate(width, height, padding, 32));
    ImageLayout l;
    if (!image || !describeImage(image.get(), l)) return nullptr;
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch, &pixels[static_cast<std::size_t>(y * width)],
                    4 * static_cast<std::size_t>(width));
    return image;
}

// A page counts as grey when every pixel has alpha 0xFF and equal red, green and blue. Each
// failing row breaks this in a single way, one of them at the very last pixel, so a scan that
// stops early or skips a channel is caught.
TEST(BmfontChannels, WhichPagesAreGreyWithoutAlpha) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> pixels;  // three a row
        bool grey;
    } cases[] = {
        {"black, grey and white, opaque", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFF808080, 0xFFFEFEFE}, true},
        {"one pixel not opaque", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFE808080, 0xFFFEFEFE}, false},
        {"transparent black", {0x00000000, 0x00000000, 0x00000000}, false},
        {"red differs", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFF818080, 0xFFFEFEFE}, false},
        {"green differs", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFF808180, 0xFFFEFEFE}, false},
        {"blue differs", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFF808081, 0xFFFEFEFE}, false},
        {"the last pixel differs", {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF010101, 0xFF808080, 0xFF00FF00}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row padding is coloured and transparent: it is not part of the page.
        const Image page = imageOf(c.pixels, 3, 0x00FF0000);
        // Without this check a failed allocation would look like a correct answer in the rows that
        // expect false, because a null page also gives false.
        ASSERT_TRUE(page);
        EXPECT_EQ(detail::pageIsGreyWithoutAlpha(page.get()), c.grey);
    }
    EXPECT_FALSE(detail::pageIsGreyWithoutAlpha(nullptr));
    const Image eightBit(imageCreate(2, 2, 7, 8));
    EXPECT_FALSE(detail::pageIsGreyWithoutAlpha(eightBit.get())) << "not a 32-bit page";
}

// The four bytes of 0x80402010 all differ, so taking the wrong channel shows in the result. The
// chosen byte becomes the alpha of a white pixel: red, 0x40, gives 0x40FFFFFF. greyPage matters
// only together with chnl 15, where the grey level 0x7F becomes alpha and gives 0x7FFFFFFF.
TEST(BmfontChannels, EachChannelBecomesTheGlyphsPixels) {
    const struct {
        std::uint32_t pixel;
        std::int32_t chnl;
        bool greyPage;
        std::uint32_t glyph;
    } cases[] = {
        {0x80402010, 8, false, 0x80FFFFFF},  // alpha alone
        {0x80402010, 4, false, 0x40FFFFFF},  // red alone
        {0x80402010, 2, false, 0x20FFFFFF},  // green alone
        {0x80402010, 1, false, 0x10FFFFFF},  // blue alone
        {0x80402010, 15, false, 0x80402010},  // all channels of a picture: unchanged
        {0xFF7F7F7F, 15, true, 0x7FFFFFFF},  // all channels of a grey page: coverage
        {0xFF000000, 15, true, 0x00FFFFFF},
        {0xFFFFFFFF, 15, true, 0xFFFFFFFF},
        {0xFF7F7F7F, 8, true, 0xFFFFFFFF},  // alpha alone, even of a grey page
        {0xFF7F7F7F, 4, true, 0x7FFFFFFF},
        {0x80402010, 6, false, 0x80402010},  // refused before: nothing changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.pixel << " chnl " << std::dec << c.chnl
                                          << (c.greyPage ? " grey" : ""));
        // The padding starts out equal to the pixels, so a loop that ran over the whole pitch
        // would convert it too, and the check after the pixel loop would see the change.
        const Image glyph = imageOf(std::vector<std::uint32_t>(6, c.pixel), 3, c.pixel);
        ASSERT_TRUE(glyph);
        detail::applyBmfontChannel(glyph.get(), c.chnl, c.greyPage);
        ImageLayout l;
        ASSERT_TRUE(describeImage(glyph.get(), l));
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(testing::imagePixel(glyph.get(), x, y), c.glyph) << x << "," << y;
        std::uint32_t padding;
        // Byte 12 of the first row follows its three 4-byte pixels and is the first byte of
        // padding in the 16-byte pitch.
        std::memcpy(&padding, l.pixels + 12, 4);
        EXPECT_EQ(padding, c.pixel) << "the row padding is not written";
    }
    detail::applyBmfontChannel(nullptr, 8, false);  // nothing to change, nothing done
    const Image eightBit(imageCreate(2, 2, 7, 8));
    detail::applyBmfontChannel(eightBit.get(), 8, true);
    EXPECT_EQ(testing::imagePixel(eightBit.get(), 1, 1) & 0xFF, 7u);
}

// End to end: the files above through loadFont, with their pages written here. These need
// the loader to read chnl, the replacement and the size (bmfont_load.cpp).

// An 8-bit greyscale PNG (one channel, no alpha), written with libpng.
bool writeGreyPng(const std::string& file, std::int32_t width, std::int32_t height,
                  const std::vector<std::uint8_t>& grey) {
    // Writes grey as width * height bytes, row after row with no padding. Returns false if the
    // file cannot be opened, libpng reports an error or the file cannot be closed; a partly
    // written file may then remain.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handlers given, libpng reports a failure by jumping back to this setjmp, which
    // then returns non-zero. ok becomes false, the writing is skipped and control goes on to the
    // cleanup. Nothing in the block below may own a resource, since the jump would pass over its
    // destructor.
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::int32_t y = 0; y < height; ++y)
            png_write_row(png, grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
        png_write_end(png, nullptr);
    }
    // Reached on success and on failure alike, also when one of the two structures could not be
    // created.
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when ok is already false. Its result
    // counts because buffered bytes may fail to be written only at this point.
    return std::fclose(out) == 0 && ok;
}

class BmfontEndToEnd : public ::testing::Test {
protected:
    // A failed ASSERT in here makes googletest skip the test body, so the tests can rely on the
    // 32-bit screen and on dir_.
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
        dir_ = testing::freshTempDirectory("bmfont_real_world");
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // before the path is handed to loadFont. trunc matters because the styles all reuse the
        // name font.fnt, and a shorter file must not keep the tail of a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }
    // The page goes into the same folder as the font file, under the name the font gives it,
    // because page names are looked up from the font's folder. A failed ASSERT here leaves this
    // helper but not the test that called it.
    void writePage(const GenFont& f, PageKind kind) {
        ASSERT_TRUE(writePngRgba((dir_ / f.page).string(), f.scaleW, f.scaleH,
                                 kind == PageKind::Grey ? testing::greyPage(f) : testing::colourPage(f)));
    }
    std::filesystem::path dir_;
};

// What a glyph cut from (x, y) of a page of this kind holds.
std::uint32_t expectedPixel(PageKind kind, std::int32_t x, std::int32_t y) {
    // A grey page becomes coverage: level 0x7F is expected as 0x7FFFFFFF, white with that alpha. A
    // colour page is expected back unchanged. The shift binds tighter than the |, so the level
    // reaches the alpha byte before the white is added.
    return kind == PageKind::Grey ? testing::greyLevel(x, y) << 24 | 0xFFFFFFu : testing::bmPagePixel(0, x, y);
}

// Glyph pixel (0, 0) must equal page pixel (c.x, c.y): for LetterA that is (4, 0), and its last
// pixel, (3, 5), is page pixel (7, 5). The sizes are checked with EXPECT, so the pixel loop runs
// even after a mismatch.
void expectGlyphPixels(const GlyphEntry& g, const GenChar& c, PageKind kind) {
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.offsetX, c.xoffset);
    EXPECT_EQ(g.offsetY, c.yoffset);
    EXPECT_EQ(glyphAdvance(g), c.xadvance);
    for (std::int32_t y = 0; y < c.height; ++y)
        for (std::int32_t x = 0; x < c.width; ++x)
            ASSERT_EQ(testing::imagePixel(g.image.get(), x, y), expectedPixel(kind, c.x + x, c.y + y)) << x << "," << y;
}

TEST_F(BmfontEndToEnd, EachGeneratorsFileLoads) {
    for (const Style& s : styles()) {
        SCOPED_TRACE(s.generator);
        // Must come before loadFont, which reads the page while it loads the font.
        writePage(s.model, s.page);
        BitmapFont font;
        LoadReport report;
        loadFont(write("font.fnt", s.bytes), font, report);
        ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
        EXPECT_EQ(font.codePoints, codePointsOf(s.model));
        // The invalid-char glyph is left out of the count: a model of four characters that
        // includes it gives 3.
        EXPECT_EQ(font.glyphCount, static_cast<std::int32_t>(codePointsOf(s.model).size()));
        EXPECT_EQ(font.pixelSize, 12);
        EXPECT_EQ(kerningBetween(font, 65, 66), -1);
        const GlyphEntry* a = glyphForCodePoint(font, 65);
        ASSERT_NE(a, nullptr);
        expectGlyphPixels(*a, LetterA, s.page);
        const bool hasInvalid = s.model.chars.front().id == -1;
        ASSERT_EQ(font.replacement != nullptr, hasInvalid);
        if (hasInvalid) expectGlyphPixels(*font.replacement, Replacement, s.page);
        freeFont(font);
    }
}

TEST_F(BmfontEndToEnd, AGreyscalePngPageIsCoverage) {
    // The fontbm font with its page as an 8-bit greyscale PNG: one channel, no alpha.
    const GenFont f = fontbmModel();
    // Filled with x running inside y, the row order that writeGreyPng reads.
    std::vector<std::uint8_t> grey;
    for (std::int32_t y = 0; y < f.scaleH; ++y)
        for (std::int32_t x = 0; x < f.scaleW; ++x) grey.push_back(static_cast<std::uint8_t>(testing::greyLevel(x, y)));
    ASSERT_TRUE(writeGreyPng((dir_ / f.page).string(), f.scaleW, f.scaleH, grey));
    BitmapFont font;
    LoadReport report;
    loadFont(write("grey.fnt", testing::fontbmText(f)), font, report);
    ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
    for (const GenChar& c : {LetterA, LetterB}) {
        SCOPED_TRACE(c.id);
        const GlyphEntry* g = glyphForCodePoint(font, static_cast<char32_t>(c.id));
        ASSERT_NE(g, nullptr);
        expectGlyphPixels(*g, c, PageKind::Grey);
    }
}

TEST_F(BmfontEndToEnd, ChannelPackedGlyphsTakeTheirChannel) {
    // AngelCode's "pack chars in each channel": four glyphs on the same rectangle, one in
    // each channel.
    GenFont f;
    f.packed = true;
    f.page = "packed_0.png";
    // With one rectangle for all four, position cannot tell the glyphs apart; only the channel
    // can. The expected glyph A is the blue byte of page pixels (2, 1) to (6, 4), and D is the
    // alpha byte of the same pixels.
    f.chars = {{65, 2, 1, 5, 4, 0, 2, 6, 0, 1}, {66, 2, 1, 5, 4, 0, 2, 6, 0, 2}, {67, 2, 1, 5, 4, 0, 2, 6, 0, 4},
               {68, 2, 1, 5, 4, 0, 2, 6, 0, 8}};
    ASSERT_TRUE(writePngRgba((dir_ / f.page).string(), f.scaleW, f.scaleH, testing::packedPage(f)));
    BitmapFont font;
    LoadReport report;
    loadFont(write("packed.fnt", testing::angelcodeText(f)), font, report);
    ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
    const struct {
        char32_t code;
        int shift;  // of the channel's byte in 0xAARRGGBB
    } glyphs[] = {{65, 0}, {66, 8}, {67, 16}, {68, 24}};
    // The expected value shifts the channel's byte down, masks it and moves it into the alpha over
    // white. For code 67, chnl 4, the shift is 16, which picks red.
    for (const auto& c : glyphs) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.code));
        const GlyphEntry* g = glyphForCodePoint(font, c.code);
        ASSERT_NE(g, nullptr);
        for (std::int32_t y = 0; y < 4; ++y)
            for (std::int32_t x = 0; x < 5; ++x)
                ASSERT_EQ(testing::imagePixel(g->image.get(), x, y),
                          (testing::packedPixel(2 + x, 1 + y) >> c.shift & 0xFF) << 24 | 0xFFFFFFu)
                    << x << "," << y;
    }
    // chnl 0 on packed pages names no channel: refused with its line.
    f.chars[1].chnl = 0;
    // Frees the first font before the same record is loaded again. The page file is still in
    // place, so the coming refusal is due to the font file and not to a missing picture.
    freeFont(font);
    loadFont(write("packed0.fnt", testing::angelcodeText(f)), font, report);
    EXPECT_EQ(font.status, FontStatus::FontFileInvalid);
    EXPECT_EQ(report.line, 6);
}

}  // namespace
}  // namespace gridfont
