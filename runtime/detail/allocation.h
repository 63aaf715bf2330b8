// The heap calls of the runtime, the PNG decoder and the font loader for blocks whose size
// comes from outside data (images, decoder buffers, file bytes, glyph tables). They behave
// as std::calloc, std::realloc and std::free, and every block they give can be released
// with std::free (callers of loadPng and readWholeFile do so). Going through one place
// lets tests count what a load holds at its peak and make the n-th allocation fail.
#pragma once

#include <cstddef>

namespace gridfont::detail {

// bytes zeroed bytes (at least 1), or null.
void* allocateBytes(std::size_t bytes);
// std::realloc: the block grown or shrunk to bytes (new bytes not zeroed), or null with
// the old block untouched.
void* reallocateBytes(void* block, std::size_t bytes);
// std::free; null does nothing.
void releaseBytes(void* block);

// How many of this thread's calls above have given null so far (a request the heap, or a
// test's hooks, refused). A caller whose step failed compares it with the count before
// the step to tell "out of memory" from a refusal of the input.
unsigned long long allocationFailures();

// For a block of 4 MiB or more about to be written whole: its pages made present
// (Linux's MADV_POPULATE_WRITE), one pass of the kernel instead of a fault per page as the
// writes reach them. The kernel holds the process's address-space lock through each call,
// and every other thread's mmap and munmap waits for it, so the block goes in calls of
// chunkBytes (rounded down to whole pages, at least one); SIZE_MAX makes it one call. Only
// a hint: smaller blocks, other systems and a failed call leave the faults to happen as
// usual. The contents are not touched. Returns whether the calls were made.
constexpr std::size_t PrefaultChunkBytes = 2u << 20;
bool prefaultBytes(void* block, std::size_t bytes, std::size_t chunkBytes = PrefaultChunkBytes);

// Test seam: replaces the three calls above for the whole process (null restores the
// plain heap). The hooks must give blocks that std::free can release, and their release
// and reallocate must also accept plain-heap blocks made before they were set.
struct AllocationHooks {
    void* (*allocate)(std::size_t bytes);
    void* (*reallocate)(void* block, std::size_t bytes);
    void (*release)(void* block);
};
void setAllocationHooks(const AllocationHooks* hooks);

}  // namespace gridfont::detail
