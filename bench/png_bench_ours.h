// Our side of the PNG benchmark: decodePng from memory into a compact-header image, and
// the same result turned into RGBA bytes so it can be compared with the peers' output.
#pragma once

#include <gridfont/image.h>
#include "bench/png_bench_corpus.h"
#include "bench/png_bench_peers.h"

namespace gridfont::bench {

// Null when the decoder refuses the file; the caller owns the block (imageDestroy).
ImageBuffer* decodeWithGridfont(const CorpusImage& image);

// Our 0xAARRGGBB pixels as R, G, B, A bytes; no bytes when the decode failed or the block
// is not 32 bits per pixel.
RgbaPixels gridfontAsRgba(const CorpusImage& image);

}  // namespace gridfont::bench
