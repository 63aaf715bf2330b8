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
