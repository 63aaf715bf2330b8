// The start-up check: the blits being timed must give, bit for bit, what the reference
// kernels give over the very data the benchmarks blit. Timing a wrong kernel proves nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/blit_scene.h"

namespace gridfont::bench {

struct ExactnessResult {
    bool exact = true;
    std::string firstMismatch;  // empty when exact
    int cases = 0;
    std::int64_t pixelsCompared = 0;
};

// Runs putSources for every mode, content and extent (Blend at several alphas, two passes
// each so the second lands on already blitted pixels) and compares the work page with the
// reference kernels applied to a copy. Leaves the backdrop on the work page.
ExactnessResult checkAgainstReference();

// What putSources should make of `page` (PageWidth pixels a row), by the reference kernels.
void referenceSources(std::vector<std::uint32_t>& page, Extent extent, const SourceSet& sources,
                      BlitMode mode, std::int32_t alpha);

}  // namespace gridfont::bench
