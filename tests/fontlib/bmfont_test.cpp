// BMFont files made here in all three encodings (two pages, offsets, advances, kerning)
// load into the same record as a description font and draw; every kind of bad input ends
// with a clear status and a report naming the line or byte, never a read past a buffer.
#include <gtest/gtest.h>

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::BmModel;

// Runs loadFont on font files that the tests build in memory, often break in a known way and write
// to a temporary folder, then checks the BitmapFont and LoadReport that come back. SetUp has to
// succeed first: it starts the runtime and the library, opens a 32-bit screen and writes the two
// page pictures that the model's files refer to. model_ is the source of both the bytes written
// and the values expected, so a loaded glyph can be compared with its page pixel by pixel. The
// last test sends description files through the same call.
class BmfontTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        // The depth matters beyond drawing: the tests expect loaded BMFonts to have depth 32, and
        // a description that states 16 must fail against this screen. A failed ASSERT here also
        // keeps the test body from running.
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
        dir_ = testing::freshTempDirectory("bmfont");
        for (std::int32_t p = 0; p < 2; ++p)
            ASSERT_TRUE(writePngRgba((dir_ / model_.pages[static_cast<std::size_t>(p)]).string(), model_.scaleW,
                                     model_.scaleH, testing::bmPagePixels(model_, p)));
    }
    // Truncates, so a loop can reuse one file name for case after case. The stream is a temporary
    // that closes at the end of its statement, so the bytes are on disk before the path is
    // returned to loadFont.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }
    BmModel model_;
    std::filesystem::path dir_;
};

TEST_F(BmfontTest, EachEncodingLoadsTheSameFontAndDraws) {
    // The first string has two uses, in the file name and in the report sentence expected below,
    // so its spelling ("XML" in capitals) must match the loader's wording.
    const std::pair<const char*, std::string> files[] = {
        {"text", testing::bmText(model_)}, {"XML", testing::bmXml(model_)}, {"binary", testing::bmBinary(model_)}};
    for (const auto& [encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        // Loaded from another folder: page names resolve against the BMFont file's own.
        const std::string file = write(std::string("font_") + encoding + ".fnt", bytes);
        BitmapFont font;
        LoadReport report;
        loadFont(file, font, report);
        ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
        EXPECT_NE(report.sentence.find(std::string("BMFont ") + encoding + " file with 2 pages and 2 kerning pairs"),
                  std::string::npos) << report.sentence;
        ASSERT_EQ(font.glyphCount, 4);
        EXPECT_EQ(font.codePoints, (std::vector<char32_t>{32, 65, 66, 86}));
        EXPECT_EQ(font.lineHeight, 12);
        EXPECT_EQ(font.baseline, 9);
        EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Alpha));
        EXPECT_EQ(font.depth, 32);
        EXPECT_EQ(font.cellHeight, 12);
        EXPECT_EQ(font.cellWidth, 6);
        // Pairs are directional: 65 then 86 gives -2, 86 then 65 gives -1, and a pair the file
        // doesn't list gives 0.
        EXPECT_EQ(kerningBetween(font, 65, 86), -2);
        EXPECT_EQ(kerningBetween(font, 86, 65), -1);
        EXPECT_EQ(kerningBetween(font, 65, 66), 0);
        for (const testing::BmChar& c : model_.chars) {
            SCOPED_TRACE(c.id);
            const GlyphEntry* g = glyphForCodePoint(font, c.id);
            // Fatal, because the checks below dereference the pointer.
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->width, c.width);
            EXPECT_EQ(g->height, c.height);
            EXPECT_EQ(g->offsetX, c.xoffset);
            EXPECT_EQ(g->offsetY, c.yoffset);
            EXPECT_EQ(glyphAdvance(*g), c.xadvance);
            // Glyph pixel (x, y) must equal page pixel (c.x + x, c.y + y), with all four channels
            // compared. ASSERT stops at the first difference instead of reporting a whole shifted
            // glyph.
            for (std::int32_t y = 0; y < c.height; ++y)
                for (std::int32_t x = 0; x < c.width; ++x)
                    ASSERT_EQ(testing::imagePixel(g->image.get(), x, y),
                              testing::bmPagePixel(c.page, c.x + x, c.y + y));
        }
        EXPECT_EQ(glyphForCodePoint(font, 67), nullptr);
        // The byte-string calls draw it like any font: A from page 0, then B from page 1.
        clearScreen();
        TextBox box;
        drawText(10, 20, "AB", font, modeNumber(FontDrawMode::PSet), box);
        // The mask drops the top byte, so just red, green and blue are compared. The pixel at (10,
        // 20) is the top left of A.
        EXPECT_EQ(testing::screenPixel(10, 20) & 0xFFFFFF, testing::bmPagePixel(0, 0, 0) & 0xFFFFFF);
        // B's part starts 5 pixels to the right of A's, at x 15, and must show the colour at (3,
        // 1) of page 1. A wrong advance or a mixed-up page would change it.
        EXPECT_EQ(testing::screenPixel(15, 20) & 0xFFFFFF, testing::bmPagePixel(1, 3, 1) & 0xFFFFFF);
        // Empties the font so the same object can be loaded again below; a load into a font that
        // already holds one is turned down, as the last test in this file shows.
        freeFont(font);
        EXPECT_EQ(font.status, FontStatus::Empty);
        EXPECT_TRUE(font.codePoints.empty());
        EXPECT_TRUE(font.kerning.empty());
        // The specified call recognises it too.
        loadFont(file, font);
        EXPECT_EQ(font.status, FontStatus::Loaded);
    }
}

