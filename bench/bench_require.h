// What a benchmark needs before it can measure anything (a screen, an image it made):
// when it is refused there is nothing to measure, so the program says so and ends.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace gridfont::bench {

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::exit(1);
}

}  // namespace gridfont::bench
