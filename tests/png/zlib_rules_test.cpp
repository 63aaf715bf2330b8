// The inflation of the fast walks (libdeflate) held to zlib's uncompress: hand-made
// deflate streams that libdeflate alone would take but zlib refuses must be refused by
// every walk, and ordinary streams of every compression level must pass the rule walk.
// Each case is a grey 8-bit image one row high whose scanline the stream would give, with
// a correct Adler-32 of what libdeflate makes of it, so only zlib's extra rules can fail.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "png/detail/zlib_rules.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

// Deflate's bit order: fields from the lowest bit up, Huffman codewords from their top bit.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put(value >> i & 1);
    }
    void codeword(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) put(code >> i & 1);
    }
    void alignToByte() {
        while (used_ != 0) put(0);
    }
    void byte(std::uint8_t b) { bits(b, 8); }
    Bytes finish() {
        alignToByte();
        return bytes_;
    }

private:
    void put(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | bit << used_);
        used_ = (used_ + 1) & 7;
    }
    Bytes bytes_;
    int used_ = 0;
};

// The canonical codewords of a list of code lengths (0: the symbol has none).
std::vector<std::uint32_t> canonicalCodes(const std::vector<int>& lengths) {
    std::vector<int> count(16, 0);
    for (int len : lengths) ++count[static_cast<std::size_t>(len)];
    count[0] = 0;
    std::vector<std::uint32_t> next(16, 0);
    std::uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + static_cast<std::uint32_t>(count[static_cast<std::size_t>(len - 1)])) << 1;
        next[static_cast<std::size_t>(len)] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] != 0) codes[s] = next[static_cast<std::size_t>(lengths[s])]++;
    return codes;
}

struct Code {
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;
    explicit Code(std::vector<int> l) : lengths(std::move(l)), codes(canonicalCodes(lengths)) {}
    void write(BitWriter& out, int symbol) const {
        out.codeword(codes[static_cast<std::size_t>(symbol)], lengths[static_cast<std::size_t>(symbol)]);
    }
};