// One damaged input and the outcome it must have. A line of 0 is an expectation in its own right:
// the fault belongs to the file as a whole, such as a missing common line, and has no line to
// point at.
struct BadCase {
    const char* what;
    std::string text;
    FontStatus status;
    std::int32_t line;       // the report's line; -1: not checked
    const char* sentencePart;
};

// Changes just the first match, in a copy, so the caller's text stays whole for the next case. If
// the text isn't found, the result is a message naming it, which then becomes the file's content
// and makes a drifted fixture easy to spot.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) return "(fixture text not found: " + from + ")";
    return text.replace(at, from.size(), to);
}

TEST_F(BmfontTest, BadTextFilesEndWithAClearStatusAndLine) {
    const std::string good = testing::bmText(model_);
    // Lines: 1 info, 2 common, 3-4 pages, 5 chars, 6-9 char 32 65 66 86, 10 kernings, 11-12 pairs.
    const BadCase cases[] = {
        {"no common line", replaced(good, "common lineHeight", "nomore lineHeight"), FontStatus::FontFileInvalid, 0,
         "no common"},
        {"line height missing", replaced(good, "lineHeight=12 ", ""), FontStatus::FontFileInvalid, 2,
         "lineHeight is missing"},
        {"negative x", replaced(good, "id=65   x=0", "id=65   x=-3"), FontStatus::FontFileInvalid, 7, "negative"},
        {"huge width", replaced(good, "width=5", "width=99999999999999"), FontStatus::FontFileInvalid, 7,
         "larger than 65535"},
        {"width not a number", replaced(good, "width=5", "width=five"), FontStatus::FontFileInvalid, 7,
         "not a number"},
        {"id missing", replaced(good, "char id=65   ", "char "), FontStatus::FontFileInvalid, 7, "id of"},
        {"outside the stated page", replaced(good, "x=10 y=4 width=6", "x=30 y=4 width=6"),
         FontStatus::FontFileInvalid, 9, "past the page width 32"},
        {"outside the picture itself", replaced(replaced(good, "scaleW=32", "scaleW=0"), "x=10 y=4", "x=30 y=4"),
         FontStatus::FontFileInvalid, 9, "lies outside page 1 (32 x 16)"},
        {"a page that is not listed", replaced(good, "page=1 chnl=15\nchar id=86", "page=2 chnl=15\nchar id=86"),
         FontStatus::FontFileInvalid, 8, "page 2, which is not listed"},
        {"page picture missing", replaced(good, "sheet_1.png", "gone.png"), FontStatus::PictureUnreadable, 4,
         "does not exist"},
        {"page picture not a picture", replaced(good, "sheet_1.png", "plain.txt"), FontStatus::UnknownFormat, 4,
         "neither a PNG nor a BMP"},
        {"page picture cut short", replaced(good, "sheet_1.png", "short.png"), FontStatus::PictureUnreadable, 4,
         "cannot be decoded"},
        {"pages stated and listed differ", replaced(good, "pages=2", "pages=3"), FontStatus::FontFileInvalid, 2,
         "common says 3 pages"},
        {"a page listed twice", replaced(good, "page id=1", "page id=0"), FontStatus::FontFileInvalid, 4,
         "listed twice"},
        {"a character twice", replaced(good, "char id=66", "char id=65"), FontStatus::FontFileInvalid, 8,
         "listed twice"},
        {"glyphs in two channels", replaced(good, "page=1 chnl=15", "page=1 chnl=6"), FontStatus::FontFileInvalid, 8,
         "packed into channels 6"},
        {"quote never closed", replaced(good, "file=\"sheet_1.png\"", "file=\"sheet_1.png"),
         FontStatus::FontFileInvalid, 4, "not closed"},
        {"no page at all", replaced(replaced(replaced(good, "page id=0 file=\"sheet_0.png\"\n", ""),
                                             "page id=1 file=\"sheet_1.png\"\n", ""), "pages=2", "pages=0"),
         FontStatus::FontFileInvalid, 0, "no page"},
    };
    // Exists but has no picture signature, which separates UnknownFormat from the
    // PictureUnreadable expected for gone.png, a name that is never written.
    write("plain.txt", "just text");
    {
        std::ifstream in(dir_ / "sheet_1.png", std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A PNG ends with a 12-byte IEND chunk, so dropping 20 bytes also cuts into the chunk
        // before it. The signature at the front survives, so the file is still recognised as a PNG
        // and has to fail in decoding.
        write("short.png", png.substr(0, png.size() - 20));
    }
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = write("bad.fnt", c.text);
        BitmapFont font;
        LoadReport report;
        loadFont(file, font, report);
        EXPECT_EQ(font.status, c.status) << report.message();
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(font.glyphCount, 0);
        EXPECT_TRUE(font.glyphs.empty());
        if (c.line >= 0) {
            EXPECT_EQ(report.line, c.line) << report.message();
        }
        EXPECT_NE(report.sentence.find(c.sentencePart), std::string::npos) << report.sentence;
        // Also shows that freeFont accepts a font whose load failed.
        freeFont(font);
    }
}

