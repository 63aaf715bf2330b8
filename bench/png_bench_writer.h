// Encodes a synthesised picture as a PNG file in memory with libpng, the way an ordinary
// program would save it: zlib level 6 and libpng's own filter choice (adaptive across all
// five filter types for truecolour and grey, None for palette images).
#pragma once

#include <cstdint>
#include <vector>

#include "bench/png_bench_pixels.h"

namespace gridfont::bench {

std::vector<std::uint8_t> encodePng(PictureKind kind, const PictureSamples& samples);

}  // namespace gridfont::bench
