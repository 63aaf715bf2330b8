// The probe's hooks: plain calloc/realloc/free with a size table beside them. Blocks given
// before the probe started are unknown to the table and pass through uncounted.
#include "tests/support/allocation_probe.h"

#include <cstdlib>
#include <unordered_map>

#include "runtime/detail/allocation.h"

namespace gridfont::testing {

namespace {

// Three plain function pointers stand in for the runtime's heap calls and share one state, reached
// through a file-level pointer because they get no context argument. The constructor creates that
// state before installing the hooks, and the destructor uninstalls them before deleting it, so the
// hooks find it in place. Allocation and reallocation pass failsNow() first, then keep the size
// table and the live total in step, while the peak only rises.
struct ProbeState {
    std::unordered_map<void*, std::size_t> sizes;
    std::uint64_t live = 0;
    std::uint64_t peak = 0;
    std::uint64_t calls = 0;
    std::uint64_t failed = 0;
    std::uint64_t failEvery = 0;
};

ProbeState* state = nullptr;

// Refused calls count too: with failEvery 3, calls 3, 6 and 9 fail. The zero test must come first,
// since a remainder by zero is undefined.
bool failsNow() {
    ++state->calls;
    if (state->failEvery == 0 || state->calls % state->failEvery != 0) return false;
    ++state->failed;
    return true;
}

void record(void* block, std::size_t bytes) {
    state->sizes[block] = bytes;
    state->live += bytes;
    if (state->live > state->peak) state->peak = state->live;
}

// A block not in the table, null included, changes nothing, so the unsigned live total cannot drop
// below zero.
void forget(void* block) {
    const auto found = state->sizes.find(block);
    if (found == state->sizes.end()) return;
    state->live -= found->second;
    state->sizes.erase(found);
}

void* probeAllocate(std::size_t bytes) {
    if (failsNow()) return nullptr;
    void* block = std::calloc(bytes, 1);
    if (block != nullptr) record(block, bytes);
    return block;
}

void* probeReallocate(void* block, std::size_t bytes) {
    if (failsNow()) return nullptr;
    // Forget first: after a successful realloc the old pointer may not even be looked at.
    const auto found = block != nullptr ? state->sizes.find(block) : state->sizes.end();
    // Read before forget() erases the entry and invalidates the iterator. Growing 100 bytes to 250
    // takes 100 off live and then adds 250, so the peak never counts both sizes.
    const std::size_t oldBytes = found != state->sizes.end() ? found->second : 0;
    const bool known = found != state->sizes.end();
    if (known) forget(block);
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) {
        if (known) record(block, oldBytes);  // unchanged, still held
        return nullptr;
    }
    record(grown, bytes);
    return grown;
}

void probeRelease(void* block) {
    forget(block);
    std::free(block);
}

constexpr detail::AllocationHooks ProbeHooks{&probeAllocate, &probeReallocate, &probeRelease};

}  // namespace

AllocationProbe::AllocationProbe(std::uint64_t failEvery) {
    state = new ProbeState;
    state->failEvery = failEvery;
    detail::setAllocationHooks(&ProbeHooks);
}

AllocationProbe::~AllocationProbe() {
    detail::setAllocationHooks(nullptr);
    delete state;
    state = nullptr;
}

std::uint64_t AllocationProbe::peakBytes() const { return state->peak; }
std::uint64_t AllocationProbe::liveBytes() const { return state->live; }
std::uint64_t AllocationProbe::allocations() const { return state->calls; }
std::uint64_t AllocationProbe::failedAllocations() const { return state->failed; }

}  // namespace gridfont::testing
