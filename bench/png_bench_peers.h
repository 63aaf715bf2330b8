// The peers our PNG decoder is timed against, each decoding a corpus file from memory to
// 8-bit RGBA, plus the floor: zlib inflating the same IDAT stream and nothing else.
//
// Each decoder allocates its own output per call, as ours does, so allocation and first
// touch of the pixels cost every side alike. A peer that fails on a corpus file ends the
// program: that is a broken harness, not a figure.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/png_bench_corpus.h"

namespace gridfont::bench {

// R, G, B, A bytes, rows top-down without padding, in the block its decoder handed out.
struct RgbaPixels {
    std::unique_ptr<std::uint8_t, void (*)(void*)> bytes{nullptr, std::free};
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "libpng 1.6.39, libspng 0.7.3, zlib 1.2.13": the versions linked in, for the record.
std::string peerVersions();

// Classic libpng API: expand, strip_16, gray_to_rgb, add_alpha and interlace handling, no
// gamma work, then png_read_end so the trailing chunks are read and checked as well.
RgbaPixels decodeWithLibpng(const CorpusImage& image);

// spng_decode_image to SPNG_FMT_RGBA8 with SPNG_DECODE_TRNS, CRC and Adler-32 checks on.
RgbaPixels decodeWithSpng(const CorpusImage& image);

// stbi_load_from_memory asking for 4 channels (stb_image does not check CRCs).
RgbaPixels decodeWithStb(const CorpusImage& image);

// zlib's uncompress of image.idat into out, which holds image.inflatedBytes.
void inflateImageData(const CorpusImage& image, std::uint8_t* out);

}  // namespace gridfont::bench
