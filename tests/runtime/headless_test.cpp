// The headless backend: its scripts, the virtual clock, keyDown and the three kinds of
// sleep, the close button, screenshots and the timeout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include <gridfont/input.h>
#include <gridfont/program.h>
#include <gridfont/screen.h>
#include "runtime/detail/backend.h"
#include "runtime/detail/headless_script.h"
#include "runtime/detail/png_writer.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// Times are in whole microseconds. The last refused entry has twenty digits and is too large for a
// 64-bit count, so overflow has to be reported rather than wrapped.
TEST(HeadlessScript, ReadsTimesEventsAndShots) {
    EXPECT_EQ(parseVirtualTime("0"), 0);
    EXPECT_EQ(parseVirtualTime("1.5"), 1'500'000);
    EXPECT_EQ(parseVirtualTime(".017"), 17'000);
    EXPECT_EQ(parseVirtualTime("2."), 2'000'000);
    EXPECT_EQ(parseVirtualTime("0.0000019"), 1);  // beyond microseconds is dropped
    for (const char* bad : {"", ".", "-1", "1e3", "1.2.3", "abc", "99999999999999999999"})
        EXPECT_FALSE(parseVirtualTime(bad).has_value()) << bad;

    std::string error;
    // Extra blanks, a tab and unsorted times are all accepted. The result must be +1 and +73 at
    // 0.5 s, then the close at 1 s, then the release at 2 s.
    auto events = parseKeyScript(" 2:-1  0.5:+1\t1:close 0.5:+73 ", error);
    ASSERT_TRUE(events.has_value()) << error;
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ((*events)[0].time, 500'000);  // sorted by time, ties in written order
    EXPECT_EQ((*events)[0].scanCode, 1);
    EXPECT_EQ((*events)[1].scanCode, 73);
    EXPECT_EQ((*events)[2].kind, KeyEvent::Kind::Close);
    EXPECT_EQ((*events)[3].kind, KeyEvent::Kind::Release);

    // Scan codes run from 1 to 127, so 0 and 128 mark both ends of the refused range. The others
    // lack a time, a code or a known action, or have trailing text.
    for (const char* bad : {"1:+0", "1:+128", "1:+", "1:*5", "+5", "1:+5x", "x:+5", "1:open"}) {
        // Without this, the message from the previous entry could still be there when the text is
        // searched.
        error.clear();
        EXPECT_FALSE(parseKeyScript(bad, error).has_value()) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << "the message names the bad entry";
    }
    auto shots = parseShotScript("2:b.png 1:a.png", error);
    ASSERT_TRUE(shots.has_value());
    EXPECT_EQ((*shots)[0].file, "a.png");
    EXPECT_FALSE(parseShotScript("1:", error).has_value());
    EXPECT_FALSE(parseShotScript("a.png", error).has_value());
}

// A headless runtime with the given scripts in the environment.
class HeadlessTest : public ::testing::Test {
protected:
    // The variables must be set before freshRuntime, because the scripts are read during this
    // call: a bad key script already ends the process here. A null argument removes its variable,
    // so a second start in the same test does not inherit the earlier script. GRIDFONT_SHOT is not
    // touched and has to be set by the test itself.
    void start(const char* keys, const char* shots = nullptr, const char* timeout = nullptr) {
        setOrClear("GRIDFONT_KEYS", keys);
        setOrClear("GRIDFONT_SHOTS", shots);
        setOrClear("GRIDFONT_TIMEOUT", timeout);
        testing::freshRuntime();
    }
    // The environment belongs to the whole process, so anything left set would reach the tests
    // that follow.
    void TearDown() override {
        for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "GRIDFONT_SHOT"})
            ::unsetenv(name);
    }
    static void setOrClear(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Adding 0.5 rounds to the nearest millisecond. A time stored as slightly less than 0.070 s
    // would otherwise be cut to 69.
    static std::int64_t nowMs() { return static_cast<std::int64_t>(timerSeconds() * 1000 + 0.5); }
};

TEST_F(HeadlessTest, KeyDownCostsOneMillisecondAndFollowsTheScript) {
    start("0.005:+1 0.010:-1 0.003:+73");
    std::vector<bool> escape, pageUp;
    for (int i = 0; i < 12; ++i) {
        escape.push_back(keyDown(1));
        pageUp.push_back(keyDown(73));
    }
    // Calls alternate, so call k (from 1) sees time k ms.
    EXPECT_EQ(nowMs(), 24);
    // Escape is asked about at 1, 3, 5, 7, 9 and 11 ms and so on. It is down from 5 ms until 10
    // ms, so calls 3 to 5 see it, and a press counts from its own millisecond. Page Up is asked
    // about at 2 and 4 ms, on either side of its press at 3 ms.
    const std::vector<bool> wantEscape = {false, false, true, true, true, false,
                                          false, false, false, false, false, false};
    EXPECT_EQ(escape, wantEscape);
    EXPECT_TRUE(pageUp[1]);
    EXPECT_FALSE(pageUp[0]);
    // Codes outside 1 to 127 must read as not pressed, without an error.
    EXPECT_FALSE(keyDown(0));
    EXPECT_FALSE(keyDown(500));
}

TEST_F(HeadlessTest, SleepsOfEveryKind) {
    // Each row gives the virtual time at which the sleep must return. A 50 ms sleep runs its full
    // length despite a press at 10 ms, while a 200 ms sleep stops at a press at 50 ms. Only -1
    // means a wait for a key; -7 takes no time.
    const struct {
        const char* what;
        const char* keys;
        std::int32_t sleep;
        std::int64_t endsAtMs;
    } cases[] = {
        {"short sleeps ignore keys", "0.010:+57", 50, 50},
        {"long sleeps end at a press", "0.050:+57", 200, 50},
        {"long sleeps run out", "0.300:+57", 200, 200},
        {"a release does not end a sleep", "0.050:-57", 200, 200},
        {"the close button ends a long sleep", "0.070:close", 500, 70},
        {"a wait for a key ends at the press", "1.5:+57", -1, 1500},
        {"a wait for a key ends at the close button", "2:close", -1, 2000},
        {"other negative lengths return at once", "1:+57", -7, 0},
        {"zero returns at once", "1:+57", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting afresh puts the clock back to 0, so endsAtMs can be compared without an offset.
        start(c.keys);
        sleepMs(c.sleep);
        EXPECT_EQ(nowMs(), c.endsAtMs);
    }
}

TEST_F(HeadlessTest, AWaitForAKeyCountsPressesSinceTheLastWait) {
    start("0:+1 0.002:-1 1:+57 1.1:-57 3:+30");
    // The call costs one millisecond, which moves the clock past the press at 0 and explains the
    // time of 1 ms after the wait.
    keyDown(1);  // the press at 0 happened before any wait
    sleepMs(-1);
    EXPECT_EQ(nowMs(), 1);  // at once
    sleepMs(-1);            // the earlier press is used up: waits for the one at 1 s
    EXPECT_EQ(nowMs(), 1000);
    sleepMs(20);   // a plain sleep is not a wait for a key ...
    sleepMs(-1);   // ... so this one still waits for the next press
    EXPECT_EQ(nowMs(), 3000);
    EXPECT_TRUE(keyDown(30));
    // The close button ends waits but holds no key.
    start("0.5:close");
    sleepMs(-1);
    EXPECT_EQ(nowMs(), 500);
    // Each call moves the clock on by a millisecond, so this loop also covers the time after the
    // close event.
    for (std::int32_t scan = 1; scan < 128; ++scan) EXPECT_FALSE(keyDown(scan));
}

TEST_F(HeadlessTest, AWaitThatCanNeverEndStopsTheRun) {
    // The first wait uses up the only press in the script. The second has nothing left to wait for
    // and must end the run instead of hanging. EXPECT_EXIT runs the block in a child process, so
    // neither the exit nor the changed environment affects this one.
    EXPECT_EXIT(
        {
            start("0.1:+57");
            sleepMs(-1);
            sleepMs(-1);
        },
        ::testing::ExitedWithCode(3), "no more presses");
    EXPECT_EXIT(
        {
            start(nullptr, nullptr, "2.5");
            for (;;) sleepMs(10);
        },
        ::testing::ExitedWithCode(3), "GRIDFONT_TIMEOUT \\(2.500 s\\)");
    // Exit code 2 marks a script that cannot be read, while 3 marks a run the backend stopped. The
    // plus sign is escaped because the message is matched as a regular expression.
    EXPECT_EXIT(start("1:+999"), ::testing::ExitedWithCode(2), "GRIDFONT_KEYS: cannot read '1:\\+999'");
}

std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("gridfont_headless_" + name);
}

TEST_F(HeadlessTest, ShotsCaptureTheVisiblePageAtTheirTimesAndWaitForUnlock) {
    const auto early = tempFile("early.png"), locked = tempFile("locked.png");
    // Files from an earlier run would make the exists checks meaningless, above all the one that
    // expects no file yet.
    std::filesystem::remove(early);
    std::filesystem::remove(locked);
    const std::string shots = "0.010:" + early.string() + " 0.030:" + locked.string();
    start(nullptr, shots.c_str());
    ASSERT_TRUE(setScreenMode(19, 8, 2));
    ImageBuffer* block = imageCreate(10, 10, 53, 8);
    putImage(nullptr, 0, 0, block, BlitMode::PSet);
    setPages(1, 0);  // draw on the hidden page from now on
    putImage(nullptr, 20, 0, block, BlitMode::PSet);
    // The clock goes to 15 ms, past the shot at 10 ms but short of the one at 30 ms.
    sleepMs(15);
    ASSERT_TRUE(std::filesystem::exists(early));
    auto picture = testing::readPngWithLibpng(early);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 800);
    EXPECT_EQ(picture->height, 600);
    EXPECT_EQ(picture->rgb, pageAsRgb(0));
    EXPECT_EQ(picture->rgb[5], screenPalette()[53]);
    // Page 1 has the block at columns 20 to 29, so black here shows that the shot was taken from
    // the visible page and not from the work page.
    EXPECT_EQ(picture->rgb[25], 0u);  // page 1 is not on display

    screenLock();
    // The pages swap roles: drawing now goes to page 0, and page 1 is on display.
    setPages(0, 1);
    sleepMs(30);  // passes 0.030 inside the lock: the shot waits for the unlock
    EXPECT_FALSE(std::filesystem::exists(locked));
    putImage(nullptr, 40, 0, block, BlitMode::PSet);  // page 0 is the work page now
    // Copies page 0 onto the visible page 1. This happens after 0.030 s but before the unlock, so
    // finding the block at column 45 shows that the picture was taken at the unlock.
    flipPage();
    screenUnlock();
    ASSERT_TRUE(std::filesystem::exists(locked));
    picture = testing::readPngWithLibpng(locked);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->rgb, pageAsRgb(1));
    EXPECT_EQ(picture->rgb[45], screenPalette()[53]);
    imageDestroy(block);
}

