// How decodes share the machine, measured after the timed benchmarks, under three settings
// of the decoder (png/detail/decode_parallelism.h): its own ("now"), the settings before
// them ("earlier": the helper thread from 32 KiB of image data, whole blocks prefaulted in
// one call whatever else runs) and neither ("serial": no helper thread, no prefault).
//   - One decode at a time: wall time, the calling thread's CPU time and the process's
//     (the helper thread's included), now against earlier.
//   - The helper thread's gain on one decode by image-data size, the measurement behind
//     its threshold.
//   - As many decodes in flight as the process has CPUs, a std::thread each decoding the
//     same image over and over: decodes per second, now against serial.
// Each comparison measures its reference twice, to show what the machine's noise alone
// makes of the same settings; a difference within that (or 3 %) is no slowdown.
#pragma once

#include <vector>

#include "bench/png_bench_corpus.h"
#include "bench/target_tally.h"

namespace gridfont::bench {

// Runs the three measurements over the corpus and prints them; the targets (one decode
// no slower than earlier, the all-cores rate no lower than serial, for every image) go
// into tally.
void measureParallelDecodes(const std::vector<CorpusImage>& corpus, TargetTally& tally);

}  // namespace gridfont::bench
