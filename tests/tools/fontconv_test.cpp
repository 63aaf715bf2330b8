// fontconv: a BMFont made here (two pages, offsets, kerning) written again as one page
// keeps every glyph's pixels, offsets and advance and the kerning; the project's 8-bit test
// font becomes a BMFont whose pixels are its palette colours; the program's statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"
#include "tools/fontconv/bmfont_writer.h"

namespace gridfont {
namespace {

class FontConvTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        dir_ = testing::freshTempDirectory("fontconv");
        home_ = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    std::filesystem::path dir_, home_;
};

TEST_F(FontConvTest, ABmfontWrittenAgainKeepsPixelsOffsetsAdvancesAndKerning) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const testing::BmModel m;
    for (std::int32_t p = 0; p < 2; ++p)
        ASSERT_TRUE(writePngRgba((dir_ / m.pages[static_cast<std::size_t>(p)]).string(), m.scaleW, m.scaleH,
                                 testing::bmPagePixels(m, p)));
    std::ofstream(dir_ / "in.fnt", std::ios::binary) << testing::bmText(m);
    BitmapFont in;
    loadFont((dir_ / "in.fnt").string(), in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    // One page as wide as needed, and pages of 12 x 12 (two of them here).
    for (const std::int32_t pageSize : {0, 12}) {
    SCOPED_TRACE(pageSize);
    BitmapFont out;
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(in, (dir_ / "out.fnt").string(), pageSize);
    ASSERT_TRUE(written.ok) << written.why;
    EXPECT_EQ(written.pageFile, "out_0.png");
    EXPECT_EQ(written.pages, pageSize == 0 ? 1 : 2);
    LoadReport report;
    loadFont((dir_ / "out.fnt").string(), out, report);
    ASSERT_EQ(out.status, FontStatus::Loaded) << report.message();
    EXPECT_EQ(out.codePoints, in.codePoints);
    EXPECT_EQ(out.lineHeight, in.lineHeight);
    EXPECT_EQ(out.baseline, in.baseline);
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
        EXPECT_EQ(glyphAdvance(b), glyphAdvance(a));
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x)
                ASSERT_EQ(testing::imagePixel(b.image.get(), x, y), testing::imagePixel(a.image.get(), x, y));
    }
    }
    EXPECT_FALSE(fontconv::writeBmfont(in, (dir_ / "tiny.fnt").string(), 7).ok) << "a glyph larger than the page";
}

TEST_F(FontConvTest, AnEightBitDescriptionBecomesItsPaletteColours) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
    std::filesystem::current_path(testing::projectRoot() / "data" / "fonttest");
    BitmapFont in;
    loadFont("testfont.ini", in);
    ASSERT_EQ(in.status, FontStatus::Loaded);
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(in, (dir_ / "tf.fnt").string());
    ASSERT_TRUE(written.ok) << written.why;
    const Palette palette = screenPalette();
    // The same characters on a 32-bit screen, from the written page.
    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    BitmapFont out;
    loadFont((dir_ / "tf.fnt").string(), out);
    ASSERT_EQ(out.status, FontStatus::Loaded);
    ASSERT_EQ(out.glyphCount, 96);
    EXPECT_EQ(out.codePoints.front(), 32u);
    for (std::size_t i = 0; i < 96; ++i) {
        const GlyphEntry &a = in.glyphs[i], &b = out.glyphs[i];
        ASSERT_EQ(b.width, a.width);
        EXPECT_EQ(glyphAdvance(b), a.width);
        for (std::int32_t y = 0; y < a.height; ++y)
            for (std::int32_t x = 0; x < a.width; ++x) {
                const std::uint32_t index = testing::imagePixel(a.image.get(), x, y);
                const std::uint32_t expected = index == 0 ? 0u : 0xFF000000u | palette[index];
                ASSERT_EQ(testing::imagePixel(b.image.get(), x, y), expected) << i << " " << x << "," << y;
            }
    }
}

TEST_F(FontConvTest, TheProgramsStatuses) {
    const std::string conv = FONTCONV_PATH;
    const auto status = [](const std::string& command) { return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())); };
    EXPECT_EQ(status(conv), 2);
    EXPECT_EQ(status(conv + " a.ini"), 2);
    EXPECT_EQ(status(conv + " --bogus"), 2);
    EXPECT_EQ(status(conv + " --help"), 0);
    EXPECT_EQ(status(conv + " " + (dir_ / "missing.ini").string() + " --bmfont " + (dir_ / "x.fnt").string()), 1);
    EXPECT_EQ(status("cd " + (testing::projectRoot() / "data" / "fonttest").string() + " && " + conv +
                     " testfont.ini --bmfont " + (dir_ / "t.fnt").string()),
              0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "t_0.png"));
}

}  // namespace
}  // namespace gridfont
