// Every file of the shared PNG suite, one case each: a file whose name starts with "x" is
// damaged and gives null in every form; every other file decodes, in all three forms and
// with every walk, to exactly the colours libpng gives under the decoder's colour rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/png/libpng_reference.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont::testing {
namespace {

constexpr const char* SuiteAbsent = "pngsuite_absent";

std::vector<std::string> suiteFiles() {
    const auto folder = sharedTestData("pngsuite");
    if (!folder) return {SuiteAbsent};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*folder))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back(SuiteAbsent);
    return names;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PngSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuite, DecodesLikeLibpngOrRefuses) {
    if (GetParam() == SuiteAbsent)
        GTEST_SKIP()
            << "the PNG suite is not in ../shared/testdata/pngsuite (or GRIDFONT_TESTDATA)";
    const std::filesystem::path path = *sharedTestData("pngsuite") / GetParam();
    const Bytes file = readFile(path);
    ASSERT_FALSE(file.empty()) << path;

    if (GetParam().front() == 'x') {
        for (PngOutputForm form : AllOutputForms) {
            EXPECT_FALSE(loadBlock(path.string(), form).decoded());
            for (PngWalk walk : {PngWalk::Portable, PngWalk::Reference})
                EXPECT_FALSE(decodeBlock(file, form, walk).decoded());
        }
        return;
    }

    const auto expected = decodeWithLibpng(file);
    ASSERT_TRUE(expected.has_value()) << "libpng refuses a valid suite file";
    for (PngOutputForm form : AllOutputForms) {
        SCOPED_TRACE("form " + std::to_string(static_cast<int>(form)));
        const DecodedBlock loaded = loadBlock(path.string(), form);
        ASSERT_TRUE(loaded.decoded());
        EXPECT_EQ(coloursOf(loaded.bytes(), form, expected->width, expected->height),
                  expected->colours);
    }
    // The other walks, from memory, in every form.
    EXPECT_EQ(decodeColours(file, expected->width, expected->height), expected->colours);
}

INSTANTIATE_TEST_SUITE_P(Files, PngSuite, ::testing::ValuesIn(suiteFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::filesystem::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace gridfont::testing
