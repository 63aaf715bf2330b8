// hellofont end to end: one pass with Escape held from the start, seventeen passes, and
// the close button changing nothing.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace gridfont {
namespace {

struct HelloCase {
    const char* name;
    const char* keys;
    const char* golden;
};

// Each pass polls Escape once, at 1 ms of virtual time per poll: a press at 0.017 s is
// seen by the seventeenth pass.
const HelloCase HelloCases[] = {
    {"EscapeHeldFromTheStart", "0:+1", "hellofont_1pass.png"},
    {"SeventeenPasses", "0.017:+1", "hellofont_17passes.png"},
    {"CloseButtonChangesNothing", "0.003:close 0.005:+57 0.006:-57 0.017:+1", "hellofont_17passes.png"},
};

void PrintTo(const HelloCase& c, std::ostream* out) { *out << c.name; }

class HelloFont : public ::testing::TestWithParam<HelloCase> {};

TEST_P(HelloFont, ScreenMatchesTheGoldenPicture) {
    const auto dir = testing::freshTempDirectory(std::string("hello_") + GetParam().name);
    const auto shot = dir / "shot.png";
    const int code = testing::runProgram(HELLOFONT_PATH, {{"GRIDFONT_KEYS", GetParam().keys},
                                                          {"GRIDFONT_SHOT", shot.string()}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::compareWithGolden(shot, GetParam().golden), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, HelloFont, ::testing::ValuesIn(HelloCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridfont
