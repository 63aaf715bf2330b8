// A symbol-by-symbol walk over a zlib stream that applies the refusals of zlib's inflate
// which libdeflate does not make (see zlib_rules.h). It decodes every Huffman symbol and
// extra-bit field, so it knows where each block ends, but writes no output: literals and
// copies are only stepped over.
//
// Codes are looked up in a table indexed by the next eleven input bits (the codeword
// reversed, as deflate packs codewords from the top bit down into a stream read from the
// bottom bit up); a longer codeword's first eleven bits lead to a second table of sixteen
// entries indexed by its last four.
#include "png/detail/zlib_rules.h"

#include <array>
#include <cstring>

namespace gridfont::png {

namespace {

constexpr int TableBits = 11;
constexpr int MaxCodeBits = 15;

// Extra bits after each length symbol 257-285 and distance symbol 0-29.
constexpr std::array<std::uint8_t, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> DistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block header lists the code-length code's lengths.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// Which of zlib's rules for incomplete codes applies.
enum class CodeKind { CodeLengths, LiteralsLengths, Distances };

// Table entry: bits 0-3 codeword length (0: see bit 4), bit 4 a longer codeword starts
// here, bits 8 and up the symbol (or, with bit 4, the second table's number). 0 is a
// codeword the code does not have.
constexpr std::uint32_t LongCodeword = 16;
constexpr int SecondBits = MaxCodeBits - TableBits;

struct HuffmanCode {
    std::array<std::uint32_t, 1 << TableBits> table{};
    std::array<std::uint16_t, MaxCodeBits + 1> counts{};
    std::array<std::uint16_t, 288> symbols{};  // by codeword length, then symbol
    // The second tables, 1 << SecondBits entries each; at most one per long codeword.
    std::array<std::uint32_t, 288 << SecondBits> second{};
    // For literal/length and distance codes, the same lookup as the walk needs it (see
    // WalkStep): bits to step over, extra bits included, and what follows.
    std::array<std::uint32_t, 1 << TableBits> walk{};
};

// A walk table entry: bits 0-4 the bits a symbol takes with its extra bits, then flags.
// The walk needs no symbol values: a literal or copy is only stepped over.
enum WalkStep : std::uint32_t {
    WalkCopy = 32,      // a length: a distance follows
    WalkEnd = 64,       // the end-of-block symbol
    WalkRefused = 128,  // a codeword the code does not have, or a symbol zlib has no use for
    WalkLong = 256,     // a codeword longer than the table: decode it by symbol
};

std::uint32_t reversed(std::uint32_t code, int bits) {
    std::uint32_t out = 0;
    for (int i = 0; i < bits; ++i, code >>= 1) out = out << 1 | (code & 1);
    return out;
}

void fillWalkTable(HuffmanCode& code, CodeKind kind);
void chainLiterals(HuffmanCode& code);

// Builds the code from its lengths; false where zlib refuses the lengths: an over-full
// code, or an incomplete one other than a single codeword of length 1 (literal/length
// and distance codes) or no codeword at all (distance codes; a literal/length code has
// at least its end-of-block symbol by the time it is built). zlib takes an incomplete
// code-length code in no case.
bool buildCode(HuffmanCode& code, const std::uint8_t* lengths, int count, CodeKind kind) {
    code.counts.fill(0);
    for (int s = 0; s < count; ++s) ++code.counts[lengths[s]];
    int longest = 0;
    for (int len = 1; len <= MaxCodeBits; ++len)
        if (code.counts[len] != 0) longest = len;
    std::int32_t left = 1;
    for (int len = 1; len <= MaxCodeBits; ++len) {
        left = left * 2 - code.counts[len];
        if (left < 0) return false;
    }
    if (left > 0) {
        if (kind == CodeKind::CodeLengths) return false;
        if (longest > 1) return false;
        if (longest == 0 && kind != CodeKind::Distances) return false;
    }
    std::array<std::uint16_t, MaxCodeBits + 2> offsets{};
    for (int len = 1; len <= MaxCodeBits; ++len)
        offsets[len + 1] = static_cast<std::uint16_t>(offsets[len] + code.counts[len]);
    for (int s = 0; s < count; ++s)
        if (lengths[s] != 0) code.symbols[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);

    code.table.fill(0);
    std::uint32_t next = 0;  // canonical codeword of the next symbol in length order
    std::uint32_t secondTables = 0;
    int index = 0;
    for (int len = 1; len <= MaxCodeBits; ++len) {
        for (int k = 0; k < code.counts[len]; ++k, ++next, ++index) {
            const std::uint32_t symbol = code.symbols[static_cast<std::size_t>(index)];
            const std::uint32_t bits = reversed(next, len);
            if (len <= TableBits) {
                const std::uint32_t entry = symbol << 8 | static_cast<std::uint32_t>(len);
                for (std::uint32_t slot = bits; slot < code.table.size(); slot += 1u << len) code.table[slot] = entry;
                continue;
            }
            std::uint32_t& first = code.table[bits & ((1u << TableBits) - 1)];
            if (first == 0) {  // the first codeword with these eleven bits: a new second table
                first = LongCodeword | secondTables << 8;
                std::fill_n(code.second.begin() + (secondTables << SecondBits), 1 << SecondBits, 0u);
                ++secondTables;
            }
            std::uint32_t* second = code.second.data() + ((first >> 8) << SecondBits);
            const std::uint32_t entry = symbol << 8 | static_cast<std::uint32_t>(len);
            for (std::uint32_t slot = bits >> TableBits; slot < (1u << SecondBits); slot += 1u << (len - TableBits))
                second[slot] = entry;
        }
        next <<= 1;
    }
    if (kind != CodeKind::CodeLengths) fillWalkTable(code, kind);
    return true;
}

// Runs of literals are only stepped over, so where the table's eleven bits hold a literal
// and then whole codewords of further literals, one entry steps over all of them. A
// literal's step is its codeword length (no flags); the bits past the first codeword are
// the low bits of the index shifted down, and the entry there is the next codeword's only
// if that codeword fits in the bits left.
void chainLiterals(HuffmanCode& code) {
    const std::array<std::uint32_t, 1 << TableBits> single = code.walk;
    for (std::size_t i = 0; i < single.size(); ++i) {
        std::uint32_t step = single[i];
        if (step >= 32 || step == 0) continue;
        for (;;) {
            const std::uint32_t next = single[i >> step];
            if (next >= 32 || next == 0 || step + next > TableBits) break;
            step += next;
        }
        code.walk[i] = step;
    }
}

void fillWalkTable(HuffmanCode& code, CodeKind kind) {
    for (std::size_t i = 0; i < code.table.size(); ++i) {
        const std::uint32_t entry = code.table[i];
        std::uint32_t step = WalkRefused;
        if ((entry & 15) != 0) {
            const std::uint32_t symbol = entry >> 8, bits = entry & 15;
            if (kind == CodeKind::Distances) {
                if (symbol < DistanceExtra.size()) step = bits + DistanceExtra[symbol];
            } else if (symbol < 256) {
                step = bits;
            } else if (symbol == 256) {
                step = WalkEnd | bits;
            } else if (symbol - 257 < LengthExtra.size()) {
                step = WalkCopy | (bits + LengthExtra[symbol - 257]);
            }
        } else if ((entry & LongCodeword) != 0) {
            step = WalkLong;
        }
        code.walk[i] = step;
    }
    if (kind == CodeKind::LiteralsLengths) chainLiterals(code);
}

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : start_(data), next_(data), end_(data + size) {}

