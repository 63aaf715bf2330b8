// The decoder's two choices for sharing the machine (png/detail/decode_parallelism.h):
// when the zlib-rules check gets a thread of its own (enough image data, and a spare CPU
// for every decode in flight when the settings ask for one), and when a large block's
// pages are made present before it is written (read back with mincore: which pages of a
// fresh mapping the kernel holds), each prefaulted block counted.
#include "png/detail/decode_parallelism.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace gridfont::testing {
namespace {

// Restores the process-wide settings a test changes.
class SettingsRestored {
public:
    SettingsRestored() : saved_(png::parallelSettings()) {}
    ~SettingsRestored() { png::setParallelSettings(saved_); }

private:
    png::ParallelSettings saved_;
};

int processCpus() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Decodes counted in flight beside the test's own call, as other threads' decodes would be.
std::vector<std::unique_ptr<png::DecodeInFlight>> decodesBeside(int count) {
    std::vector<std::unique_ptr<png::DecodeInFlight>> guards;
    for (int i = 0; i < count; ++i) guards.push_back(std::make_unique<png::DecodeInFlight>());
    return guards;
}

TEST(DecodesInFlight, AreCountedWhileTheyLive) {
    const int before = png::decodesInFlight();
    {
        const auto beside = decodesBeside(3);
        EXPECT_EQ(png::decodesInFlight(), before + 3);
    }
    EXPECT_EQ(png::decodesInFlight(), before);
}

TEST(DecoderSettings, StartAsMeasured) {
    const png::ParallelSettings s = png::parallelSettings();
    EXPECT_EQ(s.helperFromBytes, png::MeasuredSettings.helperFromBytes);
    EXPECT_EQ(s.helperNeedsSpareCpu, png::MeasuredSettings.helperNeedsSpareCpu);
    EXPECT_EQ(s.prefaultChunkBytes, png::MeasuredSettings.prefaultChunkBytes);
    EXPECT_EQ(s.prefaultOnlyAlone, png::MeasuredSettings.prefaultOnlyAlone);
    // The font sheet a font loads (about 39 KiB of image data) never gets the thread.
    EXPECT_GT(s.helperFromBytes, 40u * 1024);
}

struct HelperCase {
    std::string name;
    png::ParallelSettings settings;
    std::size_t imageData;
    bool cpuForEach;  // as many decodes in flight as half the CPUs (else one per CPU)
    bool thread;      // expected, on a process with at least two CPUs
};
void PrintTo(const HelperCase& c, std::ostream* out) { *out << c.name; }

class HelperThreadChoice : public ::testing::TestWithParam<HelperCase> {};

TEST_P(HelperThreadChoice, FollowsSizeAndSpareCpus) {
    const HelperCase& c = GetParam();
    const int cpus = processCpus();
    if (cpus < 2) GTEST_SKIP() << "the process runs on one CPU, where no decode has a CPU to spare";
    const SettingsRestored restore;
    png::setParallelSettings(c.settings);
    // The decode asking is one of those in flight.
    const png::DecodeInFlight self;
    const auto beside = decodesBeside((c.cpuForEach ? cpus / 2 : cpus) - 1);
    EXPECT_EQ(png::helperThreadFor(c.imageData), c.thread);
}

constexpr std::size_t From = 96 * 1024;
constexpr png::ParallelSettings NeedsSpare{From, true, 0, false};
constexpr png::ParallelSettings AnyLoad{From, false, 0, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperThreadChoice,
    ::testing::Values(HelperCase{"BelowTheSize", NeedsSpare, From - 1, true, false},
                      HelperCase{"AtTheSizeWithCpusToSpare", NeedsSpare, From, true, true},
                      HelperCase{"AtTheSizeWithEveryCpuDecoding", NeedsSpare, From, false, false},
                      HelperCase{"EveryCpuDecodingWhenLoadDoesNotCount", AnyLoad, From, false, true},
                      HelperCase{"BelowTheSizeWhenLoadDoesNotCount", AnyLoad, From - 1, false, false},
                      HelperCase{"Never", png::SerialSettings, SIZE_MAX - 1, true, false}),
    [](const auto& info) { return info.param.name; });

// A fresh anonymous mapping: no page present until something writes it.
class FreshMapping {
public:
    explicit FreshMapping(std::size_t bytes) : bytes_(bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        block_ = p == MAP_FAILED ? nullptr : p;
    }
    ~FreshMapping() {
        if (block_ != nullptr) munmap(block_, bytes_);
    }
    FreshMapping(const FreshMapping&) = delete;
    FreshMapping& operator=(const FreshMapping&) = delete;
    void* block() const { return block_; }
    // Pages the kernel holds for the mapping, by mincore.
    std::size_t presentPages() const {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> present((bytes_ + page - 1) / page);
        if (mincore(block_, bytes_, present.data()) != 0) return SIZE_MAX;
        std::size_t n = 0;
        for (const unsigned char p : present) n += p & 1;
        return n;
    }
    std::size_t pages() const { return bytes_ / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

private:
    std::size_t bytes_;
    void* block_ = nullptr;
};

// Whether this kernel populates on request (MADV_POPULATE_WRITE, Linux 5.14 and later).
bool kernelPopulates() {
#if defined(MADV_POPULATE_WRITE)
    FreshMapping probe(1 << 16);
    return probe.block() != nullptr && madvise(probe.block(), 1 << 16, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

struct PrefaultCase {
    std::string name;
    png::ParallelSettings settings;
    std::size_t blockBytes;
    int decodesBeside;  // other decodes in flight
    bool present;       // every page present afterwards, else none
};
void PrintTo(const PrefaultCase& c, std::ostream* out) { *out << c.name; }

class LargeBlockPrefault : public ::testing::TestWithParam<PrefaultCase> {};

TEST_P(LargeBlockPrefault, MakesPagesPresentOnlyWhereTheSettingsSay) {
    const PrefaultCase& c = GetParam();
    if (!kernelPopulates()) GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE: nothing is prefaulted anywhere";
    const SettingsRestored restore;
    png::setParallelSettings(c.settings);
    const FreshMapping mapping(c.blockBytes);
    ASSERT_NE(mapping.block(), nullptr);
    ASSERT_EQ(mapping.presentPages(), 0u);
    const png::DecodeInFlight self;
    const auto beside = decodesBeside(c.decodesBeside);
    const std::uint64_t before = png::parallelCounts().prefaultedBlocks;
    png::prefaultLarge(mapping.block(), c.blockBytes);
    EXPECT_EQ(mapping.presentPages(), c.present ? mapping.pages() : 0u);
    EXPECT_EQ(png::parallelCounts().prefaultedBlocks - before, c.present ? 1u : 0u);
}

constexpr std::size_t MiB = 1u << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeBlockPrefault,
    ::testing::Values(
        // 2 MiB chunks over a block that is not a whole number of them.
        PrefaultCase{"AloneInChunks", png::MeasuredSettings, 9 * MiB + 4096 * 3, 0, true},
        PrefaultCase{"NotWhileAnotherDecodeRuns", png::MeasuredSettings, 8 * MiB, 1, false},
        PrefaultCase{"NotBelowFourMiB", png::MeasuredSettings, 4 * MiB - 4096, 0, false},
        PrefaultCase{"OneCallWhateverRuns", png::EarlierSettings, 8 * MiB, 3, true},
        PrefaultCase{"NeverWhenSerial", png::SerialSettings, 8 * MiB, 0, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gridfont::testing
