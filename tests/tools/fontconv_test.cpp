// fontconv: a BMFont made here (two pages, offsets, kerning) written again as one page
// keeps every glyph's pixels, offsets and advance and the kerning; the project's 8-bit test
// font becomes a BMFont whose pixels are its palette colours; a replacement glyph and the
// size a font was made at are written too; the program's statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/bmfont_model.h"
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/test_support.h"
#include "tools/fontconv/bmfont_writer.h"
#include "tools/fontconv/description_writer.h"

namespace gridfont {
namespace {

// Fixture for tests that run conversions in the test process and through the built program. Each
// test starts with a fresh runtime, a library that has been reset and initialised again, and a
// temporary directory for what it writes.
class FontConvTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        dir_ = testing::freshTempDirectory("fontconv");
        // The working directory belongs to the whole process and several tests change it, so it is
        // remembered here and put back in TearDown, which gtest also runs when an ASSERT ends a
        // test body early.
        home_ = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    std::filesystem::path dir_, home_;
};

TEST_F(FontConvTest, ABmfontWrittenAgainKeepsPixelsOffsetsAdvancesAndKerning) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const testing::BmModel m;
    // Both pages must be on disk under the names the model gives them before loadFont reads the
    // .fnt that refers to them.
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    // The stream is a temporary, so it is flushed and closed at the end of this statement and
    // loadFont sees the complete file.
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmText(m);
    BitmapFont in;
    loadFont((dir_ / "in.fnt").string(), in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    // One page as wide as needed, and pages of 12 x 12 (two of them here).
    for (const std::int32_t pageSize : {0, 12}) {
    // Both rounds write to the same out.fnt, so the trace is what tells a failure at page size 0
    // from one at 12.
    SCOPED_TRACE(pageSize);
    BitmapFont out;
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(in, (dir_ / "out.fnt").string(), pageSize);
    ASSERT_TRUE(written.ok) << written.why;
    // The page takes its name from the .fnt's stem plus a page number, and is reported without its
    // folder: out.fnt gives out_0.png.
    EXPECT_EQ(written.pageFile, "out_0.png");
    EXPECT_EQ(written.pages, pageSize == 0 ? 1 : 2);
    LoadReport report;
    loadFont((dir_ / "out.fnt").string(), out, report);
    ASSERT_EQ(out.status, FontStatus::Loaded) << report.message();
    // Equal lists also mean equal order, which is what lets the glyph loop below compare the two
    // records index by index.
    EXPECT_EQ(out.codePoints, in.codePoints);
    EXPECT_EQ(out.lineHeight, in.lineHeight);
    EXPECT_EQ(out.baseline, in.baseline);
    // Fatal, because the loop below indexes out.kerning with positions taken from in.kerning.
    ASSERT_EQ(out.kerning.size(), in.kerning.size());
    for (std::size_t k = 0; k < in.kerning.size(); ++k) {
        EXPECT_EQ(out.kerning[k].first, in.kerning[k].first);
        EXPECT_EQ(out.kerning[k].second, in.kerning[k].second);
        EXPECT_EQ(out.kerning[k].amount, in.kerning[k].amount);
    }
    for (std::size_t i = 0; i < in.glyphs.size(); ++i) {
        SCOPED_TRACE(static_cast<std::uint32_t>(in.codePoints[i]));
        const GlyphEntry &a = in.glyphs[i], &b = out.glyphs[i];
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        EXPECT_EQ(b.offsetX, a.offsetX);
        EXPECT_EQ(b.offsetY, a.offsetY);
        // The effective advance is compared through glyphAdvance, so the check is on how far the
        // pen moves and not on how the record stores it.
        EXPECT_EQ(glyphAdvance(b), glyphAdvance(a));
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x)
                ASSERT_EQ(testing::imagePixel(b.image.get(), x, y), testing::imagePixel(a.image.get(), x, y));
    }
    }
    // A page of 12 holds each of the model's glyphs but one of 7 does not. The writer reports this
    // through ok and does not split or clip the glyph.
    EXPECT_FALSE(fontconv::writeBmfont(in, (dir_ / "tiny.fnt").string(), 7).ok) << "a glyph larger than the page";
}

