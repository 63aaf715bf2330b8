// The settings of detail/decode_parallelism.h, the count of decodes in flight, the two
// choices made from them, and the count of those choices.
#include "png/detail/decode_parallelism.h"

#include <atomic>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "runtime/detail/allocation.h"

namespace gridfont::png {

namespace {

// Each field on its own: a decode reads them without a lock, and one that sees a mix of
// two settings while png_bench switches makes a choice either setting allows.
std::atomic<std::size_t> helperFromBytes{MeasuredSettings.helperFromBytes};
std::atomic<bool> helperNeedsSpareCpu{MeasuredSettings.helperNeedsSpareCpu};
std::atomic<std::size_t> prefaultChunkBytes{MeasuredSettings.prefaultChunkBytes};
std::atomic<bool> prefaultOnlyAlone{MeasuredSettings.prefaultOnlyAlone};

std::atomic<int> inFlight{0};
std::atomic<std::uint64_t> helperThreads{0};
std::atomic<std::uint64_t> prefaultedBlocks{0};

// The CPUs this process may run on now (its affinity mask), at least 1.
int processCpus() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n > 4096 ? 4096 : n);
}

}  // namespace

ParallelSettings parallelSettings() {
    return {helperFromBytes.load(std::memory_order_relaxed), helperNeedsSpareCpu.load(std::memory_order_relaxed),
            prefaultChunkBytes.load(std::memory_order_relaxed), prefaultOnlyAlone.load(std::memory_order_relaxed)};
}

void setParallelSettings(const ParallelSettings& settings) {
    helperFromBytes.store(settings.helperFromBytes, std::memory_order_relaxed);
    helperNeedsSpareCpu.store(settings.helperNeedsSpareCpu, std::memory_order_relaxed);
    prefaultChunkBytes.store(settings.prefaultChunkBytes, std::memory_order_relaxed);
    prefaultOnlyAlone.store(settings.prefaultOnlyAlone, std::memory_order_relaxed);
}

int decodesInFlight() { return inFlight.load(std::memory_order_relaxed); }

DecodeInFlight::DecodeInFlight() { inFlight.fetch_add(1, std::memory_order_relaxed); }
DecodeInFlight::~DecodeInFlight() { inFlight.fetch_sub(1, std::memory_order_relaxed); }

bool helperThreadFor(std::size_t imageDataBytes) {
    if (imageDataBytes < helperFromBytes.load(std::memory_order_relaxed)) return false;
    return !helperNeedsSpareCpu.load(std::memory_order_relaxed) ||
           2 * static_cast<long>(decodesInFlight()) <= processCpus();
}

void prefaultLarge(void* block, std::size_t bytes) {
    const std::size_t chunk = prefaultChunkBytes.load(std::memory_order_relaxed);
    if (chunk == 0 || (prefaultOnlyAlone.load(std::memory_order_relaxed) && decodesInFlight() > 1)) return;
    if (detail::prefaultBytes(block, bytes, chunk)) prefaultedBlocks.fetch_add(1, std::memory_order_relaxed);
}

ParallelCounts parallelCounts() {
    return {helperThreads.load(std::memory_order_relaxed), prefaultedBlocks.load(std::memory_order_relaxed)};
}

void countHelperThread() { helperThreads.fetch_add(1, std::memory_order_relaxed); }

}  // namespace gridfont::png
