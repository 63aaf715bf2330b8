// The start-up check that every timed decoder does the same work: each one's RGBA8 output
// must equal libspng's byte for byte on every corpus image before anything is timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/png_bench_corpus.h"
#include "bench/png_bench_peers.h"

namespace gridfont::bench {

struct NamedDecoder {
    const char* name;
    RgbaPixels (*decode)(const CorpusImage&);
};

struct Agreement {
    bool agree = true;
    std::string mismatches;  // one line per decoder and image that differ
    std::int64_t pixelsCompared = 0;
};

Agreement checkAgreement(const std::vector<CorpusImage>& corpus,
                         const std::vector<NamedDecoder>& decoders);

}  // namespace gridfont::bench