TEST_F(BmfontTest, KerningForAbsentCharactersAndUnknownElementsAreSkipped) {
    BmModel m = model_;
    // No character 999 exists, so this third pair can't be used. The load must still succeed with
    // the model's own two pairs and mention the one left out.
    m.kerning.push_back({65, 999, 3});
    const std::string xml = replaced(testing::bmXml(m), "<pages>",
                                     "<distanceField fieldType=\"msdf\"/><!-- a comment --><pages>");
    for (const std::string& bytes : {testing::bmText(m), xml}) {
        BitmapFont font;
        LoadReport report;
        // Text and XML go under the same .fnt name, so the encoding has to be recognised from the
        // content.
        loadFont(write("kern.fnt", bytes), font, report);
        ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
        EXPECT_EQ(font.kerning.size(), 2u);
        EXPECT_NE(report.sentence.find("1 kerning pairs left out"), std::string::npos) << report.sentence;
        // A successful load can still carry a line number, here to point at something that was
        // skipped.
        EXPECT_GT(report.line, 0);
    }
}

TEST_F(BmfontTest, BadXmlEndsWithItsLine) {
    // "<chars" is 6 characters long, so the first case ends the file right after the tag's name.
    // In the last case &#95; stands for an underscore, which turns the name back into sheet_0.png;
    // that file is valid and must load, so its line is left unchecked with -1.
    const std::string good = testing::bmXml(model_);
    const BadCase cases[] = {
        {"tag never closed", good.substr(0, good.find("<chars") + 6), FontStatus::FontFileInvalid, 9,
         "not closed"},
        {"value not quoted", replaced(good, "x=\"3\"", "x=3"), FontStatus::FontFileInvalid, 12, "not quoted"},
        {"entity in a page name", replaced(good, "sheet_0.png", "sheet&#95;0.png"), FontStatus::Loaded, -1, "loaded"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapFont font;
        LoadReport report;
        loadFont(write("bad.xml", c.text), font, report);
        EXPECT_EQ(font.status, c.status) << report.message();
        if (c.line >= 0) {
            EXPECT_EQ(report.line, c.line) << report.message();
        }
        EXPECT_NE(report.sentence.find(c.sentencePart), std::string::npos) << report.sentence;
    }
}

TEST_F(BmfontTest, ABinaryFileCutAnywhereFailsCleanly) {
    // Filled by bmBinary with the offsets at which blocks end, used below to tell a cut between
    // blocks from a cut inside one.
    std::vector<std::size_t> blockEnds;
    const std::string good = testing::bmBinary(model_, &blockEnds);
    // The file starts with four bytes, "BMF" and the version, so 5 is the first cut that leaves
    // part of a block behind.
    for (std::size_t cut = 5; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        BitmapFont font;
        LoadReport report;
        loadFont(write("cut.fnt", good.substr(0, cut)), font, report);
        // A cut exactly between two blocks leaves a shorter file made of whole blocks, which may
        // be acceptable, for instance when just the kerning is lost. The status is therefore
        // checked for the other cuts alone.
        const bool atBlockEnd = std::find(blockEnds.begin(), blockEnds.end(), cut) != blockEnds.end();
        if (!atBlockEnd) {
            EXPECT_EQ(font.status, FontStatus::FontFileInvalid) << report.message();
            // A binary file has no lines, so the place is given as a byte offset in the report's
            // setting.
            EXPECT_NE(report.setting.find("byte "), std::string::npos) << report.message();
        }
        EXPECT_LE(font.glyphCount, 4);
        freeFont(font);
    }
    // Wrong sizes inside whole blocks.
    std::string shortChars = good;
    // blockEnds[2] is the offset of the next block's type byte, and the little-endian size follows
    // it. Character entries take 20 bytes, so four make 80, which fits in the low byte; changing
    // that one byte gives a size of exactly 19.
    shortChars[blockEnds[2] + 1] = 19;  // the chars block's size: not whole entries
    BitmapFont font;
    LoadReport report;
    loadFont(write("odd.fnt", shortChars), font, report);
    EXPECT_EQ(font.status, FontStatus::FontFileInvalid);
    std::string version2 = good;
    // The fourth byte of the file is its format version.
    version2[3] = 2;
    // Puts the font back to Empty after the failed load, before the same object is used again.
    freeFont(font);
    loadFont(write("v2.fnt", version2), font, report);
    EXPECT_EQ(font.status, FontStatus::FontFileInvalid);
    EXPECT_NE(report.sentence.find("version 2"), std::string::npos);
}

TEST_F(BmfontTest, BmpPagesAndAlphaOnlyGlyphs) {
    // One BMP page (24-bit), and one character held in the alpha channel of a PNG page.
    std::string bmp = "BM";
    // BMP fields are little-endian, so the lowest byte goes first.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i))); };
    auto put16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) bmp.push_back(static_cast<char>(v >> (8 * i))); };
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. A row takes 8
    // * 3 = 24 bytes, already a multiple of four, so no padding is needed. The height of -4 stores
    // the rows from the top down.
    put32(54 + 8 * 4 * 3), put32(0), put32(54), put32(40), put32(8), put32(static_cast<std::uint32_t>(-4));
    put16(1), put16(24);
    // The six remaining info header fields, compression among them, are 0; these 24 bytes bring
    // the header to 54.
    for (int i = 0; i < 6; ++i) put32(0);
    // Bytes go blue, green, red, so each pixel holds its own position. Character 49 starts at (2,
    // 1), which reads back as 0xFF770102: opaque, red 77, green 1, blue 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) bmp += std::string{static_cast<char>(x), static_cast<char>(y), char(0x77)};
    write("page.bmp", bmp);
    std::vector<std::uint32_t> alpha(4 * 4, 0x00123456);
    // Index 5 in a picture 4 wide is pixel (1, 1), the one pixel with any alpha.
    alpha[5] = 0x80123456;
    ASSERT_TRUE(writePngRgba((dir_ / "alpha.png").string(), 4, 4, alpha));
    // Leaves out much that is optional: the page size, the counts, and for character 49 its page,
    // channel and advance. It must then come from page 0 and advance by its width, 3.
    const std::string text =
        "info face=\"x\"\ncommon lineHeight=5 base=4 pages=2\npage id=0 file=\"page.bmp\"\n"
        "page id=1 file=\"alpha.png\"\nchar id=49 x=2 y=1 width=3 height=2\n"
        "char id=50 x=0 y=0 width=4 height=4 page=1 chnl=8\n";
    BitmapFont font;
    LoadReport report;
    loadFont(write("mixed.fnt", text), font, report);
    ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
    const GlyphEntry* one = glyphForCodePoint(font, 49);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(glyphAdvance(*one), 3) << "xadvance defaults to the width";
    EXPECT_EQ(testing::imagePixel(one->image.get(), 0, 0), 0xFF770102u);
    const GlyphEntry* two = glyphForCodePoint(font, 50);
    ASSERT_NE(two, nullptr);
    // With chnl=8 the glyph is in the alpha channel alone: alpha is kept and the page's colour
    // 123456 gives way to white, also where alpha is 0.
    EXPECT_EQ(testing::imagePixel(two->image.get(), 1, 1), 0x80FFFFFFu);
    EXPECT_EQ(testing::imagePixel(two->image.get(), 0, 0), 0x00FFFFFFu);
}

