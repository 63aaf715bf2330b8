// Counting allocator entry points over glibc's own (the __libc_ names it exports).
#include "bench/png_bench_allocations.h"

#include <atomic>
#include <cstddef>

extern "C" {
// Replaces the program's malloc, calloc and realloc with versions that add one to a shared atomic
// counter before passing the request on; allocationsDuring takes the counter's difference across a
// call.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {
std::atomic<long> allocations{0};
}

extern "C" {
void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

namespace gridfont::bench {

// The counter covers the whole process, so allocations other threads make meanwhile are included.
// A realloc counts as one even if the block stays in place.
long allocationsDuring(const std::function<void()>& call) {
    const long before = allocations.load();
    call();
    return allocations.load() - before;
}

}  // namespace gridfont::bench