// The fixed code of block type 1.
Code fixedLiterals() {
    std::vector<int> l(288);
    for (int s = 0; s < 288; ++s) l[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return Code(l);
}

// Literals 0-255 at 9 bits fill half the code space; the rest goes to the symbols given.
std::vector<int> literalLengths(int count, std::vector<std::pair<int, int>> others) {
    std::vector<int> l(static_cast<std::size_t>(count), 0);
    for (int s = 0; s < 256; ++s) l[static_cast<std::size_t>(s)] = 9;
    for (auto [symbol, length] : others) l[static_cast<std::size_t>(symbol)] = length;
    return l;
}

// A code-length code of the sixteen lengths 0-15, four bits each (complete).
const std::vector<int> PlainLengthCode = [] {
    std::vector<int> l(19, 0);
    for (int s = 0; s < 16; ++s) l[static_cast<std::size_t>(s)] = 4;
    return l;
}();

constexpr int CodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block header. lengthSymbols: the code-length symbols written (with the
// extra bits of 16, 17, 18); by default every length of literals then distances.
void dynamicHeader(BitWriter& out, bool last, int literalCount, int distanceCount,
                   const std::vector<int>& codeLengthLengths,
                   const std::vector<std::pair<int, int>>& lengthSymbols) {
    out.bits(last ? 1 : 0, 1);
    out.bits(2, 2);
    out.bits(static_cast<std::uint32_t>(literalCount - 257), 5);
    out.bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
    out.bits(19 - 4, 4);
    for (int s : CodeLengthOrder) out.bits(static_cast<std::uint32_t>(codeLengthLengths[static_cast<std::size_t>(s)]), 3);
    const Code codeLengths(codeLengthLengths);
    for (auto [symbol, extra] : lengthSymbols) {
        codeLengths.write(out, symbol);
        if (symbol == 16) out.bits(static_cast<std::uint32_t>(extra), 2);
        if (symbol == 17) out.bits(static_cast<std::uint32_t>(extra), 3);
        if (symbol == 18) out.bits(static_cast<std::uint32_t>(extra), 7);
    }
}

std::vector<std::pair<int, int>> eachLength(const std::vector<int>& literals, const std::vector<int>& distances) {
    std::vector<std::pair<int, int>> out;
    for (int l : literals) out.push_back({l, 0});
    for (int l : distances) out.push_back({l, 0});
    return out;
}

// A dynamic block with the given codes whose data is the filter byte 0, the byte 42, and
// the body given, then the end of the block.
Bytes dynamicStream(int literalCount, const std::vector<int>& literals, const std::vector<int>& distances,
                    const std::function<void(BitWriter&, const Code&, const Code&)>& body,
                    const std::vector<int>& codeLengthLengths = PlainLengthCode,
                    std::vector<std::pair<int, int>> lengthSymbols = {}) {
    BitWriter out;
    if (lengthSymbols.empty()) lengthSymbols = eachLength(literals, distances);
    dynamicHeader(out, true, literalCount, static_cast<int>(distances.size()), codeLengthLengths, lengthSymbols);
    const Code lit(literals), dist(distances);
    lit.write(out, 0);
    lit.write(out, 42);
    body(out, lit, dist);
    lit.write(out, 256);
    return out.finish();
}

// What libdeflate makes of a raw deflate stream, or nothing when it refuses it.
std::optional<Bytes> libdeflateInflates(const Bytes& deflate) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Bytes out(1 << 20);
    std::size_t produced = 0;
    const auto result = libdeflate_deflate_decompress(d, deflate.data(), deflate.size(), out.data(), out.size(), &produced);
    libdeflate_free_decompressor(d);
    if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
    out.resize(produced);
    return out;
}

// The zlib stream: header, the deflate data, the Adler-32 of the given data.
Bytes zlibStream(const Bytes& deflate, const Bytes& inflated) {
    Bytes stream(deflate.size() + 6);
    stream[0] = 0x78;
    stream[1] = 0x01;
    std::copy(deflate.begin(), deflate.end(), stream.begin() + 2);
    const auto adler = static_cast<std::uint32_t>(adler32(1, inflated.data(), static_cast<uInt>(inflated.size())));
    for (int i = 0; i < 4; ++i) stream[deflate.size() + 2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    return stream;
}

bool zlibAccepts(const Bytes& stream, std::size_t size) {
    Bytes out(size + 16);
    uLongf produced = out.size();
    return uncompress(out.data(), &produced, stream.data(), stream.size()) == Z_OK && produced == size;
}

struct LenientCase {
    std::string name;
    std::function<Bytes()> deflate;
};

void PrintTo(const LenientCase& c, std::ostream* out) { *out << c.name; }

const std::vector<LenientCase> LenientCases = {
    {"TooManyLiteralCodes",  // 288 literal/length lengths; zlib takes at most 286
     [] {
         const auto lit = literalLengths(288, {{256, 2}, {287, 2}});
         return dynamicStream(288, lit, {1}, [](BitWriter&, const Code&, const Code&) {});
     }},
    {"TooManyDistanceCodes",  // 31 distance lengths; zlib takes at most 30
     [] {
         const auto lit = literalLengths(257, {{256, 1}});
         std::vector<int> dist(31, 0);
         dist[0] = 1;
         return dynamicStream(257, lit, dist, [](BitWriter&, const Code&, const Code&) {});
     }},
    {"RepeatPastTheLastLength",  // a code-length repeat running past the distance lengths
     [] {
         const auto lit = literalLengths(257, {{256, 1}});
         // Code-length code: 9 in 1 bit, 1 and 16 in 2.
         std::vector<int> lengthCode(19, 0);
         lengthCode[9] = 1;
         lengthCode[1] = 2;
         lengthCode[16] = 2;
         std::vector<std::pair<int, int>> symbols;
         for (int s = 0; s < 256; ++s) symbols.push_back({9, 0});
         symbols.push_back({1, 0});
         symbols.push_back({16, 0});  // three 1s where one distance length is left
         return dynamicStream(257, lit, {1}, [](BitWriter&, const Code&, const Code&) {}, lengthCode, symbols);
     }},
    {"UnusedDistanceCodeword",  // a one-codeword distance code read through its codeword 1
     [] {
         const auto lit = literalLengths(258, {{256, 2}, {257, 2}});
         return dynamicStream(258, lit, {1}, [](BitWriter& out, const Code& l, const Code&) {
             l.write(out, 257);  // length 3
             out.codeword(1, 1);
         });
     }},
    {"DistanceFromAnEmptyCode",
     [] {
         const auto lit = literalLengths(258, {{256, 2}, {257, 2}});
         return dynamicStream(258, lit, {0}, [](BitWriter& out, const Code& l, const Code&) {
             l.write(out, 257);
             out.codeword(0, 1);
         });
     }},
    {"FixedDistanceCode30",  // after a stored block long enough for any distance
     [] {
         BitWriter out;
         out.bits(0, 1);
         out.bits(0, 2);
         out.alignToByte();
         const std::uint16_t n = 40000;
         out.bits(n, 16);
         out.bits(static_cast<std::uint16_t>(~n), 16);
         for (int i = 0; i < n; ++i) out.byte(i == 0 ? 0 : 7);
         out.bits(1, 1);
         out.bits(1, 2);
         const Code lit = fixedLiterals();
         lit.write(out, 257);
         out.codeword(30, 5);
         out.bits(0, 13);
         lit.write(out, 256);
         return out.finish();
     }},
    {"FixedLengthCode286",
     [] {
         BitWriter out;
         out.bits(1, 1);
         out.bits(1, 2);
         const Code lit = fixedLiterals();
         lit.write(out, 0);
         lit.write(out, 42);
         lit.write(out, 286);
         out.codeword(0, 5);
         lit.write(out, 256);
         return out.finish();
     }},
    {"RepeatBeforeAnyLength",
     [] {
         const auto lit = literalLengths(258, {{256, 2}, {257, 2}});
         std::vector<int> lengthCode(19, 0);
         lengthCode[9] = 1;
         lengthCode[2] = 2;
         lengthCode[1] = 3;
         lengthCode[16] = 3;
         std::vector<std::pair<int, int>> symbols{{16, 0}};
         for (int s = 3; s < 256; ++s) symbols.push_back({9, 0});
         symbols.push_back({2, 0});
         symbols.push_back({2, 0});
         symbols.push_back({1, 0});
         return dynamicStream(258, lit, {1}, [](BitWriter&, const Code&, const Code&) {}, lengthCode, symbols);
     }},
};

class LenientStream : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientStream, IsRefusedByEveryWalkAsZlibRefusesIt) {
    const Bytes deflate = GetParam().deflate();
    const std::optional<Bytes> lenient = libdeflateInflates(deflate);
    const Bytes inflated = lenient.value_or(Bytes{0, 42});
    const Bytes stream = zlibStream(deflate, inflated);
    EXPECT_FALSE(zlibAccepts(stream, inflated.size()));
    EXPECT_FALSE(gridfont::png::followsZlibRules(stream.data(), stream.size()));
    // The image whose one row is what libdeflate makes of the stream.
    ASSERT_GE(inflated.size(), 2u);
    const Bytes file = pngFile({headerChunk(static_cast<std::uint32_t>(inflated.size() - 1), 1, 8, 0),
                                imageDataChunk(stream), endChunk()});
    for (PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference})
        for (PngOutputForm form : AllOutputForms) EXPECT_EQ(decode(file, form, walk), nullptr);
}

