// A walk over a zlib stream that applies the refusals of zlib's inflate which libdeflate
// does not make (see zlib_rules.h). It decodes every Huffman codeword and extra-bit field,
// so it knows where each block ends, but writes no output: literals and copies are only
// stepped over.
//
// The walk runs beside (or after) libdeflate's inflation of the same stream, so it has to
// be clearly faster than that. Its time goes into a chain of dependent operations: a table
// lookup gives the bits to step over, the step gives the next lookup's index. So each
// lookup does as much as it can:
// - One walk table with two halves, literal/length and distance, indexed by the next
//   TableBits input bits. An entry holds the bits to step over, extra bits included, and
//   which half the next lookup uses, so the walk never branches on what a symbol was.
// - Where the table's bits hold further whole codewords after a step (runs of literals, a
//   literal run ending in a length, a length and its distance, a distance and the
//   literals after it), one entry steps over all of them.
// - While at least eight input bytes are left, the buffer is refilled without checks once
//   per two steps, off the lookup chain; only the last bytes take the careful refill that
//   counts bytes fed beyond the end.
// - A dynamic block's table is built for each block (blocks of image data are some ten
//   thousand symbols), so building costs no search: the chains come level by level from
//   smaller tables of fewer known bits, and only the levels some chain reads are built.
//   Codewords longer than the table, rare in image data, are decoded from the canonical
//   code instead of a second table.
//
// Sections: codes and their rules; the walk table; reading bits; walking a block; block
// headers and the stream.
#include "png/detail/zlib_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace gridfont::png {