TEST_F(FontConvTest, TheReplacementGlyphAndTheSizeAreWritten) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const testing::BmModel m;
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmText(m);
    BitmapFont in;
    loadFont((dir_ / "in.fnt").string(), in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    // A replacement glyph of its own pixels, offsets and advance, and a size.
    BitmapFont glyph = testing::makeFont(0, {{3, 4, 0}});
    ImageLayout l;
    // The layout gives direct access to the glyph's pixels. The pitch counts bytes, so the pixel
    // at (x, y) starts at y * pitch + 4 * x.
    ASSERT_TRUE(describeImage(glyph.glyphs[0].image.get(), l));
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 3; ++x) {
            // Twelve different opaque colours, so that swapped rows or columns would show: (2, 1)
            // gets 0xFF102030 + 5 = 0xFF102035, and the last one, (2, 3), gets 0xFF10203B.
            const std::uint32_t v = 0xFF102030u + static_cast<std::uint32_t>(y * 3 + x);
            std::memcpy(l.pixels + y * l.pitch + 4 * x, &v, 4);
        }
    // The pixels are filled in before this move, which hands the glyph entry over to the font.
    // glyph.glyphs[0] is not used again afterwards.
    in.replacement = std::make_unique<GlyphEntry>(std::move(glyph.glyphs[0]));
    // The values are chosen to be told apart: a negative offset shows that the sign survives, and
    // an advance of 5 cannot be mistaken for the width of 3.
    in.replacement->offsetX = -1;
    in.replacement->offsetY = 2;
    in.replacement->advance = 5;
    // Different from the line height of 12, which is what gets written when no size is set, so
    // finding 17 proves that this field was used.
    in.pixelSize = 17;
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(in, (dir_ / "out.fnt").string());
    ASSERT_TRUE(written.ok) << written.why;
    EXPECT_EQ(written.characters, 4) << "the replacement is not a character";
    std::ifstream file(dir_ / "out.fnt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The spaces on both sides make this match the whole number; size=170 would not pass.
    EXPECT_NE(text.find(" size=17 "), std::string::npos);
    detail::RawBmfont raw;
    detail::BmfontFont bm;
    detail::BmfontProblem problem;
    // The file goes through the parser and validator directly and not through loadFont, because
    // the checks below need page numbers and rectangles. Validation runs only if parsing
    // succeeded, so problem describes whichever step failed first.
    ASSERT_TRUE(detail::parseBmfont(text, raw, problem) && detail::validateBmfont(raw, bm, problem))
        << problem.sentence;
    EXPECT_EQ(bm.size, 17);
    EXPECT_EQ(bm.glyphs.size(), 4u);
    // Fatal, because the reference below dereferences it.
    ASSERT_TRUE(bm.replacement);
    const detail::BmfontGlyph& r = *bm.replacement;
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(r.xoffset, -1);
    EXPECT_EQ(r.yoffset, 2);
    EXPECT_EQ(r.xadvance, 5);
    // On its page, clear of every other glyph, with its pixels.
    for (const detail::BmfontGlyph& g : bm.glyphs)
        EXPECT_TRUE(g.page != r.page || g.x + g.width <= r.x || r.x + r.width <= g.x || g.y + g.height <= r.y ||
                    r.y + r.height <= g.y)
            << "char " << static_cast<std::uint32_t>(g.id) << " overlaps the replacement";
    // The page is decoded with libpng, so the pixel check does not lean on the project's own PNG
    // reader.
    const auto page = testing::readPngWithLibpng(dir_ / bm.pages[static_cast<std::size_t>(r.page)]);
    ASSERT_TRUE(page);
    // The decoded page is one row after another, so the glyph's pixel (x, y) is at (r.y + y) *
    // width + r.x + x. The values carry no alpha: 0xFF102035 in the glyph is expected as 0x102035
    // here.
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(page->rgb[static_cast<std::size_t>((r.y + y) * page->width + r.x + x)],
                      0x102030u + static_cast<std::uint32_t>(y * 3 + x));
    // Without a size the line height stands in, as before; without a replacement, no id -1.
    in.pixelSize = 0;
    in.replacement.reset();
    // The same record is written again with only the size and the replacement removed, so the
    // differences in the text come from those two fields.
    ASSERT_TRUE(fontconv::writeBmfont(in, (dir_ / "plain.fnt").string()).ok);
    std::ifstream plainFile(dir_ / "plain.fnt", std::ios::binary);
    const std::string plain((std::istreambuf_iterator<char>(plainFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(plain.find(" size=12 "), std::string::npos);
    EXPECT_EQ(plain.find("id=-1"), std::string::npos);
}

// Needs the loader to keep the invalid-char glyph and info size in the record.
TEST_F(FontConvTest, TheReplacementGlyphAndTheSizeRoundTrip) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const testing::BmModel m;
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmText(m);
    BitmapFont in;
    loadFont((dir_ / "in.fnt").string(), in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    // One opaque colour is enough here, since the test above already checks the placing of single
    // pixels. The glyph is 2 x 3, so swapped width and height would be noticed.
    BitmapFont glyph = testing::makeFont(0, {{2, 3, 0xFF405060u}});
    in.replacement = std::make_unique<GlyphEntry>(std::move(glyph.glyphs[0]));
    in.replacement->offsetY = 1;
    in.pixelSize = 17;
    // Pages of 12 x 12 make the writer place the replacement under the tight page size that splits
    // the model's characters over two pages.
    ASSERT_TRUE(fontconv::writeBmfont(in, (dir_ / "out.fnt").string(), 12).ok);
    BitmapFont out;
    LoadReport report;
    loadFont((dir_ / "out.fnt").string(), out, report);
    ASSERT_EQ(out.status, FontStatus::Loaded) << report.message();
    EXPECT_EQ(out.pixelSize, 17);
    EXPECT_EQ(out.codePoints, in.codePoints);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(out.replacement, nullptr);
    EXPECT_EQ(out.replacement->width, 2);
    EXPECT_EQ(out.replacement->height, 3);
    EXPECT_EQ(out.replacement->offsetY, 1);
    // The test sets no advance on this glyph, and the 2 expected here equals its width.
    EXPECT_EQ(glyphAdvance(*out.replacement), 2);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(testing::imagePixel(out.replacement->image.get(), x, y), 0xFF405060u);
}

TEST_F(FontConvTest, AnEightBitDescriptionBecomesItsPaletteColours) {
    // On an 8-bit screen the loaded glyph images hold palette indices, which the writer has to
    // turn into colours.
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
    // The description is loaded by its bare name, and it looks for its picture from the working
    // directory, so the test moves to the folder that holds both.
    std::filesystem::current_path(testing::projectRoot() / "data" / "fonttest");
    BitmapFont in;
    loadFont("testfont.ini", in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(in, (dir_ / "tf.fnt").string());
    ASSERT_TRUE(written.ok) << written.why;
    // Copied while the 8-bit screen is still set, because the runtime is replaced next and the
    // expected colours below are worked out from this palette.
    const Palette palette = screenPalette();
    // The same characters on a 32-bit screen, from the written page.
    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    BitmapFont out;
    loadFont((dir_ / "tf.fnt").string(), out);
    ASSERT_EQ(out.status, FontStatus::Loaded);
    // Fatal, because the loop below relies on 96 glyphs in the converted font.
    ASSERT_EQ(out.glyphCount, 96);
    EXPECT_EQ(out.codePoints.front(), 32u);
    for (std::size_t i = 0; i < 96; ++i) {
        const GlyphEntry &a = in.glyphs[i], &b = out.glyphs[i];
        ASSERT_EQ(b.width, a.width);
        EXPECT_EQ(glyphAdvance(b), a.width);
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x) {
                const std::uint32_t index = testing::imagePixel(a.image.get(), x, y);
                // Index 0 is the mask and becomes magenta with alpha 0. Other indices become their
                // palette colour made opaque: an entry of 0x00123456 is expected as 0xFF123456.
                // The conditional binds more loosely than the |, so the alpha is added only in the
                // second branch.
                const std::uint32_t expected = index == 0 ? 0x00FF00FFu : 0xFF000000u | palette[index];
                ASSERT_EQ(testing::imagePixel(b.image.get(), x, y), expected) << i << " " << x << "," << y;
            }
    }
}

// Two records hold the same font: code points, metrics, kerning, and every glyph's size,
// offsets, advance and pixels.
void expectSameFont(const BitmapFont& a, const BitmapFont& b) {
    // The sizes are fatal because the loops index both records. An ASSERT in a helper returns from
    // the helper only, so the calling test goes on after such a failure.
    ASSERT_EQ(b.glyphs.size(), a.glyphs.size());
    EXPECT_EQ(b.codePoints, a.codePoints);
    EXPECT_EQ(b.lineHeight, a.lineHeight);
    EXPECT_EQ(b.baseline, a.baseline);
    ASSERT_EQ(b.kerning.size(), a.kerning.size());
    for (std::size_t k = 0; k < a.kerning.size(); ++k) {
        EXPECT_EQ(b.kerning[k].first, a.kerning[k].first);
        EXPECT_EQ(b.kerning[k].second, a.kerning[k].second);
        EXPECT_EQ(b.kerning[k].amount, a.kerning[k].amount);
    }
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        // x and y name the two glyphs here, which is why the pixel coordinates are px and py.
        const GlyphEntry &x = a.glyphs[i], &y = b.glyphs[i];
        EXPECT_EQ(y.width, x.width);
        EXPECT_EQ(y.height, x.height);
        EXPECT_EQ(y.offsetX, x.offsetX);
        EXPECT_EQ(y.offsetY, x.offsetY);
        // One format may keep the spacing apart while the other folds it into each advance, so the
        // sums are compared: an advance of 7 with spacing 1 equals an advance of 8 with spacing 0.
        EXPECT_EQ(glyphAdvance(y) + b.spacing, glyphAdvance(x) + a.spacing) << "the pen moves as far";
        for (std::int32_t py = 0; py < x.height; ++py)
            for (std::int32_t px = 0; px < x.width; ++px)
                ASSERT_EQ(testing::imagePixel(y.image.get(), px, py), testing::imagePixel(x.image.get(), px, py))
                    << px << "," << py;
    }
}

TEST_F(FontConvTest, BmfontToExtendedDescriptionAndBackKeepsEverything) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const testing::BmModel m;
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    // The binary form of the model is used here, where the tests above load its text form.
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmBinary(m);
    BitmapFont bm;
    loadFont((dir_ / "in.fnt").string(), bm);
    ASSERT_EQ(bm.status, FontStatus::Loaded);
    const fontconv::DescriptionWriteResult d = fontconv::writeDescription(bm, (dir_ / "font.ini").string());
    ASSERT_TRUE(d.ok) << d.why;
    std::filesystem::current_path(dir_);  // the description names its picture by file name
    BitmapFont description;
    LoadReport report;
    loadFont("font.ini", description, report);
    ASSERT_EQ(description.status, FontStatus::Loaded) << report.message();
    // Version 2 is the one whose extended block is read; offsets, code points and kerning travel
    // in that block.
    EXPECT_EQ(description.version, 2);
    expectSameFont(bm, description);
    // And back to a BMFont.
    ASSERT_TRUE(fontconv::writeBmfont(description, (dir_ / "again.fnt").string()).ok);
    BitmapFont again;
    loadFont("again.fnt", again);
    ASSERT_EQ(again.status, FontStatus::Loaded);
    // Compared with the first font and not with the description, so a loss in either conversion
    // shows up.
    expectSameFont(bm, again);
}

TEST_F(FontConvTest, AnExtendedDescriptionToBmfontAndBackKeepsEverything) {
    // The examples' font with code points, offsets and kerning pairs (baked by fontbake).
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    std::filesystem::current_path(testing::projectRoot() / "examples" / "data");
    BitmapFont baked;
    loadFont("unicode30.ini", baked);
    ASSERT_EQ(baked.status, FontStatus::Loaded);
    // Without this, a font that had lost its kerning would still pass, since two empty lists
    // compare equal.
    ASSERT_FALSE(baked.kerning.empty());
    ASSERT_TRUE(fontconv::writeBmfont(baked, (dir_ / "u.fnt").string(), 512).ok);
    BitmapFont bm;
    loadFont((dir_ / "u.fnt").string(), bm);
    ASSERT_EQ(bm.status, FontStatus::Loaded);
    expectSameFont(baked, bm);
    ASSERT_TRUE(fontconv::writeDescription(bm, (dir_ / "u.ini").string()).ok);
    // The written description names its picture by file name, so it has to be loaded from the
    // folder it was written to.
    std::filesystem::current_path(dir_);
    BitmapFont back;
    loadFont("u.ini", back);
    ASSERT_EQ(back.status, FontStatus::Loaded);
    expectSameFont(baked, back);
}

TEST_F(FontConvTest, TheProgramsStatuses) {
    const std::string conv = FONTCONV_PATH;
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code. Both output
    // streams are thrown away because only the code matters here.
    const auto status = [](const std::string& command) { return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())); };
    EXPECT_EQ(status(conv), 2);
    // 2 stands for a wrong command line, here an input with no output asked for, and 1 for a
    // conversion that failed, as with the missing file below.
    EXPECT_EQ(status(conv + " a.ini"), 2);
    EXPECT_EQ(status(conv + " --bogus"), 2);
    EXPECT_EQ(status(conv + " --help"), 0);
    EXPECT_EQ(status(conv + " " + (dir_ / "missing.ini").string() + " --bmfont " + (dir_ / "x.fnt").string()), 1);
    // The cd happens in the shell that std::system starts, so the test's own working directory
    // stays as it is.
    EXPECT_EQ(status("cd " + (testing::projectRoot() / "data" / "fonttest").string() + " && " + conv +
                     " testfont.ini --bmfont " + (dir_ / "t.fnt").string()),
              0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "t_0.png"));
    // Reads the t.fnt that the command above produced, so the two have to stay in this order.
    EXPECT_EQ(status(conv + " " + (dir_ / "t.fnt").string() + " --description " + (dir_ / "t.ini").string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "t.png"));
    // None of these files is created by the test, yet the answer is 2 and not 1: the two outputs
    // are rejected before the input is opened.
    EXPECT_EQ(status(conv + " a.fnt --bmfont b.fnt --description c.ini"), 2) << "one output";
}

