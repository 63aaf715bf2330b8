// The heap calls behind detail/allocation.h: the plain heap unless a test set hooks, and
// the count of the calls that gave null.
#include "runtime/detail/allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gridfont::detail {

namespace {

// Sends each allocation, resize and release to the installed hook table, or to the C heap while
// the pointer is null, and tallies null results through counted. The table is looked up anew on
// each call and no block records where it came from, so a block must be released under the same
// hooks that gave it.
std::atomic<const AllocationHooks*> installedHooks{nullptr};

// Per thread: a decode on one thread must not read another's failures as its own.
thread_local unsigned long long failures = 0;

void* counted(void* block) {
    if (block == nullptr) ++failures;
    return block;
}

}  // namespace

void* allocateBytes(std::size_t bytes) {
    // calloc may return null for zero bytes, which counted would record as a failure.
    if (bytes == 0) bytes = 1;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return counted(hooks->allocate(bytes));
    return counted(std::calloc(bytes, 1));
}

void* reallocateBytes(void* block, std::size_t bytes) {
    // realloc to size zero may free the block, so one byte is asked for instead.
    if (bytes == 0) bytes = 1;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return counted(hooks->reallocate(block, bytes));
    return counted(std::realloc(block, bytes));
}

unsigned long long allocationFailures() { return failures; }

void releaseBytes(void* block) {
    if (block == nullptr) return;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return hooks->release(block);
    std::free(block);
}

bool prefaultBytes(void* block, std::size_t bytes, std::size_t chunkBytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t Page = 4096;
    constexpr std::size_t Large = 4u << 20;
    if (block == nullptr || bytes < Large) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Rounds inwards to whole pages, leaving neighbouring memory alone: start 5000 with 4194304
    // bytes gives 8192 to 4198400.
    const std::uintptr_t first = (start + Page - 1) & ~(Page - 1), last = (start + bytes) & ~(Page - 1);
    // At least one page, so the loop advances and at stays aligned for madvise: 10000 becomes
    // 8192.
    const std::uintptr_t chunk = chunkBytes < Page ? Page : chunkBytes & ~(Page - 1);
    for (std::uintptr_t at = first; at < last;) {
        const std::uintptr_t length = last - at < chunk ? last - at : chunk;
        if (madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return false;
        at += length;
    }
    return true;
#else
    (void)block, (void)bytes, (void)chunkBytes;
    return false;
#endif
}

// The table is not copied, so it must outlive its installation.
void setAllocationHooks(const AllocationHooks* hooks) {
    installedHooks.store(hooks, std::memory_order_release);
}

}  // namespace gridfont::detail
