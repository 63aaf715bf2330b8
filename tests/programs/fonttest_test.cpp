// fonttest end to end: its screen with the committed font, without the font, started from
// another folder, and the key (or close button) that ends it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/captured_run.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

const std::filesystem::path FontTest = FONTTEST_PATH;

int runFontTest(const std::filesystem::path& program, const std::string& keys,
                const std::filesystem::path& shot, const std::filesystem::path& from) {
    return testing::runProgram(program, {{"GRIDFONT_KEYS", keys}, {"GRIDFONT_SHOT", shot.string()}}, from);
}

testing::CapturedRun runCapturingStderr(const std::filesystem::path& program, const std::filesystem::path& shot,
                                        const std::filesystem::path& from) {
    testing::Launch launch;
    launch.program = program;
    launch.environment = testing::headlessEnvironment({{"GRIDFONT_KEYS", "0.5:+57"}, {"GRIDFONT_SHOT", shot.string()}});
    launch.workingDirectory = from;
    return testing::runCaptured(launch);
}

TEST(FontTest, PrintsThreeLinesOnTheColour53Screen) {
    const auto dir = testing::freshTempDirectory("fonttest");
    // Started from another folder, the font beside the program is still found.
    const auto run = runCapturingStderr(FontTest, dir / "shot.png", dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "") << "every file was read";
    EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "fonttest.png"), "");
}

TEST(FontTest, WithoutItsFontTheScreenIsPlain) {
    const auto dir = testing::freshTempDirectory("fonttest_nofont");
    std::filesystem::copy_file(FontTest, dir / "fonttest");
    const auto run = runCapturingStderr(dir / "fonttest", dir / "shot.png", dir);
    EXPECT_EQ(run.exitCode, 0);
    // Looked for beside the program, wherever it was started from.
    const auto tried = std::filesystem::weakly_canonical(dir / "testfont.ini");
    EXPECT_EQ(run.err, "fonttest: testfont.ini: cannot read it (looked in " + tried.string() + ")\n");
    EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "fonttest_nofont.png"), "");
}

// A font that is there but does not load names its status; one whose picture is missing
// names the picture. The screen stays plain in both (the golden picture without the font).
TEST(FontTest, AFontThatDoesNotLoadIsNamedWithItsReason) {
    struct Case {
        const char* what;
        bool withPicture;
        std::string description;
        std::string line;  // after "fonttest: ", before " (looked in ...)"
    };
    const std::string source = testing::projectRoot().string() + "/data/fonttest/";
    std::ifstream in(source + "testfont.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string atDepth32 = text.str();
    const std::string depth8 = "depth:\r\n 8\r\n";
    const auto depthLine = atDepth32.find(depth8);
    ASSERT_NE(depthLine, std::string::npos) << "the test font's depth line";
    atDepth32.replace(depthLine, depth8.size(), "depth:\r\n 32\r\n");
    const Case cases[] = {
        {"depth", true, atDepth32,
         "testfont.ini: the description's colour depth is not the screen's, or the description cannot be read"},
        {"picture", false, text.str(), "testfont.bmp: cannot read the font's picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = testing::freshTempDirectory(std::string("fonttest_") + c.what);
        std::filesystem::copy_file(FontTest, dir / "fonttest");
        std::ofstream(dir / "testfont.ini", std::ios::binary) << c.description;
        if (c.withPicture) std::filesystem::copy_file(source + "testfont.bmp", dir / "testfont.bmp");
        const auto run = runCapturingStderr(dir / "fonttest", dir / "shot.png", dir);
        EXPECT_EQ(run.exitCode, 0);
        const std::string file = c.line.substr(0, c.line.find(':'));
        EXPECT_EQ(run.err, "fonttest: " + c.line + " (looked in " +
                               std::filesystem::weakly_canonical(dir / file).string() + ")\n");
        EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "fonttest_nofont.png"), "");
    }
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