// Non-final stored blocks of seeded bytes, the first a filter type (None), to put before
// a block: enough compressed data for the check to run on the decoder's second thread.
Bytes storedPrefix(std::size_t blocks) {
    std::mt19937 random(11);
    Bytes out;
    for (std::size_t b = 0; b < blocks; ++b) {
        out.insert(out.end(), {0x00, 0xFF, 0xFF, 0x00, 0x00});  // not final, stored, 65535 bytes
        for (int i = 0; i < 0xFFFF; ++i) out.push_back(b == 0 && i == 0 ? 0 : static_cast<std::uint8_t>(random()));
    }
    return out;
}

// One row of 8-bit grey holding the whole inflated stream.
Bytes oneRowImage(const Bytes& stream, std::size_t inflatedSize) {
    return pngFile({headerChunk(static_cast<std::uint32_t>(inflatedSize - 1), 1, 8, 0), imageDataChunk(stream),
                    endChunk()});
}

// Restores the helper-thread setting a test changes.
class HelperThreadSetting {
public:
    HelperThreadSetting() : saved_(pngHelperThread()) {}
    ~HelperThreadSetting() { setPngHelperThread(saved_); }

private:
    bool saved_;
};

// After 192 KiB of stored data the check runs beside the inflation (when the setting
// allows it): the stream is refused all the same, with the setting on and off.
TEST_P(LenientStream, IsRefusedAfterMuchDataWithAndWithoutTheHelperThread) {
    const HelperThreadSetting restore;
    const Bytes prefix = storedPrefix(3);
    Bytes deflate = prefix;
    const Bytes lenientBlock = GetParam().deflate();
    deflate.insert(deflate.end(), lenientBlock.begin(), lenientBlock.end());
    const Bytes inflated = libdeflateInflates(deflate).value_or(prefix);
    const Bytes stream = zlibStream(deflate, inflated);
    EXPECT_FALSE(zlibAccepts(stream, inflated.size()));
    const Bytes file = oneRowImage(stream, inflated.size());
    for (bool thread : {true, false}) {
        setPngHelperThread(thread);
        EXPECT_EQ(pngHelperThread(), thread);
        for (PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference})
            for (PngOutputForm form : AllOutputForms)
                EXPECT_EQ(decode(file, form, walk), nullptr) << (thread ? "with" : "without") << " the thread";
    }
}

