// The most memory one decode of each corpus image holds at once, per scanline walk, counted
// through the decoder's allocation seam (tests/support/allocation_probe.h): every block the
// decoder allocates (chunk list, gathered IDAT data, inflated data, row buffers, output).
// zlib's own inflate state (about 40 KiB) is not in it. Printed beside the sizes it is held
// to: the file, the block the data is inflated into and the output, which a decode holds
// at most together (the gathered IDAT data is released before the output is made).
#pragma once

#include <vector>

#include "bench/png_bench_corpus.h"

namespace gridfont::bench {

void printPeakMemory(const std::vector<CorpusImage>& corpus);

}  // namespace gridfont::bench
