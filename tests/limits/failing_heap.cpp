// The replaced global operators and the seam's hooks behind FailingHeap. Every block of
// operator new carries a small header in front of it (its size and whether it was counted),
// so a release knows what to subtract without a table that would itself allocate; blocks
// of the seam must stay std::free-able, so they are remembered in a fixed table instead.
#include "tests/limits/failing_heap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#include "runtime/detail/allocation.h"

namespace gridfont::testing {

namespace {

// Counts the allocation calls of a whole process and makes a chosen one fail. Both operator new
// and the seam's hooks ask countCall before they allocate, so the two share one numbering, and the
// bytes they hand out are summed in live. Whether a block was counted is recorded with the block
// itself, so its release is subtracted correctly even after counting has stopped. A FailingHeap
// resets these globals and switches counting on, and its destructor switches it off. Because the
// state is shared by all instances, only one may live at a time.
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> callCount{0};
std::atomic<std::uint64_t> failAtCall{0};
std::atomic<std::uint64_t> failedCount{0};
std::atomic<std::int64_t> live{0};

// True when this allocation call is the one that fails.
bool countCall() {
    // Calls made outside a counting period take no number and cannot be the one that fails.
    if (!counting.load(std::memory_order_acquire)) return false;
    const std::uint64_t n = callCount.fetch_add(1) + 1;
    // Numbers start at 1, so a failAtCall of 0 matches no call. The atomic increment gives each
    // thread its own number, so exactly one call can match.
    if (n != failAtCall.load()) return false;
    failedCount.fetch_add(1);
    return true;
}

// operator new's header: the block's size, and whether it was counted.
struct Header {
    std::size_t size;
    std::size_t counted;
};
constexpr std::size_t PlainOffset = alignof(std::max_align_t) > sizeof(Header) ? alignof(std::max_align_t)
                                                                                 : sizeof(Header);

// The offset must be a multiple of the alignment to keep the user's address aligned, and large
// enough for the header. With a 16-byte Header and max_align_t, alignment 0 gives 16 and alignment
// 64 gives 64, the header then filling the last 16 of those bytes.
std::size_t offsetFor(std::size_t alignment) { return alignment > PlainOffset ? alignment : PlainOffset; }

// Returns null for the chosen failure, for a size that would overflow and for real exhaustion
// alike; the caller decides whether that becomes an exception. Alignment 0 stands for the plain
// forms.
void* newBlock(std::size_t size, std::size_t alignment) {
    if (countCall()) return nullptr;
    const bool counted = counting.load(std::memory_order_acquire);
    const std::size_t offset = offsetFor(alignment);
    // Without this check size + offset could wrap round and a tiny block be returned for a huge
    // request.
    if (size > static_cast<std::size_t>(-1) - offset) return nullptr;
    void* raw = nullptr;
    if (alignment <= alignof(std::max_align_t)) raw = std::malloc(size + offset);
    else if (posix_memalign(&raw, alignment, size + offset) != 0) raw = nullptr;
    if (raw == nullptr) return nullptr;
    auto* user = static_cast<unsigned char*>(raw) + offset;
    auto* header = reinterpret_cast<Header*>(user - sizeof(Header));
    header->size = size;
    header->counted = counted ? 1 : 0;
    if (counted) live.fetch_add(static_cast<std::int64_t>(size));
    return user;
}

// The alignment must be the one given to newBlock, since the start of the raw block is worked out
// from it.
void deleteBlock(void* block, std::size_t alignment) {
    if (block == nullptr) return;
    auto* user = static_cast<unsigned char*>(block);
    const auto* header = reinterpret_cast<const Header*>(user - sizeof(Header));
    if (header->counted != 0) live.fetch_sub(static_cast<std::int64_t>(header->size));
    std::free(user - offsetFor(alignment));
}

void* throwingNew(std::size_t size, std::size_t alignment) {
    void* block = newBlock(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

// The seam's blocks: an open-addressing table of fixed size (the tests' fixtures hold
// few blocks at once), linear probing, entries removed by shifting the run back.
constexpr std::size_t Slots = 1u << 16;
struct Slot {
    void* block;
    std::size_t size;
};
// Static storage, so keeping records never calls the allocators being measured.
Slot table[Slots];
std::mutex tableLock;

std::size_t slotOf(const void* block) {
    // The top 16 bits of the 64-bit product are the slot, 0 to 65535, which matches Slots exactly;
    // changing Slots means changing the shift too.
    return (reinterpret_cast<std::uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> 48 & (Slots - 1);
}

void remember(void* block, std::size_t size) {
    // Probing ends only at an empty slot, so the table must never fill up.
    std::lock_guard<std::mutex> hold(tableLock);
    std::size_t i = slotOf(block);
    while (table[i].block != nullptr) i = (i + 1) & (Slots - 1);
    table[i] = Slot{block, size};
    live.fetch_add(static_cast<std::int64_t>(size));
}

// The size remembered for a block, removed from the table; 0 for a block not counted.
std::size_t forget(void* block) {
    std::lock_guard<std::mutex> hold(tableLock);
    std::size_t i = slotOf(block);
    while (table[i].block != nullptr && table[i].block != block) i = (i + 1) & (Slots - 1);
    if (table[i].block == nullptr) return 0;
    const std::size_t size = table[i].size;
    table[i] = Slot{nullptr, 0};
    // Back-shift the rest of the run so that every entry stays reachable from its slot.
    for (std::size_t j = (i + 1) & (Slots - 1); table[j].block != nullptr; j = (j + 1) & (Slots - 1)) {
        const std::size_t home = slotOf(table[j].block);
        // True when the entry's home lies cyclically after the hole i and up to j, so a probe from
        // home never crosses the hole and the entry can stay. With i 5 and j 7, home 6 stays but
        // home 5 moves into slot 5, and slot 7 becomes the new hole. The second form covers runs
        // that wrap past the table's end.
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        table[i] = table[j];
        table[j] = Slot{nullptr, 0};
        i = j;
    }
    live.fetch_sub(static_cast<std::int64_t>(size));
    return size;
}

void* seamAllocate(std::size_t bytes) {
    if (countCall()) return nullptr;
    const bool counted = counting.load(std::memory_order_acquire);
    void* block = std::calloc(bytes, 1);
    if (block != nullptr && counted) remember(block, bytes);
    return block;
}

void* seamReallocate(void* block, std::size_t bytes) {
    // Failing before anything is touched leaves the old block valid and still in the table, as a
    // failed realloc would.
    if (countCall()) return nullptr;
    const bool counted = counting.load(std::memory_order_acquire);
    // Forgotten before realloc, because once the old address is freed another thread may be given
    // it and remember it.
    const std::size_t old = block != nullptr ? forget(block) : 0;
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) {
        if (old != 0) remember(block, old);  // unchanged, still held
        return nullptr;
    }
    // A block counted earlier stays counted when it grows after stop: 100 bytes grown to 400 take
    // live down by 100, then up by 400.
    if (counted || old != 0) remember(grown, bytes);
    return grown;
}

void seamRelease(void* block) {
    // The entry goes before the block is freed, so that a reuse of the address on another thread
    // cannot meet a stale one.
    forget(block);
    std::free(block);
}

constexpr detail::AllocationHooks SeamHooks{&seamAllocate, &seamReallocate, &seamRelease};

}  // namespace

FailingHeap::FailingHeap(std::uint64_t failAt) {
    callCount.store(0);
    failedCount.store(0);
    live.store(0);
    failAtCall.store(failAt);
    detail::setAllocationHooks(&SeamHooks);
    // Switched on last, with release order, so a thread that sees counting as true also sees the
    // counters reset.
    counting.store(true, std::memory_order_release);
}

FailingHeap::~FailingHeap() {
    counting.store(false, std::memory_order_release);
    detail::setAllocationHooks(nullptr);
}

// The hooks stay installed, so seam releases after this still reach forget and are subtracted.
void FailingHeap::stop() { counting.store(false, std::memory_order_release); }
std::uint64_t FailingHeap::calls() const { return callCount.load(); }
std::uint64_t FailingHeap::failed() const { return failedCount.load(); }
std::int64_t FailingHeap::liveBytes() const { return live.load(); }

}  // namespace gridfont::testing

using gridfont::testing::deleteBlock;
using gridfont::testing::newBlock;
using gridfont::testing::throwingNew;

// The plain forms pass alignment 0, and the plain deletes below must pass the same to find the
// start of the block.
void* operator new(std::size_t size) { return throwingNew(size, 0); }
void* operator new[](std::size_t size) { return throwingNew(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return newBlock(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return newBlock(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return throwingNew(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return throwingNew(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return newBlock(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return newBlock(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { deleteBlock(p, 0); }
void operator delete[](void* p) noexcept { deleteBlock(p, 0); }
// The size argument can be ignored, as the header holds the size that was added.
void operator delete(void* p, std::size_t) noexcept { deleteBlock(p, 0); }
void operator delete[](void* p, std::size_t) noexcept { deleteBlock(p, 0); }
void operator delete(void* p, const std::nothrow_t&) noexcept { deleteBlock(p, 0); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { deleteBlock(p, 0); }
void operator delete(void* p, std::align_val_t a) noexcept { deleteBlock(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { deleteBlock(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { deleteBlock(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept {
    deleteBlock(p, static_cast<std::size_t>(a));
}
// The nothrow deletes are what the language calls when a constructor throws after the matching
// nothrow new.
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
    deleteBlock(p, static_cast<std::size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
    deleteBlock(p, static_cast<std::size_t>(a));
}