// The control: the same data ended by a valid final block decodes, the same way with the
// setting on and off, and as the reference walk decodes it.
TEST(LenientStream, ManyStoredBlocksDecodeTheSameWithAndWithoutTheHelperThread) {
    const HelperThreadSetting restore;
    Bytes deflate = storedPrefix(3);
    Bytes data;
    for (std::size_t at = 0; at < deflate.size(); at += 0xFFFF + 5)
        data.insert(data.end(), deflate.begin() + static_cast<std::ptrdiff_t>(at + 5),
                    deflate.begin() + static_cast<std::ptrdiff_t>(at + 5 + 0xFFFF));
    deflate.insert(deflate.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});  // final, stored, empty
    const Bytes file = oneRowImage(zlibStream(deflate, data), data.size());
    const auto reference = decodePngRgba(file.data(), static_cast<std::int32_t>(file.size()), PngWalk::Reference);
    ASSERT_NE(reference.bytes, nullptr);
    for (bool thread : {true, false}) {
        setPngHelperThread(thread);
        const auto fast = decodePngRgba(file.data(), static_cast<std::int32_t>(file.size()), PngWalk::Fast);
        ASSERT_NE(fast.bytes, nullptr) << (thread ? "with" : "without") << " the thread";
        EXPECT_EQ(std::memcmp(fast.bytes.get(), reference.bytes.get(), fast.byteCount()), 0);
    }
}

// The cases libdeflate itself takes, so that the rule walk is what refuses them.
TEST(LenientStream, LibdeflateAloneTakesTheLenientCases) {
    int taken = 0;
    for (const LenientCase& c : LenientCases) taken += libdeflateInflates(c.deflate()).has_value() ? 1 : 0;
    EXPECT_GE(taken, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, LenientStream, ::testing::ValuesIn(LenientCases),
                         [](const auto& info) { return info.param.name; });

// Ordinary streams: zlib at every level and strategy over data of several kinds, and
// the same streams with bytes after their end, pass the rule walk as zlib takes them.
TEST(ZlibRules, OrdinaryStreamsPass) {
    std::mt19937 random(13);
    for (int kind = 0; kind < 4; ++kind) {
        Bytes raw(70000);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const auto r = static_cast<std::uint8_t>(random());
            raw[i] = kind == 0 ? r : kind == 1 ? static_cast<std::uint8_t>(r & 3) : kind == 2 ? static_cast<std::uint8_t>(i / 300) : static_cast<std::uint8_t>(i % 7 == 0 ? r : 0);
        }
        for (int level = 0; level <= 9; ++level) {
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                z_stream z{};
                ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
                Bytes stream(deflateBound(&z, raw.size()) + 8);
                z.next_in = raw.data();
                z.avail_in = static_cast<uInt>(raw.size());
                z.next_out = stream.data();
                z.avail_out = static_cast<uInt>(stream.size());
                ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
                stream.resize(z.total_out);
                deflateEnd(&z);
                EXPECT_TRUE(gridfont::png::followsZlibRules(stream.data(), stream.size()))
                    << "kind " << kind << " level " << level << " strategy " << strategy;
                stream.push_back(0xFF);
                EXPECT_TRUE(gridfont::png::followsZlibRules(stream.data(), stream.size()));
                // Cut short, the stream is refused by the rule walk as by zlib.
                stream.resize(stream.size() / 2);
                EXPECT_FALSE(gridfont::png::followsZlibRules(stream.data(), stream.size()));
            }
        }
    }
}