TEST_F(HeadlessTest, TheEndOfTheProgramWritesTheFinalShot) {
    const auto final = tempFile("final.png");
    std::filesystem::remove(final);
    ::setenv("GRIDFONT_SHOT", final.c_str(), 1);
    EXPECT_EXIT(
        {
            start(nullptr);
            if (!setScreenMode(20, 16, 1)) std::exit(1);
            ImageBuffer* block = imageCreate(4, 4, 0xFF8000, 16);
            putImage(nullptr, 1, 1, block, BlitMode::PSet);
            imageDestroy(block);  // endProgram does not return: nothing may be left behind
            endProgram(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto picture = testing::readPngWithLibpng(final);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 1024);
    EXPECT_EQ(picture->rgb[0], 0u);
    // Index 1025 is row 1, column 1 on a page 1024 pixels wide, the top left pixel of the block.
    // The colour makes the same trip through 16 bits as the page did, since 565 drops the low
    // bits.
    EXPECT_EQ(picture->rgb[1025], rgbFrom565(rgbTo565(0xFF8000)));
}

// A run the backend stops writes the final shot too: the page on display at that moment.
TEST_F(HeadlessTest, AStoppedRunWritesTheFinalShot) {
    const auto final = tempFile("stopped.png");
    // The default limit case expects 60.200 s, which is 60 s after the last scripted event at 0.2
    // s.
    const struct {
        const char* what;
        const char* keys;
        const char* timeout;
        bool waitsForKeys;  // else it sleeps in a loop
        const char* message;
    } cases[] = {
        {"a wait for a key the script never presses", "0.1:+57", nullptr, true, "no more presses"},
        {"the default limit", "0.1:+57 0.2:-57", nullptr, false, "stopped at 60.200 s of virtual time"},
        {"GRIDFONT_TIMEOUT", nullptr, "3", false, "GRIDFONT_TIMEOUT \\(3.000 s\\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so a picture left by the previous case would hide a
        // missing one.
        std::filesystem::remove(final);
        ::setenv("GRIDFONT_SHOT", final.c_str(), 1);
        EXPECT_EXIT(
            {
                start(c.keys, nullptr, c.timeout);
                if (!setScreenMode(19, 8, 1)) std::exit(1);
                floodFill(0, 0, 53);
                if (c.waitsForKeys)
                    for (;;) sleepMs(-1);
                for (;;) sleepMs(10);
            },
            ::testing::ExitedWithCode(3), c.message);
        ::unsetenv("GRIDFONT_SHOT");
        const auto picture = testing::readPngWithLibpng(final);
        ASSERT_TRUE(picture.has_value());
        // The palette of the child process is gone, so this process opens the same mode to learn
        // which colour entry 53 has by default. GRIDFONT_SHOT is cleared beforehand, which keeps
        // this runtime from being started with a final shot of its own.
        start(nullptr);
        ASSERT_TRUE(setScreenMode(19, 8, 1));
        EXPECT_EQ(picture->rgb[0], screenPalette()[53]);
    }
}

}  // namespace
}  // namespace gridfont
