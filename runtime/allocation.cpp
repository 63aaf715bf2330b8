// The heap calls behind detail/allocation.h: the plain heap unless a test set hooks.
#include "runtime/detail/allocation.h"

#include <atomic>
#include <cstdlib>

namespace gridfont::detail {

namespace {

std::atomic<const AllocationHooks*> installedHooks{nullptr};

}  // namespace

void* allocateBytes(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return hooks->allocate(bytes);
    return std::calloc(bytes, 1);
}

void* reallocateBytes(void* block, std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return hooks->reallocate(block, bytes);
    return std::realloc(block, bytes);
}

void releaseBytes(void* block) {
    if (block == nullptr) return;
    if (const AllocationHooks* hooks = installedHooks.load(std::memory_order_acquire))
        return hooks->release(block);
    std::free(block);
}

void setAllocationHooks(const AllocationHooks* hooks) {
    installedHooks.store(hooks, std::memory_order_release);
}

}  // namespace gridfont::detail
