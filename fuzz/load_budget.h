// What loading a description would cost, read ahead from its bytes with the library's
// own reader in the order loadFont reads them, so that the fuzzer can keep each run
// within bounds without changing the library:
//   * which picture file it would open: only names inside the workspace are let through
//     (a fuzzed name could be /dev/stdin, which would block, or any file on the machine);
//   * how many bytes its glyph images would take: imageCreate allows up to 1 GiB per
//     image, and a few such rectangles would exhaust the fuzzer's memory limit or make
//     every run slow.
// The count is an upper bound: it assumes the load reaches the glyph loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gridfont::fuzz {

struct LoadPlan {
    std::int32_t depth = 0;          // the colour depth setting
    std::int32_t firstCode = 0;
    std::string picture;
    bool opensPicture = false;       // the format word makes the load open `picture`
    std::uint64_t glyphBytes = 0;    // the image blocks the glyph loop would allocate
};

LoadPlan planLoad(std::string_view description);

// Well under the fuzzer's -rss_limit_mb, and small enough that filling it stays fast.
constexpr std::uint64_t GlyphBudgetBytes = 64ull << 20;

// A plan the fuzzer can load: its picture (if any) lies in the workspace, and its glyph
// images fit the budget.
bool withinLimits(const LoadPlan& plan);

}  // namespace gridfont::fuzz