    // At least 56 bits in the buffer. Past the end it feeds zero bytes, counted: zlib
    // would stop there, so a walk that uses any of them is refused (see overran).
    void refill() {
        if (end_ - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next_, 8);  // little-endian, as deflate's bit order needs
            buffer_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            if (next_ < end_) buffer_ |= static_cast<std::uint64_t>(*next_++) << count_;
            else ++padding_;
            count_ += 8;
        }
    }
    std::uint32_t peek(int bits) const { return static_cast<std::uint32_t>(buffer_ & ((1ull << bits) - 1)); }
    void consume(int bits) {
        buffer_ >>= bits;
        count_ -= bits;
    }
    std::uint32_t take(int bits) {
        const std::uint32_t v = peek(bits);
        consume(bits);
        return v;
    }
    // Bytes from the start to the next unread whole byte, after dropping to a boundary.
    std::size_t alignToByte() {
        consume(count_ & 7);
        return static_cast<std::size_t>(next_ - start_) + padding_ - static_cast<std::size_t>(count_ / 8);
    }
    void restartAt(std::size_t offset) {
        next_ = start_ + offset;
        buffer_ = 0;
        count_ = 0;
        padding_ = 0;
    }
    // Zero bytes fed beyond the end that were actually used.
    bool overran() const { return padding_ * 8 > static_cast<std::size_t>(count_); }
    // A walk that has read far past the end is going nowhere: zlib stopped long before.
    bool lost() const { return padding_ > 16; }
    bool pastEnd(std::size_t offset) const { return offset > static_cast<std::size_t>(end_ - start_); }

private:
    const std::uint8_t* start_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
    std::size_t padding_ = 0;
};

