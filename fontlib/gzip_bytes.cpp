// gzip streams through zlib's inflate (see gzip_bytes.h). The output grows by doubling up
// to the cap, never past it.
#include "fontlib/detail/gzip_bytes.h"

#include <zlib.h>
#if GRIDFONT_FONT_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <limits>

namespace gridfont::detail {

namespace {

// zlib's stream, ended on every way out.
struct Inflater {
    z_stream stream{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&stream, 15 + 16) == Z_OK; }  // 16: gzip wrapper only
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

constexpr std::size_t StepBytes = 64u << 10;

}  // namespace

bool isGzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

namespace {

#if GRIDFONT_FONT_LIBDEFLATE

// The common case in one call: a single member whose trailer's size (the last four bytes,
// the size modulo 2^32) is within the cap. Anything else (several members, a size past the
// cap, a trailer that lies) is left to zlib's stream below, which holds every byte to the
// cap as it comes.
bool gunzipWhole(std::span<const std::uint8_t> in, std::uint64_t limit, ByteBlock& out) {
    if (in.size() < 18) return false;
    const std::uint8_t* tail = in.data() + in.size() - 4;
    const std::uint32_t size = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::uint32_t>(tail[3]) << 24;
    if (size == 0 || size > limit || !out.resize(size)) return false;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (d == nullptr) return false;
    std::size_t inUsed = 0, outUsed = 0;
    const libdeflate_result r =
        libdeflate_gzip_decompress_ex(d, in.data(), in.size(), out.data(), size, &inUsed, &outUsed);
    libdeflate_free_decompressor(d);
    if (r == LIBDEFLATE_SUCCESS && inUsed == in.size() && outUsed == size) return true;
    out.clear();
    return false;
}

#endif

}  // namespace

Gunzip gunzipBytes(std::span<const std::uint8_t> in, std::uint64_t cap, ByteBlock& out) {
    out.clear();
    if (!isGzip(in)) return Gunzip::Damaged;
#if GRIDFONT_FONT_LIBDEFLATE
    if (gunzipWhole(in, cap == 0 ? std::numeric_limits<std::uint32_t>::max() : cap, out)) return Gunzip::Done;
#endif
    Inflater z;
    if (!z.ready) return Gunzip::NoMemory;
    const std::uint64_t limit = cap == 0 ? std::numeric_limits<std::size_t>::max() / 2 : cap;
    const std::uint8_t* next = in.data();
    std::size_t left = in.size();
    std::size_t used = 0;
    // The first guess: four times the input, as text-like font files inflate.
    std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(
        std::max<std::uint64_t>(StepBytes, std::uint64_t{in.size()} * 4), limit + 1));
    if (!out.resize(capacity)) return Gunzip::NoMemory;
    for (;;) {
        if (used == capacity) {
            if (capacity > limit) {  // one byte past the cap came out: refused
                out.clear();
                return Gunzip::TooLarge;
            }
            capacity = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{capacity} * 2, limit + 1));
            if (!out.resize(capacity)) {
                out.clear();
                return Gunzip::NoMemory;
            }
        }
        const auto inChunk = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        const auto outChunk =
            static_cast<uInt>(std::min<std::size_t>(capacity - used, std::numeric_limits<uInt>::max()));
        z.stream.next_in = const_cast<Bytef*>(next);
        z.stream.avail_in = inChunk;
        z.stream.next_out = out.data() + used;
        z.stream.avail_out = outChunk;
        const int status = inflate(&z.stream, Z_NO_FLUSH);
        next += inChunk - z.stream.avail_in;
        left -= inChunk - z.stream.avail_in;
        used += outChunk - z.stream.avail_out;
        if (used > limit) {
            out.clear();
            return Gunzip::TooLarge;
        }
        if (status == Z_STREAM_END) {
            // Another member may follow (concatenated gzip files are one file).
            if (left >= 2 && isGzip({next, left})) {
                if (inflateReset(&z.stream) != Z_OK) break;
                continue;
            }
            if (!out.resize(used)) break;
            return Gunzip::Done;
        }
        if (status == Z_MEM_ERROR) {
            out.clear();
            return Gunzip::NoMemory;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) break;
        if (status == Z_BUF_ERROR && left == 0) break;  // the stream ends early
    }
    out.clear();
    return Gunzip::Damaged;
}

std::size_t gunzipHead(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (!isGzip(in) || out.empty()) return 0;
    Inflater z;
    if (!z.ready) return 0;
    z.stream.next_in = const_cast<Bytef*>(in.data());
    z.stream.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), std::numeric_limits<uInt>::max()));
    z.stream.next_out = out.data();
    z.stream.avail_out = static_cast<uInt>(out.size());
    while (z.stream.avail_out > 0) {
        const int status = inflate(&z.stream, Z_NO_FLUSH);
        if (status != Z_OK) break;
    }
    return out.size() - z.stream.avail_out;
}

}  // namespace gridfont::detail
