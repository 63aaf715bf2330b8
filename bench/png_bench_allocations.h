// Heap allocations per decode. The program's malloc, calloc and realloc count each call
// (and hand it to the C library's own), so one decode of each corpus image by each
// decoder can be counted at start-up, whatever allocates inside it (zlib, libdeflate).
#pragma once

#include <functional>

namespace gridfont::bench {

// How many allocations the call made.
long allocationsDuring(const std::function<void()>& call);

}  // namespace gridfont::bench