// A BMFont page outside the font's folder, or past a limit, is refused as the library
// refuses it: exit 1, the page and why named, nothing written; pages inside the folder convert.
TEST_F(FontConvTest, APageOutsideTheFontsFolderOrPastALimitIsRefused) {
    const testing::BmModel m;
    // The pages go into dir_ and the first .fnt into the font folder below it, so its ../ names
    // lead to real files. The refusal is then about the place and not about a missing page.
    std::filesystem::create_directories(dir_ / "font");
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    // Runs the program on one font, replaces said with what it wrote to its error stream and
    // returns its exit code. The error file is overwritten on each call, so said has to be checked
    // before the next run.
    const auto run = [&](const std::string& fnt, const std::string& out, std::string& said) {
        const auto errors = dir_ / "stderr.txt";
        const int code = std::system((std::string(FONTCONV_PATH) + " " + fnt + " --bmfont " + out + " >/dev/null 2>" +
                                      errors.string()).c_str());
        std::ifstream in(errors);
        said.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return WEXITSTATUS(code);
    };
    testing::BmModel outside = m;
    outside.pages = {"../sheet_0.png", "../sheet_1.png"};
    std::ofstream(dir_ / "font" / "out.fnt", std::ios::binary) << testing::bmText(outside);
    std::string said;
    EXPECT_EQ(run((dir_ / "font" / "out.fnt").string(), (dir_ / "x.fnt").string(), said), 1);
    EXPECT_NE(said.find("out.fnt:3: page 0 \"../sheet_0.png\" climbs with \"..\" out of the font's folder"),
              std::string::npos)
        << said;
    // Neither the font nor its page may be left behind, so the refusal has to come before any
    // output.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.fnt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x_0.png"));
    // The counterpart: the same two pages named from the folder that holds them convert without
    // trouble.
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmText(m);
    EXPECT_EQ(run((dir_ / "in.fnt").string(), (dir_ / "y.fnt").string(), said), 0) << said;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "y_0.png"));
    // A page past a limit is refused the same way, with the limit named.
    const testing::Bytes tall = testing::pngFile({testing::headerChunk(1792, 31920, 8, 0),
                                                  testing::imageDataChunk(testing::zlibCompress({0})),
                                                  testing::endChunk()});
    // The bytes are written with an explicit length because PNG data contains zero bytes, which
    // would end a C string.
    std::ofstream(dir_ / "tall.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(tall.data()), static_cast<std::streamsize>(tall.size()));
    testing::BmModel big = m;
    big.pages = {"tall.png", "sheet_1.png"};
    std::ofstream(dir_ / "tall.fnt", std::ios::binary) << testing::bmText(big);
    EXPECT_EQ(run((dir_ / "tall.fnt").string(), (dir_ / "z.fnt").string(), said), 1);
    // Decoded at 4 bytes a pixel, a row takes 1792 * 4 = 7168 bytes and 31920 rows take
    // 228,802,560, about 218.2 MiB, which the message rounds up to 219. The limit of 192 MiB is
    // 201,326,592 bytes.
    EXPECT_NE(said.find("tall.fnt:3: page 0 \"tall.png\" is 1792 x 31920, 219 MiB decoded, past the 192 MiB "
                        "pngOutputBytes limit"),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "z.fnt"));
}

}  // namespace
}  // namespace gridfont
