// Watches the heap calls of the runtime, the PNG decoder and the font loader (the seam in
// runtime/detail/allocation.h) while it lives: how many bytes they hold at once at the
// most, and, on request, every n-th allocation failing. The counts are exact whatever the
// build, sanitizers included, since they add up the sizes asked for rather than reading
// the process's memory. One probe at a time, on the test's thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont::testing {

class AllocationProbe {
public:
    // failEvery 0: nothing fails; n: the n-th, 2n-th, ... allocation from now on fails.
    explicit AllocationProbe(std::uint64_t failEvery = 0);
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::uint64_t peakBytes() const;       // the most held at once since the probe started
    std::uint64_t liveBytes() const;       // held now (given while watched, not yet released)
    std::uint64_t allocations() const;     // calls so far, failed ones included
    std::uint64_t failedAllocations() const;
};

}  // namespace gridfont::testing