// libdeflate's own streams (other block splits and codes than zlib's) pass too.
TEST(ZlibRules, LibdeflateStreamsPass) {
    std::mt19937 random(7);
    Bytes raw(50000);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i % 5 == 0 ? random() & 15 : 1);
    for (int level = 0; level <= 12; ++level) {
        libdeflate_compressor* c = libdeflate_alloc_compressor(level);
        Bytes stream(libdeflate_zlib_compress_bound(c, raw.size()));
        stream.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), stream.data(), stream.size()));
        libdeflate_free_compressor(c);
        EXPECT_TRUE(gridfont::png::followsZlibRules(stream.data(), stream.size())) << "level " << level;
        EXPECT_TRUE(zlibAccepts(stream, raw.size()));
    }
}

}  // namespace
}  // namespace gridfont::testing

namespace gridfont::testing {
namespace {

// zlib's raw inflate of a deflate stream into a large block, or nothing when it refuses it.
std::optional<Bytes> zlibInflatesRaw(const Bytes& deflate) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    Bytes out(1 << 17);
    z.next_in = const_cast<std::uint8_t*>(deflate.data());
    z.avail_in = static_cast<uInt>(deflate.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

// Damaged streams, many of them: flipped bits and bytes anywhere in streams of every block
// type. zlib takes a stream exactly when libdeflate takes it and the rule walk passes it,
// and then both give the same bytes.
TEST(ZlibRules, DamagedStreamsGetZlibsOutcome) {
    std::mt19937 random(2024);
    std::vector<Bytes> streams;
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
        Bytes raw(3000);
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i % 11 < 3 ? random() & 7 : i / 100);
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, strategy), Z_OK);
        Bytes stream(deflateBound(&z, raw.size()));
        z.next_in = raw.data();
        z.avail_in = static_cast<uInt>(raw.size());
        z.next_out = stream.data();
        z.avail_out = static_cast<uInt>(stream.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        stream.resize(z.total_out);
        deflateEnd(&z);
        streams.push_back(stream);
    }
    int zlibTook = 0, disagreements = 0;
    for (int round = 0; round < 30000; ++round) {
        Bytes damaged = streams[static_cast<std::size_t>(round) % streams.size()];
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f) {
            // Mostly near the start, where the block headers and code lengths are.
            const std::size_t at = random() % 2 ? random() % 64 : random() % damaged.size();
            if (random() % 2) damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            else damaged[at] = static_cast<std::uint8_t>(random());
        }
        const std::optional<Bytes> strict = zlibInflatesRaw(damaged);
        const std::optional<Bytes> lenient = libdeflateInflates(damaged);
        Bytes wrapped{0x78, 0x01};
        wrapped.insert(wrapped.end(), damaged.begin(), damaged.end());
        const bool ours = lenient.has_value() && gridfont::png::followsZlibRules(wrapped.data(), wrapped.size());
        zlibTook += strict ? 1 : 0;
        if (ours != strict.has_value() || (ours && *lenient != *strict)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(zlibTook, 100);  // some damage leaves a valid stream behind
}

}  // namespace
}  // namespace gridfont::testing
