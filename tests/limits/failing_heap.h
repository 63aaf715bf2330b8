// Every heap call of a test binary on one counter: the replaced global operator new and
// delete (every form: sized, aligned, nothrow, arrays) and the allocation seam's hooks
// (runtime/detail/allocation.h). While a FailingHeap lives, each allocation call is
// counted, the n-th one fails (operator new throws std::bad_alloc, or gives null for the
// nothrow forms; the seam gives null), and the bytes given are added up until released,
// on any thread, so that a test sees what a step holds whichever way it allocated.
// Only the binary that links failing_heap.cpp has the replaced operators.
#pragma once

#include <cstdint>

namespace gridfont::testing {

class FailingHeap {
public:
    // failAt 0: nothing fails; n: the n-th allocation call from now on fails, only it.
    explicit FailingHeap(std::uint64_t failAt = 0);
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    // Ends the counting of new calls (releases are still subtracted), so that the test's
    // own checks neither count nor fail.
    void stop();

    std::uint64_t calls() const;   // allocation calls counted, the failed one included
    std::uint64_t failed() const;  // 0 or 1
    std::int64_t liveBytes() const;  // given while counted and not yet released
};

}  // namespace gridfont::testing
