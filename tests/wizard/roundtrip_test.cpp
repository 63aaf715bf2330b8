// The wizard and the library meet only in the description file: a file the wizard writes
// for the project's own test font picture must be the committed description byte for
// byte, and it must load and draw.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"
#include "tests/wizard/run_wizard.h"

namespace gridfont {
namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(WizardRoundTrip, AWizardFileForTheTestFontLoadsAndDraws) {
    const auto data = gridfont::testing::projectRoot() / "data" / "fonttest";
    // Name, picture, 16 columns, 6 rows, depth 8, mode Trans, first 32, cells 10 x 18,
    // no gaps, origin (0, 0).
    const auto run = wizard::testing::runWizard(
        {"testfont.ini\ntestfont.bmp\n16\n6\n8\nTrans\n32\n10\n18\n0\n0\n0\n0\n"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.files.count("testfont.ini"), 1u);
    const std::string written = run.files.at("testfont.ini");
    EXPECT_EQ(written, fileBytes(data / "testfont.ini"));

    const auto dir = gridfont::testing::freshTempDirectory("wizard_roundtrip");
    std::ofstream(dir / "wizard.ini", std::ios::binary) << written;
    std::filesystem::copy_file(data / "testfont.bmp", dir / "testfont.bmp");
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    gridfont::testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 8, 1));
    BitmapFont font;
    loadFont("wizard.ini", font);
    std::filesystem::current_path(home);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(font.glyphCount, 96);
    EXPECT_EQ(font.firstCode, 32);
    EXPECT_EQ(font.cellWidth, 10);
    EXPECT_EQ(font.cellHeight, 18);
    EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Trans));
    // "A" drawn at (100, 100) shows exactly the glyph's non-mask pixels.
    TextBox box;
    drawText(100, 100, "A", font, 0, box);
    const GlyphEntry& a = font.glyphs['A' - 32];
    std::int32_t inked = 0;
    for (std::int32_t y = 0; y < 18; ++y)
        for (std::int32_t x = 0; x < 10; ++x) {
            const std::uint32_t g = gridfont::testing::imagePixel(a.image.get(), x, y);
            EXPECT_EQ(gridfont::testing::screenPixel(100 + x, 100 + y), g);
            inked += g != 0;
        }
    EXPECT_GT(inked, 10);
}

}  // namespace
}  // namespace gridfont
