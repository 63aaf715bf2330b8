// gzip-compressed font files (most PCF and PSF files that systems ship end in .gz),
// undone through zlib before the format is told and the file is read. The inflated size
// is held to a cap as the bytes come out, so a small file that inflates without end (a
// gzip bomb) stops at the cap having held no more than it.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/detail/file_bytes.h"

namespace gridfont::detail {

// True when the bytes start with gzip's magic number (1F 8B).
bool isGzip(std::span<const std::uint8_t> bytes);

enum class Gunzip {
    Done,       // every member inflated into `out`
    TooLarge,   // the inflated bytes pass the cap (out cleared)
    Damaged,    // not a gzip stream zlib reads, or it ends early (out cleared)
    NoMemory,   // memory ran out (out cleared)
};

// Inflates the whole gzip stream (every member) into `out`, at most `cap` bytes (0: none).
Gunzip gunzipBytes(std::span<const std::uint8_t> in, std::uint64_t cap, ByteBlock& out);

// At most out.size() inflated bytes from the stream's start, for telling the format; the
// count written (0 when the stream does not start as gzip).
std::size_t gunzipHead(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace gridfont::detail
