// How one decode shares the machine: whether the zlib-rules check gets a thread of its
// own, and whether the pages of its large blocks are made present before they are written.
// inflate.cpp asks helperThreadFor before inflating; the inflation block and the output
// block go through prefaultLarge; decodeBlock counts itself in flight (DecodeInFlight), so
// that both choices see how many decodes the process runs at the moment.
//
// Why the settings are what they are (measured on a 15-CPU machine; png_bench prints
// the figures again on every run):
// - Starting and joining the helper thread costs 0.1-0.4 ms of CPU, and the thread runs
//   0.1 ms or more after it is asked for. A decode alone gained no wall time from it up
//   to 56 KiB of image data (the 512x512 font sheet, 39 KiB: from -12 % to +8 % from run
//   to run, none in the middle, for 25-45 % more CPU; a 176x176 photo, 39 KiB: -34 % to
//   +2 %), 3-13 % at 70-75 KiB, and 10-24 % from 90 KiB on: so the thread starts from
//   96 KiB.
// - With every CPU of the process decoding, the helper's work only competes with the
//   other decodes: one decode per CPU ran 10-26 % fewer 1024x768 decodes a second with
//   the helper on, and half as many font sheets. So it starts only while each decode in
//   flight could have two CPUs (the process's affinity mask counts them).
// - Prefaulting saves a 4096x4096 decode alone about 40 ms of 280 (the helper thread
//   zeroes the inflation block's pages while libdeflate starts). But the kernel holds the
//   address-space lock through MADV_POPULATE_WRITE, and every other thread's mmap and
//   munmap waits for it: with one decode per CPU, prefaulting whole blocks cut the
//   4096x4096 rates by 40-50 %, and in 2 MiB chunks still by 10-20 %. So a block is
//   prefaulted only while its decode is the only one in flight, in 2 MiB chunks (as fast
//   alone as one call, and another thread of the program waits at most one chunk).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont::png {

struct ParallelSettings {
    std::size_t helperFromBytes;     // image data from which the check may get a thread; SIZE_MAX: never
    bool helperNeedsSpareCpu;        // and only while 2 x the decodes in flight <= the process's CPUs
    std::size_t prefaultChunkBytes;  // 0: no prefault; SIZE_MAX: a block in one call
    bool prefaultOnlyAlone;          // and only while this is the one decode in flight
};

// The decoder's settings, from the measurements above.
constexpr ParallelSettings MeasuredSettings{96 * 1024, true, 2u << 20, true};
// The settings before them (the thread from 32 KiB, whole blocks prefaulted in one call
// whatever else runs), and none of either: what png_bench compares them with.
constexpr ParallelSettings EarlierSettings{32 * 1024, false, SIZE_MAX, false};
constexpr ParallelSettings SerialSettings{SIZE_MAX, false, 0, false};

// Process-wide; MeasuredSettings until set (png_bench's comparisons set the others).
ParallelSettings parallelSettings();
void setParallelSettings(const ParallelSettings& settings);

// The decodes of the process running now.
int decodesInFlight();

// One decode counted in flight while it lives.
class DecodeInFlight {
public:
    DecodeInFlight();
    ~DecodeInFlight();
    DecodeInFlight(const DecodeInFlight&) = delete;
    DecodeInFlight& operator=(const DecodeInFlight&) = delete;
};

// Whether the check of this much image data may run on a thread of its own (the public
// setPngHelperThread is asked separately).
bool helperThreadFor(std::size_t imageDataBytes);

// The block's pages made present as the settings say (detail::prefaultBytes: blocks of
// 4 MiB and more only).
void prefaultLarge(void* block, std::size_t bytes);

// What the decodes of the process chose so far: helper threads started (inflate.cpp
// counts each one it starts) and blocks prefaulted. png_bench shows them beside its times,
// so that two settings' figures can be read as the same work or not.
struct ParallelCounts {
    std::uint64_t helperThreads = 0;
    std::uint64_t prefaultedBlocks = 0;
};
ParallelCounts parallelCounts();
void countHelperThread();

}  // namespace gridfont::png
