// The benchmark's corpus: every picture kind at 1024x768 and 4096x4096, encoded once at
// start-up (in memory, in parallel) and then only read. Besides the file, each entry keeps
// what the zlib floor needs (the IDAT data joined, and its exact inflated size) and how
// many rows the encoder gave each filter type, so the figures can be read against them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/png_bench_pixels.h"

namespace gridfont::bench {

struct CorpusSize {
    std::int32_t width, height;
};

constexpr std::array<CorpusSize, 2> CorpusSizes = {{{1024, 768}, {4096, 4096}}};

struct CorpusImage {
    std::string name;  // "<kind>_<width>x<height>", e.g. "rgba_adam7_4096x4096"
    PictureKind kind = PictureKind::Rgba;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> idat;            // the IDAT chunks' contents, joined: one zlib stream
    std::size_t inflatedBytes = 0;             // filter bytes plus scanlines, every Adam7 pass
    std::array<std::int64_t, 5> filterRows{};  // None, Sub, Up, Average, Paeth

    bool large() const { return width * static_cast<std::int64_t>(height) > 4'000'000; }
    std::int64_t pixels() const { return width * static_cast<std::int64_t>(height); }
};

// The font sheet's size; it is the corpus's last image.
constexpr CorpusSize FontSheetSize{512, 512};

// Builds the corpus on first call; ends the program with a message if the files it wrote do
// not read back as the pictures they were made from.
const std::vector<CorpusImage>& pngCorpus();

}  // namespace gridfont::bench
