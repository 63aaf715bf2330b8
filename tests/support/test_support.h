// Shared test helpers: a fresh headless runtime per test, and PNG files read back with
// libpng (a reference decoder, used in tests only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gridfont::testing {

// Resets the runtime's state and installs a headless backend with no scripts.
void freshRuntime();

// The project's root (tests run from it) and the shared conformance data beside it:
// GRIDFONT_TESTDATA, else ../shared/testdata from the root. Empty when absent.
std::filesystem::path projectRoot();
std::optional<std::filesystem::path> sharedTestData(const std::string& sub);

struct RgbPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
};
std::optional<RgbPicture> readPngWithLibpng(const std::filesystem::path& file);

}  // namespace gridfont::testing

namespace gridfont::testing {

// Runs a program headless with extra environment variables (GRIDFONT_VIDEO=headless and a
// GRIDFONT_TIMEOUT are always set) in a working directory; its exit code, or -1.
int runProgram(const std::filesystem::path& program,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::filesystem::path& workingDirectory = std::filesystem::current_path());

// A fresh empty directory under the system's temporary folder.
std::filesystem::path freshTempDirectory(const std::string& name);

// Compares a screenshot with a committed golden picture pixel for pixel; an empty string
// when they match, else a sentence saying where they differ. With GRIDFONT_UPDATE_GOLDENS=1
// the screenshot replaces the golden picture instead (and the comparison still fails).
std::string compareWithGolden(const std::filesystem::path& shot, const std::string& goldenName);

}  // namespace gridfont::testing
