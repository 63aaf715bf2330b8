// The runtime's demonstration screen end to end: its frame after one virtual second, and
// Escape ending it with exit code 0.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace gridfont {
namespace {

TEST(RuntimeDemo, ScreenMatchesTheGoldenPicture) {
    const auto dir = testing::freshTempDirectory("runtime_demo");
    const auto shot = dir / "shot.png";
    const int code = testing::runProgram(RUNTIME_DEMO_PATH, {{"GRIDFONT_KEYS", "1:+1"},
                                                             {"GRIDFONT_SHOT", shot.string()}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::compareWithGolden(shot, "runtime_demo.png"), "");
}

TEST(RuntimeDemo, ARunThatIsNeverEndedTimesOut) {
    EXPECT_EQ(testing::runProgram(RUNTIME_DEMO_PATH, {{"GRIDFONT_TIMEOUT", "0.5"}}), 3);
}

}  // namespace
}  // namespace gridfont
