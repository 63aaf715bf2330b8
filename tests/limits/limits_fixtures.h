// What the limit tests share: limits set for one test and put back after it, a fresh
// headless screen in a temporary working directory, small BMP and PNG pictures and files
// written there, and a copy of the screen to tell whether a load changed it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gridfont/limits.h>

namespace gridfont::testing {

using Bytes = std::vector<std::uint8_t>;

// Sets limits for its lifetime; the defaults come back after.
class ScopedLimits {
public:
    explicit ScopedLimits(const ResourceLimits& limits) { setResourceLimits(limits); }
    ~ScopedLimits() { setResourceLimits(DefaultResourceLimits); }
    ScopedLimits(const ScopedLimits&) = delete;
    ScopedLimits& operator=(const ScopedLimits&) = delete;
};

// A bottom-up BMP of width x height pixels: 24-bit (bitCount 24) or 8-bit with a 256-entry
// palette (bitCount 8), pixels in a pattern that tells rows and columns apart.
Bytes bmpFile(std::int32_t width, std::int32_t height, std::uint16_t bitCount);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);

// A description of the grid format: the nine settings, then one rectangle per entry.
struct Rect {
    std::int32_t x1, y1, x2, y2;
};
std::string descriptionText(const std::string& picture, const std::string& format,
                            std::int32_t depth, std::int32_t count, const std::vector<Rect>& rects);

// The screen's pixels and palette, to compare before and after a load.
struct ScreenCopy {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palette;
    bool operator==(const ScreenCopy&) const = default;
};
ScreenCopy copyScreen();

// A fresh headless runtime and font library, working in an empty temporary directory that
// the test leaves again at the end.
class InTempDirectory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir_;

private:
    std::filesystem::path home_;
};

}  // namespace gridfont::testing
