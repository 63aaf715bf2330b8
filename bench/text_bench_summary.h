// The text benchmark's summary, from the medians of one run. Its targets: drawText within
// 15 % of the raw blits of the same glyphs, drawText and drawLayout at least twice as fast
// as the FreeType + pixman peer of their mode (only with the font file, which the peers
// need), and the 24x32 copies no slower than pixman's SRC. A target whose benchmarks did
// not run counts as missed. Ends with the missed targets by name and "targets met: N of M".
#pragma once

#include "bench/median_reporter.h"

namespace gridfont::bench {

void printTextSummary(const MedianReporter& reporter);

}  // namespace gridfont::bench
