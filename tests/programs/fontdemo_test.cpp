// fontdemo end to end, headless. Each pass takes 26 ms of virtual time (two key polls in
// the lock, the 23 ms pause, the Escape poll), and a pass's frame is on display during
// the next pass, so a shot at 26 n + 1 ms (inside pass n + 1's lock, taken at its unlock)
// shows the frame of pass n.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "programs/fontdemo/showcase_pass.h"
#include "runtime/detail/png_writer.h"
#include "tests/support/captured_run.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

const std::filesystem::path FontDemo = FONTDEMO_PATH;
const std::filesystem::path Showcase = testing::projectRoot() / "data" / "showcase";

std::string shotTime(std::int32_t pass) { return std::to_string((26 * pass + 1) / 1000.0); }

// A copy of the showcase's folders that a test may change; the program starts in demo/.
std::filesystem::path copyShowcase(const std::string& name, bool withBackground) {
    const auto root = testing::freshTempDirectory("fontdemo_" + name);
    std::filesystem::copy(Showcase / "Fonts", root / "Fonts");
    std::filesystem::create_directories(root / "demo");
    if (withBackground) std::filesystem::copy(Showcase / "demo" / "demobgr2.png", root / "demo");
    return root;
}

struct Shot {
    std::int32_t pass;
    std::string file;
};

int runDemo(const std::filesystem::path& startDir, const std::string& keys, const std::vector<Shot>& shots,
            const std::filesystem::path& shotDir) {
    std::string list;
    for (const Shot& s : shots) list += shotTime(s.pass) + ":" + (shotDir / s.file).string() + " ";
    return testing::runProgram(FontDemo, {{"GRIDFONT_KEYS", keys}, {"GRIDFONT_SHOTS", list}}, startDir);
}

// A run like runDemo with what it printed on stderr kept.
testing::CapturedRun runDemoCapturing(const std::filesystem::path& startDir, const std::string& keys,
                                      const std::vector<Shot>& shots, const std::filesystem::path& shotDir) {
    std::string list;
    for (const Shot& s : shots) list += shotTime(s.pass) + ":" + (shotDir / s.file).string() + " ";
    testing::Launch launch;
    launch.program = FontDemo;
    launch.environment = testing::headlessEnvironment({{"GRIDFONT_KEYS", keys}, {"GRIDFONT_SHOTS", list}});
    launch.workingDirectory = startDir;
    return testing::runCaptured(launch);
}

// The line fontdemo prints for a file it could not read from `startDir`.
std::string unreadLine(const std::filesystem::path& startDir, const std::string& shown, const std::string& reason) {
    return "fontdemo: " + shown + ": " + reason + " (looked in " +
           std::filesystem::weakly_canonical(startDir / shown).string() + ")\n";
}

TEST(FontDemo, FramesMatchTheGoldenPictures) {
    const auto dir = testing::freshTempDirectory("fontdemo_frames");
    // The first pass (scroll at x 635); the 300th, where the scroll has wrapped (x 640).
    EXPECT_EQ(runDemo(Showcase / "demo", "7.9:+1", {{1, "first.png"}, {300, "wrapped.png"}}, dir), 0);
    EXPECT_EQ(testing::compareWithGolden(dir / "first.png", "fontdemo_first.png"), "");
    EXPECT_EQ(testing::compareWithGolden(dir / "wrapped.png", "fontdemo_wrapped.png"), "");
    // Page Down held from the start: 0 after pass 39.
    EXPECT_EQ(runDemo(Showcase / "demo", "0:+81 1.1:+1", {{40, "alpha0.png"}}, dir), 0);
    EXPECT_EQ(testing::compareWithGolden(dir / "alpha0.png", "fontdemo_alpha0.png"), "");
}

// The frame a pass should show for a given scroll and translucency, drawn here with the
// showcase's own pass, fonts and background.
class ExpectedFrames {
public:
    ExpectedFrames() {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        EXPECT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
        background_ = loadPng((Showcase / "demo" / "demobgr2.png").string(), PngOutputForm::CompactImage);
        const auto home = std::filesystem::current_path();
        std::filesystem::current_path(Showcase / "Fonts");
        showcase::loadFonts(fonts_);
        std::filesystem::current_path(home);
    }
    ~ExpectedFrames() { imageDestroy(background_); }

    std::vector<std::uint32_t> frame(std::int32_t scroll, std::int32_t alpha) {
        showcase::drawPass(background_, fonts_, scroll, alpha);
        return pageAsRgb(0);
    }

private:
    ImageBuffer* background_ = nullptr;
    showcase::Fonts fonts_;
};

// Page Down and Page Up step the translucency by 5 per pass: 195 ... 15, 10, then 0 (5
// is 5 or less); from 0, Page Up gives 5 and 10.
TEST(FontDemo, PageKeysStepTheTranslucencyShownInTheFrame) {
    const auto dir = testing::freshTempDirectory("fontdemo_steps");
    // Page Down from the start, released and Page Up pressed during pass 41's pause.
    const std::vector<std::pair<Shot, std::int32_t>> expected = {
        {{1, "p1.png"}, 195},  {{2, "p2.png"}, 190},  {{37, "p37.png"}, 15}, {{38, "p38.png"}, 10},
        {{39, "p39.png"}, 0},  {{40, "p40.png"}, 0},  {{42, "p42.png"}, 5},  {{43, "p43.png"}, 10},
    };
    std::vector<Shot> shots;
    for (const auto& [shot, alpha] : expected) shots.push_back(shot);
    ASSERT_EQ(runDemo(Showcase / "demo", "0:+81 1.050:-81 1.060:+73 1.2:+1", shots, dir), 0);
    ExpectedFrames frames;
    for (const auto& [shot, alpha] : expected) {
        SCOPED_TRACE(shot.file);
        const auto picture = testing::readPngWithLibpng(dir / shot.file);
        ASSERT_TRUE(picture.has_value());
        const std::int32_t scroll = 5 * shot.pass % 1500;
        EXPECT_TRUE(picture->rgb == frames.frame(scroll, alpha)) << "expected translucency " << alpha;
    }
}