namespace {

// ---- Codes and their rules -------------------------------------------------------------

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

// A canonical Huffman code: enough to decode any codeword by its length, which the walk
// needs for codewords longer than its table.
struct CanonicalCode {
    std::array<std::uint16_t, MaxCodeBits + 1> counts;      // codewords of each length
    std::array<std::uint32_t, MaxCodeBits + 1> firstCode;   // each length's first codeword, top bit first
    std::array<std::uint16_t, MaxCodeBits + 1> firstIndex;  // where each length starts in `symbols`
    std::array<std::uint16_t, 288> symbols;                 // by codeword length, then symbol
    int shortest;   // the shortest codeword's length; 0 for a code without codewords
    bool complete;  // every bit sequence starts with a codeword
};

// Builds the code from its lengths; false where zlib refuses the lengths: an over-full
// code, or an incomplete one other than a single codeword of length 1 (literal/length
// and distance codes) or no codeword at all (distance codes; a literal/length code has
// at least its end-of-block symbol by the time it is built). zlib takes an incomplete
// code-length code in no case.
bool buildCode(CanonicalCode& code, const std::uint8_t* lengths, int count, CodeKind kind) {
    code.counts.fill(0);
    for (int s = 0; s < count; ++s) ++code.counts[lengths[s]];
    code.counts[0] = 0;
    int longest = 0;
    code.shortest = 0;
    std::int32_t left = 1;
    for (int len = 1; len <= MaxCodeBits; ++len) {
        if (code.counts[len] != 0) {
            longest = len;
            if (code.shortest == 0) code.shortest = len;
        }
        left = left * 2 - code.counts[len];
        if (left < 0) return false;
    }
    if (left > 0) {
        if (kind == CodeKind::CodeLengths) return false;
        if (longest > 1) return false;
        if (longest == 0 && kind != CodeKind::Distances) return false;
    }
    code.complete = left == 0;
    std::uint32_t first = 0;
    std::uint16_t index = 0;
    for (int len = 1; len <= MaxCodeBits; ++len) {
        code.firstCode[len] = first;
        code.firstIndex[len] = index;
        first = (first + code.counts[len]) << 1;
        index = static_cast<std::uint16_t>(index + code.counts[len]);
    }
    std::array<std::uint16_t, MaxCodeBits + 1> next = code.firstIndex;
    for (int s = 0; s < count; ++s)
        if (lengths[s] != 0) code.symbols[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
    return true;
}

// The low `bits` bits of a value in the opposite order. deflate packs a codeword from its
// top bit down into a stream read from the bottom bit up, so a table indexed by input bits
// holds each codeword reversed.
constexpr std::array<std::uint8_t, 256> ReversedBytes = [] {
    std::array<std::uint8_t, 256> out{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(b)] |= static_cast<std::uint8_t>((b >> i & 1) << (7 - i));
    return out;
}();

std::uint32_t reversed(std::uint32_t value, int bits) {
    const std::uint32_t both = static_cast<std::uint32_t>(ReversedBytes[value & 0xFF]) << 8 | ReversedBytes[value >> 8 & 0xFF];
    return both >> (16 - bits);
}

// ---- The walk table --------------------------------------------------------------------

// Eleven bits hold nearly every codeword of image data; twelve or more chain a few more
// literals per step but cost more to build per block than they save, measured on image
// data from libpng.
constexpr int TableBits = 11;
constexpr std::uint32_t TableSize = 1u << TableBits;
constexpr std::uint32_t TableMask = TableSize - 1;

// A walk table entry. Bits 0-5 the input bits the step takes (codewords and extra bits),
// then what the step ends with. The walk needs no symbol values: a literal or copy is
// only stepped over.
constexpr std::uint32_t StepBits = 63;
enum StepFlag : std::uint32_t {
    EndsBlock = 1u << 6,       // the step's last codeword is the end-of-block symbol
    Refused = 1u << 7,         // a codeword the code lacks, or a symbol zlib has no use for
    LongCodeword = 1u << 8,    // a codeword longer than the table starts here: decode it by the code
    DistanceNext = TableSize,  // a distance follows: the next lookup is in the second half
};
constexpr std::uint32_t Special = EndsBlock | Refused | LongCodeword;
// Sixteen bits hold an entry, which keeps the table small in the cache.
using Entry = std::uint16_t;

// The longest step an entry can hold: codewords within the table's bits, then at most a
// distance's 13 extra bits; and the longest step of a codeword longer than the table. A
// refill leaves at least 56 counted bits, enough for an ordinary step and a long one.
constexpr int LongestStep = TableBits + 13;
constexpr int LongestLongStep = MaxCodeBits + 13;
static_assert(LongestStep <= LongestLongStep && LongestStep + LongestLongStep <= 56);
static_assert(TableBits >= 9 && TableBits <= 15, "the distance flag lies above the other flags");

struct WalkTable {
    std::array<Entry, 2 * TableSize> steps;  // literal/length half, then distance half
    CanonicalCode literals, distances;
};

// The step of one symbol whose codeword has `bits` bits.
std::uint32_t symbolStep(std::uint32_t symbol, std::uint32_t bits, CodeKind kind) {
    if (kind == CodeKind::Distances) return symbol < DistanceExtra.size() ? bits + DistanceExtra[symbol] : Refused;
    if (symbol < 256) return bits;
    if (symbol == 256) return EndsBlock | bits;
    if (symbol - 257 < LengthExtra.size()) return DistanceNext | (bits + LengthExtra[symbol - 257]);
    return Refused;  // 286, 287
}

// The codewords of one code in canonical order, each as its table slot (the codeword
// reversed) and its step.
struct Codewords {
    std::array<std::uint16_t, 288> slots;
    std::array<std::uint8_t, 288> bits;
    std::array<std::uint32_t, 288> steps;
    int count;
    std::uint32_t half;  // this code's half: 0, or DistanceNext for the distance code
};

void listCodewords(Codewords& out, const CanonicalCode& code, CodeKind kind) {
    std::uint32_t next = 0;  // canonical codeword of the next symbol in length order
    int index = 0;
    for (int len = 1; len <= MaxCodeBits; ++len, next <<= 1) {
        for (int k = 0; k < code.counts[len]; ++k, ++next, ++index) {
            const auto i = static_cast<std::size_t>(index);
            out.slots[i] = static_cast<std::uint16_t>(reversed(next, len));
            out.bits[i] = static_cast<std::uint8_t>(len);
            out.steps[i] = symbolStep(code.symbols[i], static_cast<std::uint32_t>(len), kind);
        }
    }
    out.count = index;
    out.half = kind == CodeKind::Distances ? std::uint32_t{DistanceNext} : 0;
}

// Builds the walk table with its chains. An entry's chain is its codeword's step, then
// the chain of whatever follows in the bits left of the index: the index shifted down by
// the step, of which only the low (TableBits - step) bits are known. So the table is built
// level by level: level K holds, for every K-bit index, the chain that fits in K known bits
// (a codeword longer than K bits ends it), and the walk table is level TableBits. Each
// chained entry is then one addition of a step to an entry of a lower level, no search.
//
// The entries of single codewords are made by doubling, as a table of 2^K entries for the
// codewords of up to K bits holds each of them once: double it, add the codewords of K + 1
// bits, and so on. Each level starts as a copy of that table at its size; only the slots
// of codewords after which more fits are then written one by one.
class ChainBuilder {
public:
    ChainBuilder(WalkTable& table, const Codewords& literals, const Codewords& distances)
        : table_(table), codes_{&literals, &distances} {}

    void build(const CanonicalCode& literals, const CanonicalCode& distances) {
        const std::array<const CanonicalCode*, 2> canonical{&literals, &distances};
        for (int h = 0; h < 2; ++h) shortest_[h] = canonical[h]->shortest == 0 ? TableBits + 1 : canonical[h]->shortest;
        findNeededLevels();
        // The single-codeword table grows in the walk table's half itself; a chain at
        // level K reads only levels below K, so the levels are made upwards.
        std::array<int, 2> nextCodeword{0, 0};
        for (int h = 0; h < 2; ++h) top(h)[0] = static_cast<Entry>(codes_[h]->half);  // no codeword of 0 bits
        for (int known = 1; known <= TableBits; ++known) {
            for (int h = 0; h < 2; ++h) {
                const Codewords& codes = *codes_[h];
                Entry* single = top(h);
                const std::size_t before = std::size_t{1} << (known - 1);
                std::copy_n(single, before, single + before);
                int& i = nextCodeword[h];
                for (; i < codes.count && codes.bits[i] == known; ++i) {
                    const std::uint32_t first = codes.steps[i];
                    // Below the top a chain stops before a refused codeword.
                    single[codes.slots[i]] = static_cast<Entry>((first & Refused) != 0 ? codes.half : first);
                }
            }
            if (known == TableBits) break;
            for (int h = 0; h < 2; ++h) {
                if ((needed_[h] >> known & 1) == 0) continue;
                Entry* level = lower(h, known);
                std::copy_n(top(h), std::size_t{1} << known, level);
                chain(h, known, level);
            }
        }
        for (int h = 0; h < 2; ++h) {
            finishTop(h, *canonical[h]);
            chain(h, TableBits, top(h));
        }
    }

private:
    Entry* top(int h) { return table_.steps.data() + static_cast<std::size_t>(h) * TableSize; }
    // Levels 0..TableBits-1 of a half take 2^TableBits - 1 entries.
    Entry* lower(int h, int known) { return lower_.data() + static_cast<std::size_t>(h) * TableSize + (1u << known) - 1; }

    // Only the levels some chain reads are built: from the top down, a level of one half
    // needs, for every step of its codewords after which something fits, the level of the
    // bits left in the half that follows.
    void findNeededLevels() {
        std::array<std::array<std::uint32_t, 2>, 2> stepsTo{};  // [half][next half]: the steps, as bits
        for (int h = 0; h < 2; ++h)
            for (int i = 0; i < codes_[h]->count; ++i) {
                const std::uint32_t first = codes_[h]->steps[static_cast<std::size_t>(i)];
                if ((first & Special) == 0 && (first & StepBits) < TableBits)
                    stepsTo[h][(first & DistanceNext) != 0 ? 1 : 0] |= 1u << (first & StepBits);
            }
        needed_ = {1u << TableBits, 1u << TableBits};
        for (int known = TableBits; known > 0; --known)
            for (int h = 0; h < 2; ++h) {
                if ((needed_[h] >> known & 1) == 0) continue;
                for (int next = 0; next < 2; ++next)
                    for (std::uint32_t steps = stepsTo[h][next]; steps != 0; steps &= steps - 1) {
                        const int left = known - std::countr_zero(steps);
                        if (left >= shortest_[next]) needed_[next] |= 1u << left;
                    }
            }
    }

    // The top level's own entries: refused codewords, the starts of long codewords, and in
    // an incomplete code the slots no codeword starts (still the end of a chain there).
    void finishTop(int h, const CanonicalCode& code) {
        const Codewords& codes = *codes_[h];
        Entry* out = top(h);
        if (!code.complete) std::replace(out, out + TableSize, static_cast<Entry>(codes.half), static_cast<Entry>(Refused));
        for (int i = 0; i < codes.count; ++i) {
            if (codes.bits[i] > TableBits) {
                out[codes.slots[i] & TableMask] = static_cast<Entry>(LongCodeword);
            } else if ((codes.steps[i] & Refused) != 0) {
                for (std::uint32_t slot = codes.slots[i]; slot < TableSize; slot += 1u << codes.bits[i])
                    out[slot] = static_cast<Entry>(Refused);
            }
        }
    }

    // Extends the entries of a level of `known` bits by the chain after each codeword's
    // step, where the bits left hold any further codeword.
    void chain(int h, int known, Entry* out) {
        const Codewords& codes = *codes_[h];
        const std::uint32_t size = 1u << known;
        for (int i = 0; i < codes.count && codes.bits[i] < known; ++i) {
            const std::uint32_t len = codes.bits[i], first = codes.steps[i];
            const std::uint32_t step = first & StepBits;
            const int next = (first & DistanceNext) != 0 ? 1 : 0;
            const int left = known - static_cast<int>(step);
            if ((first & Special) != 0 || left < shortest_[next]) continue;
            const Entry* after = lower(next, left);
            const std::uint32_t extra = step - len;  // the extra bits lie between this codeword and the next
            std::uint32_t slot = codes.slots[i];
            for (std::uint32_t k = 0; slot < size; ++k, slot += 1u << len) out[slot] = static_cast<Entry>(step + after[k >> extra]);
        }
    }

    WalkTable& table_;
    std::array<const Codewords*, 2> codes_;
    std::array<int, 2> shortest_{};
    std::array<std::uint32_t, 2> needed_{};  // the levels to build of each half, as bits
    std::array<Entry, 2 * TableSize> lower_;  // the levels below the top, each half's in turn
};

// The walk table of a block's two codes; false where zlib refuses their lengths.
bool buildWalkTable(WalkTable& table, const std::uint8_t* literalLengths, int literalCount,
                    const std::uint8_t* distanceLengths, int distanceCount) {
    if (!buildCode(table.literals, literalLengths, literalCount, CodeKind::LiteralsLengths) ||
        !buildCode(table.distances, distanceLengths, distanceCount, CodeKind::Distances))
        return false;
    Codewords literals, distances;
    listCodewords(literals, table.literals, CodeKind::LiteralsLengths);
    listCodewords(distances, table.distances, CodeKind::Distances);
    ChainBuilder(table, literals, distances).build(table.literals, table.distances);
    return true;
}

const WalkTable& fixedWalkTable() {
    static const WalkTable table = [] {
        std::array<std::uint8_t, 288> literals{};
        for (int s = 0; s < 288; ++s) literals[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        std::array<std::uint8_t, 32> distances;
        distances.fill(5);
        WalkTable t;
        buildWalkTable(t, literals.data(), 288, distances.data(), 32);
        return t;
    }();
    return table;
}

// ---- Reading bits ----------------------------------------------------------------------

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : start_(data), next_(data), end_(data + size) {}

    // At least 56 bits in the buffer. Past the end it feeds zero bytes, counted: zlib
    // would stop there, so a walk that uses any of them is refused (see overran).
    void refill() {
        if (canRefillFast()) {
            refillFast();
            return;
        }
        while (count_ <= 56) {
            if (next_ < end_) buffer_ |= static_cast<std::uint64_t>(*next_++) << count_;
            else ++padding_;
            count_ += 8;
        }
    }
    // The refill without checks, while eight bytes are left to read. Bits above the count
    // are the stream's next bits too, so a later refill puts the same bits there.
    bool canRefillFast() const { return end_ - next_ >= 8; }
    void refillFast() {
        std::uint64_t word;
        std::memcpy(&word, next_, 8);  // little-endian, as deflate's bit order needs
        buffer_ |= word << count_;
        next_ += (63 - count_) >> 3;
        count_ |= 56;
    }
    std::uint32_t peek(int bits) const { return static_cast<std::uint32_t>(buffer_ & ((1ull << bits) - 1)); }
    std::uint64_t bits() const { return buffer_; }
    void consume(std::uint32_t bits) {
        buffer_ >>= bits;
        count_ -= bits;
    }
    std::uint32_t take(int bits) {
        const std::uint32_t v = peek(bits);
        consume(static_cast<std::uint32_t>(bits));
        return v;
    }
    // Bytes from the start to the next unread whole byte, after dropping to a boundary.
    std::size_t alignToByte() {
        consume(count_ & 7);
        return static_cast<std::size_t>(next_ - start_) + padding_ - count_ / 8;
    }
    void restartAt(std::size_t offset) {
        next_ = start_ + offset;
        buffer_ = 0;
        count_ = 0;
        padding_ = 0;
    }
    // Zero bytes fed beyond the end that were actually used.
    bool overran() const { return padding_ * 8 > count_; }
    // A walk that has read far past the end is going nowhere: zlib stopped long before.
    bool lost() const { return padding_ > 16; }
    bool pastEnd(std::size_t offset) const { return offset > static_cast<std::size_t>(end_ - start_); }

private:
    const std::uint8_t* start_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t buffer_ = 0;
    std::uint32_t count_ = 0;
    std::size_t padding_ = 0;
};

// ---- Walking a block -------------------------------------------------------------------

enum class Walked { Going, Ended, Refused };

// The step of a codeword longer than the table, from the input's next MaxCodeBits bits:
// its first TableBits bits complete no shorter codeword, so the search starts past them.
// Out of line, and given the bits by value, so that the walk's reader stays in registers.
[[gnu::noinline]] std::uint32_t longCodewordStep(const CanonicalCode& code, std::uint64_t bits, CodeKind kind) {
    std::uint32_t value = reversed(static_cast<std::uint32_t>(bits & TableMask), TableBits);
    for (int len = TableBits + 1; len <= MaxCodeBits; ++len) {
        value = value << 1 | static_cast<std::uint32_t>(bits >> (len - 1) & 1);
        const std::uint32_t offset = value - code.firstCode[len];
        if (offset < code.counts[len])
            return symbolStep(code.symbols[code.firstIndex[len] + offset], static_cast<std::uint32_t>(len), kind);
    }
    return Refused;
}

// The entry flagged as special: the block's end, a refusal, or a long codeword, which is
// decoded and stepped over here (at least 28 bits in the buffer).
[[gnu::always_inline]] inline Walked specialStep(BitReader& in, std::uint32_t entry, const Entry*& half,
                                                 const WalkTable& table) {
    if ((entry & LongCodeword) != 0) {
        entry = half == table.steps.data()
                    ? longCodewordStep(table.literals, in.bits(), CodeKind::LiteralsLengths)
                    : longCodewordStep(table.distances, in.bits(), CodeKind::Distances);
    }
    if ((entry & Refused) != 0) return Walked::Refused;
    in.consume(entry & StepBits);
    if ((entry & EndsBlock) != 0) return Walked::Ended;
    half = table.steps.data() + (entry & DistanceNext);
    return Walked::Going;
}

// Steps over one Huffman-coded block up to its end-of-block symbol. The reader is copied
// in and out so that it stays in registers.
//
// While eight bytes are left, the loop refills without checks once per two steps. A
// refill leaves 64 stream bits in the buffer and two ordinary steps take at most 48, so
// each lookup is made as soon as the step before it, ahead of the refill: the refill (whose
// address waits for the bit count) stays off the chain from one lookup to the next. A
// special entry (a long codeword takes up to 28 bits) is followed by a refill before the
// next lookup. The last bytes take one careful refill per step, with a stop for a walk
// gone far past the end.
bool walkCodedBlock(BitReader& reader, const WalkTable& table) {
    static_assert(2 * LongestStep + TableBits <= 64);
    BitReader in = reader;
    const Entry* half = table.steps.data();
    Walked walked = Walked::Going;
    in.refill();
    std::uint32_t entry = half[in.bits() & TableMask];
    const auto special = [&] {
        walked = specialStep(in, entry, half, table);
        if (walked != Walked::Going) return false;
        in.refill();
        entry = half[in.bits() & TableMask];
        return true;
    };
    while (in.canRefillFast()) {
        in.refillFast();
        if ((entry & Special) != 0) [[unlikely]] {
            if (!special()) break;
            continue;
        }
        in.consume(entry & StepBits);
        half = table.steps.data() + (entry & DistanceNext);
        entry = half[in.bits() & TableMask];
        if ((entry & Special) != 0) [[unlikely]] {
            if (!special()) break;
            continue;
        }
        in.consume(entry & StepBits);
        half = table.steps.data() + (entry & DistanceNext);
        entry = half[in.bits() & TableMask];
    }
    while (walked == Walked::Going) {
        in.refill();
        if (in.lost()) break;
        entry = half[in.bits() & TableMask];
        if ((entry & Special) != 0) {
            walked = specialStep(in, entry, half, table);
        } else {
            in.consume(entry & StepBits);
            half = table.steps.data() + (entry & DistanceNext);
        }
    }
    reader = in;
    return walked == Walked::Ended;
}

// ---- Block headers and the stream ------------------------------------------------------

// The code-length code's codewords have at most 7 bits: a table of symbol << 3 | length.
constexpr int CodeLengthBits = 7;

// The two codes of a dynamic block, from its header; false where zlib refuses the header.
bool readDynamicCodes(BitReader& in, WalkTable& table) {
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
    CanonicalCode codeLengths;
    if (!buildCode(codeLengths, codeLengthLengths.data(), 19, CodeKind::CodeLengths)) return false;
    // Complete, so every slot gets a codeword.
    std::array<std::uint8_t, 1 << CodeLengthBits> lookup;
    std::uint32_t next = 0;
    int index = 0;
    for (int len = 1; len <= CodeLengthBits; ++len, next <<= 1)
        for (int k = 0; k < codeLengths.counts[len]; ++k, ++next, ++index)
            for (std::uint32_t s = reversed(next, len); s < lookup.size(); s += 1u << len)
                lookup[s] = static_cast<std::uint8_t>(codeLengths.symbols[static_cast<std::size_t>(index)] << 3 | len);

    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        in.refill();
        if (in.lost()) return false;
        const std::uint8_t entry = lookup[in.peek(CodeLengthBits)];
        in.consume(entry & 7u);
        const int symbol = entry >> 3;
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
    return buildWalkTable(table, lengths.data(), literalCount, lengths.data() + literalCount, distanceCount);
}

}  // namespace

bool followsZlibRules(const std::uint8_t* stream, std::size_t size) {
    if (stream == nullptr || size < 2) return false;
    BitReader in(stream + 2, size - 2);  // the header: libdeflate and zlib test it alike
    WalkTable dynamic;  // built anew for each dynamic block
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
            if (!walkCodedBlock(in, fixedWalkTable())) return false;
        } else if (type == 2) {
            if (!readDynamicCodes(in, dynamic) || !walkCodedBlock(in, dynamic)) return false;
        } else {
            return false;
        }
        if (in.overran()) return false;
    }
    return true;
}

}  // namespace gridfont::png
