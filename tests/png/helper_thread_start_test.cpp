// When the decoder's helper thread cannot start: std::thread throws std::bad_alloc when its
// start record cannot be allocated (every operator new failing, tests/support/failing_new.h)
// and std::system_error when the system refuses a thread (here: a default thread stack no
// address space can hold). Either way the decode runs on the calling thread: the same
// pixels as the reference walk, which never starts a thread, the same refusal of a damaged
// stream, and nothing of the decoder's left allocated; and no helper thread counted, where
// the control case, whose thread starts, counts one a decode. This program replaces the
// global operator new, so it is a program of its own.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include <gridfont/png.h>
#include "png/detail/decode_parallelism.h"
#include "tests/png/png_fixtures.h"
#include "runtime/detail/allocation.h"
#include "tests/support/failing_new.h"

namespace gridfont::testing {
namespace {

// While it lives, a new thread's default stack is larger than any address space, so
// pthread_create fails and std::thread throws std::system_error.
class ThreadsRefused {
public:
    ThreadsRefused() {
        pthread_attr_t huge;
        changed_ = pthread_getattr_default_np(&saved_) == 0 && pthread_attr_init(&huge) == 0 &&
                   pthread_attr_setstacksize(&huge, std::size_t{1} << 60) == 0 &&
                   pthread_setattr_default_np(&huge) == 0;
    }
    ~ThreadsRefused() {
        if (changed_) pthread_setattr_default_np(&saved_);
    }
    ThreadsRefused(const ThreadsRefused&) = delete;
    ThreadsRefused& operator=(const ThreadsRefused&) = delete;
    // Whether a std::thread started now throws std::system_error.
    bool refuses() const {
        try {
            std::thread t([] {});
            t.join();
            return false;
        } catch (const std::system_error&) {
            return true;
        }
    }

private:
    pthread_attr_t saved_{};
    bool changed_ = false;
};

// The decoder's blocks (its allocation seam) given and not yet released while it lives.
// Counted without operator new, which fails in some of these tests (AllocationProbe's
// table allocates through it).
class BlocksHeld {
public:
    BlocksHeld() {
        held = 0;
        detail::setAllocationHooks(&Hooks);
    }
    ~BlocksHeld() { detail::setAllocationHooks(nullptr); }
    BlocksHeld(const BlocksHeld&) = delete;
    BlocksHeld& operator=(const BlocksHeld&) = delete;
    long count() const { return held.load(); }

private:
    static inline std::atomic<long> held{0};
    static void* allocate(std::size_t bytes) {
        void* p = std::calloc(bytes, 1);
        held += p != nullptr ? 1 : 0;
        return p;
    }
    static void* reallocate(void* block, std::size_t bytes) {
        void* p = std::realloc(block, bytes);
        held += block == nullptr && p != nullptr ? 1 : 0;
        return p;
    }
    static void release(void* block) {
        held -= block != nullptr ? 1 : 0;
        std::free(block);
    }
    static constexpr detail::AllocationHooks Hooks{allocate, reallocate, release};
};

enum class Failure { None, NoMemory, NoThread };

struct StartCase {
    std::string name;
    Failure failure;
    bool damaged;  // the image data's deflate stream is cut short
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// 64 x 48 truecolour with alpha, seeded noise (filter None), so the stream is of some size.
Bytes noisePicture(bool damaged) {
    std::mt19937 random(5);
    Bytes scanlines;
    for (int y = 0; y < 48; ++y) {
        scanlines.push_back(0);
        for (int x = 0; x < 64 * 4; ++x) scanlines.push_back(static_cast<std::uint8_t>(random() >> 24));
    }
    Bytes compressed = zlibCompress(scanlines);
    if (damaged) compressed.resize(compressed.size() / 2);  // the chunk's CRC is written for what is left
    return pngFile({headerChunk(64, 48, 8, 6), imageDataChunk(compressed), endChunk()});
}

class HelperThreadStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(HelperThreadStart, DecodesOnTheCallingThreadWhenItCannotStart) {
    const StartCase& c = GetParam();
    const png::ParallelSettings saved = png::parallelSettings();
    // The thread tried for every decode, whatever its size and the machine's load.
    png::setParallelSettings({0, false, 0, false});
    const Bytes file = noisePicture(c.damaged);
    const auto size = static_cast<std::int32_t>(file.size());
    OwnedImage reference(decodePng(file.data(), size, PngOutputForm::HeaderImage, PngWalk::Reference));
    EXPECT_EQ(reference != nullptr, !c.damaged);

    std::unique_ptr<ThreadsRefused> refusal;
    if (c.failure == Failure::NoThread) {
        refusal = std::make_unique<ThreadsRefused>();
        if (!refusal->refuses()) {
            refusal.reset();
            png::setParallelSettings(saved);
            GTEST_SKIP() << "this system starts a thread even with an impossible stack size";
        }
    }
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable}) {
        ImageBuffer* decoded = nullptr;
        std::uint64_t newRefused = 0;
        long held = 0;
        const std::uint64_t threadsBefore = png::parallelCounts().helperThreads;
        {
            const BlocksHeld blocks;
            if (c.failure == Failure::NoMemory) {
                const FailingNew failing;
                decoded = decodePng(file.data(), size, PngOutputForm::HeaderImage, walk);
                newRefused = failing.refused();
            } else {
                decoded = decodePng(file.data(), size, PngOutputForm::HeaderImage, walk);
            }
            held = blocks.count();
        }
        const OwnedImage image(decoded);
        // Only a thread that started is counted: the control case's one per decode.
        EXPECT_EQ(png::parallelCounts().helperThreads - threadsBefore, c.failure == Failure::None ? 1u : 0u);
        if (c.failure == Failure::NoMemory && !c.damaged) {
            EXPECT_GE(newRefused, 1u) << "the decode never asked for its helper thread";
        }
        ASSERT_EQ(image != nullptr, reference != nullptr);
        if (image != nullptr) {
            const std::size_t bytes = layoutBytes(PngOutputForm::HeaderImage, 64, 48);
            EXPECT_EQ(std::memcmp(image.get(), reference.get(), bytes), 0) << "other pixels than the reference walk's";
        }
        // Only the output block, when there is one, is still held.
        EXPECT_EQ(held, image != nullptr ? 1 : 0);
    }
    refusal.reset();
    png::setParallelSettings(saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelperThreadStart,
                         ::testing::Values(StartCase{"ThreadStarts", Failure::None, false},
                                           StartCase{"NoMemoryForTheThread", Failure::NoMemory, false},
                                           StartCase{"NoMemoryForTheThreadDamagedStream", Failure::NoMemory, true},
                                           StartCase{"SystemRefusesTheThread", Failure::NoThread, false},
                                           StartCase{"SystemRefusesTheThreadDamagedStream", Failure::NoThread, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gridfont::testing
