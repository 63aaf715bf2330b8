// fonttest end to end: its screen with the committed font, without the font, started from
// another folder, and the key (or close button) that ends it.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace gridfont {
namespace {

const std::filesystem::path FontTest = FONTTEST_PATH;

int runFontTest(const std::filesystem::path& program, const std::string& keys,
                const std::filesystem::path& shot, const std::filesystem::path& from) {
    return testing::runProgram(program, {{"GRIDFONT_KEYS", keys}, {"GRIDFONT_SHOT", shot.string()}}, from);
}

TEST(FontTest, PrintsThreeLinesOnTheColour53Screen) {
    const auto dir = testing::freshTempDirectory("fonttest");
    // Started from another folder, the font beside the program is still found.
    EXPECT_EQ(runFontTest(FontTest, "0.5:+57", dir / "shot.png", dir), 0);
    EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "fonttest.png"), "");
}

TEST(FontTest, WithoutItsFontTheScreenIsPlain) {
    const auto dir = testing::freshTempDirectory("fonttest_nofont");
    std::filesystem::copy_file(FontTest, dir / "fonttest");
    EXPECT_EQ(runFontTest(dir / "fonttest", "0.5:+57", dir / "shot.png", dir), 0);
    EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "fonttest_nofont.png"), "");
}

TEST(FontTest, EndsAtAKeyPressedAnyTimeOrTheCloseButton) {
    const auto dir = testing::freshTempDirectory("fonttest_keys");
    for (const char* keys : {"0:+30", "3:+57", "2:close"})
        EXPECT_EQ(runFontTest(FontTest, keys, dir / "shot.png", dir), 0) << keys;
    // Without a key it waits: the headless run stops for want of one.
    EXPECT_EQ(runFontTest(FontTest, "0:-57", dir / "shot.png", dir), 3);
}

}  // namespace
}  // namespace gridfont
