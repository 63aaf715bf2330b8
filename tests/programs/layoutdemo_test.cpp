// layoutdemo end to end: its screen pixel for pixel, from any folder, and its end at a key.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace gridfont {
namespace {

const std::filesystem::path LayoutDemo = LAYOUTDEMO_PATH;

TEST(LayoutDemo, DrawsItsSixPanelsAsCommitted) {
    const auto dir = testing::freshTempDirectory("layoutdemo");
    // Started from another folder: the fonts beside the program are still found.
    EXPECT_EQ(testing::runProgram(LayoutDemo, {{"GRIDFONT_KEYS", "0.5:+1"}, {"GRIDFONT_SHOT", (dir / "shot.png").string()}},
                                  dir),
              0);
    EXPECT_EQ(testing::compareWithGolden(dir / "shot.png", "layoutdemo.png"), "");
    // Without a key it waits.
    EXPECT_EQ(testing::runProgram(LayoutDemo, {{"GRIDFONT_KEYS", "0:-1"}}, dir), 3);
}

}  // namespace
}  // namespace gridfont
