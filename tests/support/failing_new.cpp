// The replaced operators behind failing_new.h. Every replaceable form that allocates goes
// through allocate(), so none slips past a FailingNew; the aligned forms are left to the
// library (nothing under test asks for over-aligned blocks).
#include "tests/support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> failing{false};
std::atomic<std::uint64_t> refusedCalls{0};

void* allocate(std::size_t size) {
    if (failing.load(std::memory_order_acquire)) {
        refusedCalls.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

// GCC cannot see that malloc-backed new pairs with free-backed delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace gridfont::testing {

FailingNew::FailingNew() {
    refusedCalls.store(0, std::memory_order_relaxed);
    failing.store(true, std::memory_order_release);
}

FailingNew::~FailingNew() { failing.store(false, std::memory_order_release); }

std::uint64_t FailingNew::refused() const { return refusedCalls.load(std::memory_order_relaxed); }

}  // namespace gridfont::testing