// The next symbol (at least 15 bits must be in the buffer), or -1 for a codeword the code
// does not have.
[[gnu::always_inline]] inline int decodeSymbol(const HuffmanCode& code, BitReader& in) {
    const std::uint32_t entry = code.table[in.peek(TableBits)];
    if ((entry & 15) != 0) [[likely]] {
        in.consume(static_cast<int>(entry & 15));
        return static_cast<int>(entry >> 8);
    }
    if ((entry & LongCodeword) == 0) return -1;
    const std::uint32_t second =
        code.second[((entry >> 8) << SecondBits) + (in.peek(MaxCodeBits) >> TableBits)];
    if (second == 0) return -1;
    in.consume(static_cast<int>(second & 15));
    return static_cast<int>(second >> 8);
}

const HuffmanCode& fixedLiterals() {
    static const HuffmanCode code = [] {
        std::array<std::uint8_t, 288> lengths{};
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        HuffmanCode c;
        buildCode(c, lengths.data(), 288, CodeKind::LiteralsLengths);
        return c;
    }();
    return code;
}

const HuffmanCode& fixedDistances() {
    static const HuffmanCode code = [] {
        std::array<std::uint8_t, 32> lengths;
        lengths.fill(5);
        HuffmanCode c;
        buildCode(c, lengths.data(), 32, CodeKind::Distances);
        return c;
    }();
    return code;
}

// The two codes of a dynamic block, from its header; false where zlib refuses the header.
bool readDynamicCodes(BitReader& in, HuffmanCode& codeLengths, HuffmanCode& literals, HuffmanCode& distances) {
    in.refill();
    const int literalCount = 257 + static_cast<int>(in.take(5));
    const int distanceCount = 1 + static_cast<int>(in.take(5));
    const int codeLengthCount = 4 + static_cast<int>(in.take(4));
    if (literalCount > 286 || distanceCount > 30) return false;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    for (int i = 0; i < codeLengthCount; ++i) {
        in.refill();
        codeLengthLengths[CodeLengthOrder[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(in.take(3));
    }
    if (!buildCode(codeLengths, codeLengthLengths.data(), 19, CodeKind::CodeLengths)) return false;

    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        in.refill();
        if (in.lost()) return false;
        const int symbol = decodeSymbol(codeLengths, in);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat;
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[static_cast<std::size_t>(i - 1)];
            repeat = 3 + static_cast<int>(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.take(3));
        } else {
            repeat = 11 + static_cast<int>(in.take(7));
        }
        if (i + repeat > total) return false;
        while (repeat-- > 0) lengths[static_cast<std::size_t>(i++)] = value;
    }
    if (lengths[256] == 0) return false;
    return buildCode(literals, lengths.data(), literalCount, CodeKind::LiteralsLengths) &&
           buildCode(distances, lengths.data() + literalCount, distanceCount, CodeKind::Distances);
}

