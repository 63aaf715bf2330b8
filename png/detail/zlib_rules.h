// The refusals zlib's inflate makes that libdeflate does not. libdeflate inflates more
// leniently than zlib: it takes up to 288 literal/length and 32 distance codes in a
// block's header, lets a code-length repeat run past the last length, accepts an
// incomplete code-length code, reads both codewords of a one-codeword code as its
// symbol, decodes the unused symbols 286, 287 (lengths) and 30, 31 (distances), and
// takes a block whose code has no end-of-block symbol until it runs out. zlib refuses all
// of these. So that a decode with libdeflate gives exactly what zlib's uncompress gives,
// a stream libdeflate accepted is walked once more here, symbol by symbol, without
// writing any output, and refused when it holds any of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gridfont::png {

// True when the zlib stream (2-byte header, deflate blocks, Adler-32) breaks none of the
// rules above up to its final block's end. Bytes after that end are not looked at, as
// zlib does not. Meant for streams libdeflate accepted: it checks only what zlib refuses
// beyond libdeflate (the header, stored-block lengths, distances reaching back before
// the start, over-full codes and the checksum are libdeflate's to refuse), but any stream
// it cannot walk to the end is refused too.
bool followsZlibRules(const std::uint8_t* stream, std::size_t size);

}  // namespace gridfont::png
