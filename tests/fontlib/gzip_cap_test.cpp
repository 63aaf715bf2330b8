// gunzipBytes held to its cap: a small gzip stream that inflates far past it (a gzip bomb)
// stops with TooLarge having held no more than the cap, and streams under the cap, of one
// member or several, come out whole.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "fontlib/detail/gzip_bytes.h"
#include "tests/support/allocation_probe.h"

namespace {

using namespace gridfont::detail;

// `size` bytes of `fill` as one gzip member, made with zlib's deflate.
std::vector<std::uint8_t> gzipOf(std::uint64_t size, std::uint8_t fill) {
    z_stream z{};
    // Window bits 15 + 16 ask zlib for its largest window and a gzip header and trailer instead of
    // the zlib ones.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // The input is this one 1 MiB block fed again and again, so an 80 MiB stream is made without
    // holding 80 MiB.
    const std::vector<std::uint8_t> chunk(1u << 20, fill);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(1u << 16);
    std::uint64_t left = size;
    int status = Z_OK;
    do {
        const std::uint64_t now = left < chunk.size() ? left : chunk.size();
        left -= now;
        z.next_in = const_cast<Bytef*>(chunk.data());
        z.avail_in = static_cast<uInt>(now);
        // Z_FINISH goes with the last block only. A size of 0 still makes one pass, with no input,
        // and gives a valid empty member.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may have more to give, so it is called again until it
        // leaves room; only then may next_in move to a new block.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&z, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (left > 0);
    EXPECT_EQ(status, Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

TEST(GzipCap, ABombStopsAtTheCapHoldingNoMoreThanIt) {
    constexpr std::uint64_t Cap = 64u << 20;
    // 80 MiB of zeros, 16 MiB past the cap, shrink to well under 1 MiB.
    const std::vector<std::uint8_t> bomb = gzipOf(80u << 20, 0);
    ASSERT_LT(bomb.size(), 1u << 20) << "the bomb is small";
    ByteBlock out;
    // Set up after the bomb is built, right before the one call it is to measure.
    gridfont::testing::AllocationProbe probe;
    EXPECT_EQ(gunzipBytes(bomb, Cap, out), Gunzip::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_LE(probe.peakBytes(), Cap + 1) << "never more than one byte past the cap";
}

TEST(GzipCap, StreamsUnderTheCapComeOutWhole) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> members;  // sizes of concatenated members
        std::uint64_t cap;
        Gunzip result;
    };
    // The cap is for the whole stream: 600000 fits in 1048576, but two such members make 1200000
    // and are refused. Exactly 1048576 bytes still pass.
    for (const Case& c : {Case{"one member under the cap", {300000}, 1u << 20, Gunzip::Done},
                          Case{"exactly the cap", {1u << 20}, 1u << 20, Gunzip::Done},
                          Case{"one byte past the cap", {(1u << 20) + 1}, 1u << 20, Gunzip::TooLarge},
                          Case{"two members", {1000, 70000}, 1u << 20, Gunzip::Done},
                          Case{"two members past the cap together", {600000, 600000}, 1u << 20, Gunzip::TooLarge}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> stream;
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            // Members are filled with 0x41, 0x42 and so on, so a byte of the output tells which
            // member it came from.
            const std::vector<std::uint8_t> member = gzipOf(c.members[i], static_cast<std::uint8_t>(0x41 + i));
            stream.insert(stream.end(), member.begin(), member.end());
            total += c.members[i];
        }
        ByteBlock out;
        ASSERT_EQ(gunzipBytes(stream, c.cap, out), c.result);
        if (c.result != Gunzip::Done) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), total);
        EXPECT_EQ(out.data()[0], 0x41);
        // With two members the last byte must be 0x42; a reader that stopped after the first
        // member would already fail on the size.
        EXPECT_EQ(out.data()[total - 1], 0x41 + c.members.size() - 1);
    }
}

}  // namespace