// Steps over a length symbol's extra bits and the distance after it (at least 33 bits
// must be in the buffer); false for the symbols zlib has no meaning for.
[[gnu::always_inline]] inline bool stepOverCopy(BitReader& in, int symbol, const HuffmanCode& distances) {
    const int length = symbol - 257;
    if (length >= static_cast<int>(LengthExtra.size())) return false;  // 286, 287
    in.consume(LengthExtra[static_cast<std::size_t>(length)]);
    const int distance = decodeSymbol(distances, in);
    if (distance < 0 || distance >= static_cast<int>(DistanceExtra.size())) return false;  // 30, 31
    in.consume(DistanceExtra[static_cast<std::size_t>(distance)]);
    return true;
}

// Steps over one Huffman-coded block's symbols up to its end-of-block symbol. The usual
// symbol is one lookup in the walk table and one step; codewords longer than the table
// take the way by symbol.
[[gnu::always_inline]] inline bool walkCodedSymbols(BitReader& in, const HuffmanCode& literals,
                                                    const HuffmanCode& distances) {
    for (;;) {
        // 56 bits: a literal/length with its extra bits (16 at most by the table, 20 by
        // symbol) and a distance with its extra bits (24, or 28 by symbol).
        in.refill();
        if (in.lost()) return false;
        const std::uint32_t step = literals.walk[in.peek(TableBits)];
        if ((step & (WalkEnd | WalkRefused | WalkLong)) != 0) [[unlikely]] {
            if ((step & WalkEnd) != 0) {
                in.consume(static_cast<int>(step & 31));
                return true;
            }
            if ((step & WalkRefused) != 0) return false;
            const int symbol = decodeSymbol(literals, in);
            if (symbol < 0) return false;
            if (symbol == 256) return true;
            if (symbol > 256 && !stepOverCopy(in, symbol, distances)) return false;
            continue;
        }
        in.consume(static_cast<int>(step & 31));
        if ((step & WalkCopy) == 0) continue;
        const std::uint32_t distance = distances.walk[in.peek(TableBits)];
        if ((distance & (WalkRefused | WalkLong)) != 0) [[unlikely]] {
            if ((distance & WalkRefused) != 0) return false;
            const int symbol = decodeSymbol(distances, in);
            if (symbol < 0 || symbol >= static_cast<int>(DistanceExtra.size())) return false;
            in.consume(DistanceExtra[static_cast<std::size_t>(symbol)]);
            continue;
        }
        in.consume(static_cast<int>(distance & 31));
    }
}

// The reader is copied in and out so that it stays in registers.
bool walkCodedBlock(BitReader& reader, const HuffmanCode& literals, const HuffmanCode& distances) {
    BitReader in = reader;
    const bool ended = walkCodedSymbols(in, literals, distances);
    reader = in;
    return ended;
}

}  // namespace

bool followsZlibRules(const std::uint8_t* stream, std::size_t size) {
    if (stream == nullptr || size < 2) return false;
    BitReader in(stream + 2, size - 2);  // the header: libdeflate and zlib test it alike
    // Built anew for each dynamic block; made once here, as they are large.
    HuffmanCode codeLengths, literals, distances;
    for (bool last = false; !last;) {
        in.refill();
        if (in.lost()) return false;
        last = in.take(1) != 0;
        const std::uint32_t type = in.take(2);
        if (type == 0) {
            const std::size_t at = in.alignToByte();
            in.refill();
            const std::uint32_t length = in.take(16);
            const std::uint32_t complement = in.take(16);
            if ((length ^ 0xFFFF) != complement) return false;
            const std::size_t after = at + 4 + length;
            if (in.pastEnd(after)) return false;
            in.restartAt(after);
        } else if (type == 1) {
            if (!walkCodedBlock(in, fixedLiterals(), fixedDistances())) return false;
        } else if (type == 2) {
            if (!readDynamicCodes(in, codeLengths, literals, distances) || !walkCodedBlock(in, literals, distances))
                return false;
        } else {
            return false;
        }
        if (in.overran()) return false;
    }
    return true;
}

}  // namespace gridfont::png