TEST_F(BmfontTest, ReportsForDescriptionsSayWhatAndWhere) {
    const std::string header = "# Version:\n1\n# Font Image:\nsheet_0.png\npng\n";
    // A missing and an empty description share the status DepthMismatch with a real mismatch, so
    // the sentence is what tells them apart. The file that ends after its header names x.png,
    // which doesn't exist, yet the early end is what must be reported.
    const struct {
        const char* what;
        std::string text;  // empty: no file
        FontStatus status;
        std::int32_t line;
        const char* sentencePart;
    } cases[] = {
        {"missing description", "", FontStatus::DepthMismatch, 0, "does not exist"},
        {"empty description", "\x01", FontStatus::DepthMismatch, 0, "empty"},
        {"real depth mismatch", header + " 16\nAlpha\n0\n1\n4\n65\n0\n0\n4\n6\n", FontStatus::DepthMismatch, 6,
         "colour depth is 16, the screen's is 32"},
        {"picture missing", "1\ngone.png\npng\n32\nAlpha\n0\n1\n4\n65\n0\n0\n4\n6\n",
         FontStatus::PictureUnreadable, 2, "\"gone.png\" does not exist"},
        {"unknown format", "1\nx.gif\ngif\n32\nAlpha\n0\n1\n4\n65\n0\n", FontStatus::UnknownFormat, 3, "\"gif\""},
        {"ends after the header", "1\nx.png\npng\n32\nAlpha\n0\n1\n4\n65\n", FontStatus::FileEndsEarly, 9,
         "after its header"},
        {"ends after one of two", "1\nsheet_0.png\npng\n32\nAlpha\n0\n2\n4\n65\n0\n0\n4\n6\n",
         FontStatus::FileEndsEarly, 10, "after 1 of its 2"},
        {"count 0", "1\nsheet_0.png\npng\n32\nAlpha\n0\n0\n4\n65\n\n", FontStatus::NoGlyphs, 7, "is 0"},
        {"loaded", "1\nsheet_0.png\npng\n32\nAlpha\n0\n1\n4\n65\n0\n0\n4\n6\n", FontStatus::Loaded, 0,
         "loaded 1 characters, codes 65 to 65"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (dir_ / "font.ini").string();
        std::filesystem::remove(file);
        // An empty text already means "no file", so "\x01" marks the case of a file that exists
        // with no bytes in it.
        if (!c.text.empty()) write("font.ini", c.text == "\x01" ? "" : c.text);
        const auto home = std::filesystem::current_path();
        // The descriptions name their pictures without a folder, so dir_ is made the working
        // directory for the load. It is restored before the checks.
        std::filesystem::current_path(dir_);
        BitmapFont font;
        LoadReport report;
        loadFont(file, font, report);
        std::filesystem::current_path(home);
        EXPECT_EQ(font.status, c.status) << report.message();
        EXPECT_EQ(report.line, c.line) << report.message();
        EXPECT_EQ(report.file, file);
        EXPECT_NE(report.sentence.find(c.sentencePart), std::string::npos) << report.sentence;
        EXPECT_EQ(report.message().rfind(file + (c.line > 0 ? ":" + std::to_string(c.line) + ": " : ": "), 0), 0u);
    }
    BitmapFont loaded;
    loadFont("%DEFAULT%", loaded);
    LoadReport report;
    // whatever.ini is never created, but the report is about the font, which already holds the
    // built-in one from the load above.
    loadFont("whatever.ini", loaded, report);
    EXPECT_EQ(report.status, FontStatus::BuiltIn);
    EXPECT_NE(report.sentence.find("already holds"), std::string::npos);
}

}  // namespace
}  // namespace gridfont