TEST(FontDemo, WithoutTheBackgroundTheTextsPileUp) {
    const auto root = copyShowcase("nobg", false);
    const auto dir = testing::freshTempDirectory("fontdemo_nobg_shots");
    const auto run = runDemoCapturing(root / "demo", "0.5:+1", {{9, "pile.png"}}, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, unreadLine(root / "demo", "demobgr2.png", "cannot read it"));
    EXPECT_EQ(testing::compareWithGolden(dir / "pile.png", "fontdemo_nobackground.png"), "");
}

TEST(FontDemo, AFontDescribedAtDepth24IsMissing) {
    const auto root = copyShowcase("depth24", true);
    // The title font's colour depth line: " 32" becomes " 24".
    const auto fontB = root / "Fonts" / "fontB.ini";
    std::ifstream in(fontB, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string description = text.str();
    const auto at = description.find("# Font colour depth:\r\n 32\r\n");
    ASSERT_NE(at, std::string::npos);
    description.replace(at, std::string("# Font colour depth:\r\n 32").size(), "# Font colour depth:\r\n 24");
    std::ofstream(fontB, std::ios::binary | std::ios::trunc) << description;
    const auto dir = testing::freshTempDirectory("fontdemo_depth24_shots");
    const auto run = runDemoCapturing(root / "demo", "0.5:+1", {{1, "depth24.png"}}, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, unreadLine(root / "demo", "../Fonts/fontB.ini",
                                  std::string(describeFontStatus(FontStatus::DepthMismatch))));
    EXPECT_EQ(testing::compareWithGolden(dir / "depth24.png", "fontdemo_depth24.png"), "");
}

// Every file that is missing gets its line, in the order the program reads them: a
// missing description by its own name, a missing picture by the picture's; a showcase
// with every file gives none.
TEST(FontDemo, NamesEveryFileItCouldNotRead) {
    const auto root = copyShowcase("missing", true);
    const auto dir = testing::freshTempDirectory("fontdemo_missing_shots");
    auto run = runDemoCapturing(root / "demo", "0.1:+1", {}, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    std::filesystem::remove(root / "Fonts" / "font7.png");
    std::filesystem::remove(root / "Fonts" / "font2.ini");
    run = runDemoCapturing(root / "demo", "0.1:+1", {}, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, unreadLine(root / "demo", "../Fonts/font7.png", "cannot read the font's picture") +
                           unreadLine(root / "demo", "../Fonts/font2.ini", "cannot read it"));
    // Without the Fonts folder the fonts are looked for in the start-up folder.
    std::filesystem::remove_all(root / "Fonts");
    run = runDemoCapturing(root / "demo", "0.1:+1", {}, dir);
    EXPECT_EQ(run.exitCode, 0);
    std::string expected;
    for (const char* font : {"font7.ini", "fontB.ini", "font4.ini", "font2.ini"})
        expected += unreadLine(root / "demo", font, "cannot read it");
    EXPECT_EQ(run.err, expected);
}

// Without a key script the run ends by itself 60 s of virtual time in, with exit code 3,
// and the final screenshot shows the frame on display then: pass 2308 starts at 59.982 s
// (26 ms a pass) and its pause runs into the limit, with pass 2307's frame on display.
TEST(FontDemo, WithoutAKeyScriptItEndsAfterTheDefaultTime) {
    const auto dir = testing::freshTempDirectory("fontdemo_idle");
    testing::Launch launch;
    launch.program = FontDemo;
    launch.environment = {{"GRIDFONT_VIDEO", "headless"}, {"GRIDFONT_SHOT", (dir / "last.png").string()}};
    launch.workingDirectory = Showcase / "demo";
    const auto run = testing::runCaptured(launch);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("gridfont: headless run stopped at 60.000 s of virtual time"), std::string::npos)
        << run.err;
    const auto picture = testing::readPngWithLibpng(dir / "last.png");
    ASSERT_TRUE(picture.has_value()) << "GRIDFONT_SHOT is written when the run is stopped";
    ExpectedFrames frames;
    EXPECT_TRUE(picture->rgb == frames.frame(5 * 2307 % 1500, 200));
}

TEST(FontDemo, OnlyEscapeEndsIt) {
    const auto dir = testing::freshTempDirectory("fontdemo_keys");
    EXPECT_EQ(runDemo(Showcase / "demo", "0.1:close 0.2:+57 0.3:+1", {}, dir), 0);
    // The close button alone does not end it: the run is still going at the timeout.
    EXPECT_EQ(testing::runProgram(FontDemo, {{"GRIDFONT_KEYS", "0.1:close"}, {"GRIDFONT_TIMEOUT", "1"}},
                                  Showcase / "demo"),
              3);
}

}  // namespace
}  // namespace gridfont
