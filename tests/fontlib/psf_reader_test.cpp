// readPsf: PSF 1 and PSF 2 fonts the test writes itself (with and without Unicode tables,
// several code points a glyph, sequences) read back glyph for glyph; damaged files fail
// naming the byte; and the console fonts Debian installs (console-setup-linux) read with
// the glyph counts and bits their own headers and tables give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "fontlib/detail/gzip_bytes.h"
#include "fontlib/detail/one_bit_font.h"
#include "runtime/detail/file_bytes.h"
#include "tests/fontlib/psf_writer.h"
#include "tests/support/test_support.h"

namespace {

using namespace gridfont::detail;
using namespace gridfont::testing;

// Rows of a pattern that differs from glyph to glyph, with ink in the first and last column.
std::vector<std::string> pattern(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    // Only the seed's value modulo 7 matters, so seeds seven apart give the same rows. For width
    // 8, seed 0 and y 0, the sums x * 5 give remainders 0, 5, 3, 1, 6, 4, 2, 0; those below 3 are
    // ink, so the row is "#..#..##".
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if ((x * 5 + y * 11 + seed * 3) % 7 < 3 || x == 0 || x == w - 1) rows[y][x] = '#';
    return rows;
}

// With a table, count must be at least 7, because listings 1 to 6 are overwritten by index without
// a check. Version 1 callers pass width 8 and 256 or 512 glyphs, the shapes that format can hold.
PsfTestFont makeFont(int version, std::uint32_t width, std::uint32_t height, std::size_t count, bool table) {
    PsfTestFont f;
    f.version = version, f.width = width, f.height = height, f.table = table;
    for (std::size_t i = 0; i < count; ++i) f.glyphs.push_back(pattern(width, height, static_cast<std::uint32_t>(i)));
    if (!table) return f;
    f.listings.resize(count);
    // In larger fonts these defaults collide with the special listings below: glyph 33 lists
    // U+0041, which glyph 1 lists too. The read-back test expects an entry for both, in listing
    // order.
    for (std::size_t i = 0; i < count; ++i) f.listings[i].codePoints = {static_cast<char32_t>(0x20 + i)};
    // One glyph under three code points, one under a sequence only, one under a code point
    // and a sequence, one under nothing, the box under U+FFFD, and code points of 3 and 4
    // UTF-8 bytes.
    f.listings[1].codePoints = {U'\u00C5', U'\u212B', U'\u0041'};
    // This glyph has no code point of its own, so the read-back test counts it as skipped,
    // together with the unlisted glyph 4.
    f.listings[2] = {{}, {{U'\u0041', U'\u030A'}}};
    f.listings[3].sequences = {{U'\u0065', U'\u0301'}, {U'\u0045', U'\u0301'}};
    f.listings[4].codePoints.clear();
    f.listings[5].codePoints = {U'\uFFFD'};
    // PSF 1 stores 16-bit table entries, so its code point has to fit in two bytes; PSF 2 stores
    // UTF-8 and can take one that needs four bytes.
    f.listings[6].codePoints = {version == 1 ? U'\u2603' : U'\U0001F600'};
    return f;
}

// The glyph's pixels as rows of '#' and '.'.
std::vector<std::string> rowsOf(const OneBitFont& font, const OneBitGlyph& g) {
    std::vector<std::string> rows;
    // The stride comes from the library's own row size, not from the width in the file, because it
    // is the reader's stored bits that are walked here.
    const std::size_t bytes = oneBitRowBytes(g.width);
    for (std::int32_t y = 0; y < g.height; ++y) {
        std::string row;
        // The highest bit of a byte is its leftmost pixel: x = 9 reads byte 1 of the row, shifted
        // right by 6. A glyph whose bits run past the end of font.bits makes at() throw, which
        // fails the test.
        for (std::int32_t x = 0; x < g.width; ++x)
            row.push_back((font.bits.at(g.bitsAt + y * bytes + x / 8) >> (7 - x % 8)) & 1 ? '#' : '.');
        rows.push_back(row);
    }
    return rows;
}

// One font shape to write and read back. The name becomes the test's suffix, so it must be unique
// and made of characters GoogleTest accepts in names.
struct ReadBackCase {
    const char* name;
    int version;
    std::uint32_t width, height;
    std::size_t glyphs;
    bool table;
};
// GoogleTest finds this by argument-dependent lookup. Without it the parameter would be printed as
// raw bytes, among them a pointer that can change from run to run.
[[maybe_unused]] void PrintTo(const ReadBackCase& c, std::ostream* out) { *out << c.name; }

class PsfReadBack : public ::testing::TestWithParam<ReadBackCase> {};

// Walks the written glyphs and the read glyphs side by side. One written glyph can stand for
// several read ones (three code points give three entries) or for none, so `next` moves separately
// from `i`.
TEST_P(PsfReadBack, EveryListedCodePointHasItsGlyph) {
    const ReadBackCase& c = GetParam();
    const PsfTestFont written = makeFont(c.version, c.width, c.height, c.glyphs, c.table);
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPsf(writePsf(written), font, problem)) << problem.sentence;

    // The expected glyphs in order: each listed code point, or code point i for glyph i.
    std::size_t next = 0, skipped = 0;
    for (std::size_t i = 0; i < written.glyphs.size(); ++i) {
        // A font without a table has no listings to index, so the expected code point is the
        // glyph's own number.
        const std::vector<char32_t> codePoints =
            c.table ? written.listings[i].codePoints : std::vector<char32_t>{static_cast<char32_t>(i)};
        // A glyph counts as skipped when it lists no single code point, even if it has a sequence.
        // The fonts with a table give 2 here: glyphs 2 and 4.
        skipped += codePoints.empty() ? 1 : 0;
        const OneBitGlyph* first = nullptr;
        for (char32_t codePoint : codePoints) {
            SCOPED_TRACE("glyph " + std::to_string(i) + " code point " + std::to_string(codePoint));
            ASSERT_LT(next, font.glyphs.size());
            // The bound is asserted just before, so a reader that returns too few glyphs ends the
            // test instead of indexing past the end. The reference stays valid because font is not
            // changed after reading.
            const OneBitGlyph& g = font.glyphs[next++];
            EXPECT_EQ(g.codePoint, codePoint);
            EXPECT_EQ(g.width, static_cast<std::int32_t>(c.width));
            EXPECT_EQ(g.height, static_cast<std::int32_t>(c.height));
            EXPECT_EQ(g.offsetX, 0);
            EXPECT_EQ(g.offsetY, 0);
            EXPECT_EQ(g.advance, static_cast<std::int32_t>(c.width));
            EXPECT_EQ(rowsOf(font, g), written.glyphs[i]);
            if (first) {
                EXPECT_EQ(g.bitsAt, first->bitsAt) << "code points of one glyph share its bits";
            }
            // The pointer moves on to the latest entry, so each code point is compared with the
            // one before it; equality along that chain means they all share one place in the bits.
            first = &g;
        }
    }
    EXPECT_EQ(next, font.glyphs.size()) << "sequences are no glyphs";
    EXPECT_EQ(font.glyphsSkipped, static_cast<std::int32_t>(skipped));
    EXPECT_EQ(font.ascent, static_cast<std::int32_t>(c.height));
    EXPECT_EQ(font.descent, 0);
    EXPECT_EQ(font.pointSize, static_cast<std::int32_t>(c.height));
    // Glyph 5 lists U+FFFD in each font made with a table, and that is the expected replacement.
    // Without a table no replacement is expected.
    EXPECT_EQ(font.replacement, c.table ? std::optional<char32_t>(0xFFFD) : std::nullopt);
    // A glyph's bits are stored once: at most one copy per glyph.
    EXPECT_LE(font.bits.size(), written.glyphs.size() * psfRowBytes(c.width) * c.height);
}

// The widths cover rows that fill a byte exactly and rows with padding: 10 pixels take 2 bytes, 6
// take 1 and 33 take 5. The smallest font with a table has 9 glyphs, enough for the listings
// makeFont sets by index.
INSTANTIATE_TEST_SUITE_P(Fonts, PsfReadBack,
                         ::testing::Values(ReadBackCase{"Psf1WithTable", 1, 8, 16, 256, true},
                                           ReadBackCase{"Psf1Of512WithTable", 1, 8, 14, 512, true},
                                           ReadBackCase{"Psf1WithoutTable", 1, 8, 8, 256, false},
                                           ReadBackCase{"Psf1Of512WithoutTable", 1, 8, 8, 512, false},
                                           ReadBackCase{"Psf2TenWideWithTable", 2, 10, 20, 300, true},
                                           ReadBackCase{"Psf2SixWideWithoutTable", 2, 6, 12, 40, false},
                                           ReadBackCase{"Psf2ThirtyThreeWideWithTable", 2, 33, 7, 9, true}),
                         [](const ::testing::TestParamInfo<ReadBackCase>& info) { return info.param.name; });

TEST(PsfReadBack, AHeaderLongerThan32BytesIsSkipped) {
    PsfTestFont written = makeFont(2, 9, 5, 10, true);
    // The glyphs then start at byte 40 instead of 32. A reader that assumed the usual header size
    // would take the extra 8 bytes for glyph rows.
    written.psf2HeaderSize = 40;
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPsf(writePsf(written), font, problem)) << problem.sentence;
    ASSERT_FALSE(font.glyphs.empty());
    EXPECT_EQ(rowsOf(font, font.glyphs[0]), written.glyphs[0]);
    // A glyph's offset counts from the start of the file, so the first one lies right behind the
    // longer header.
    EXPECT_EQ(font.glyphs[0].offset, 40u);
}

TEST(PsfReadBack, BitsPastTheWidthAreCleared) {
    PsfTestFont written = makeFont(2, 5, 3, 1, false);
    std::vector<std::uint8_t> bytes = writePsf(written);
    // Five pixels use the top five bits of a row's byte, and 0x07 sets the three left over. The
    // font has no table, so everything from byte 32 on is glyph rows and nothing else is altered.
    for (std::size_t i = 32; i < bytes.size(); ++i) bytes[i] |= 0x07;
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPsf(bytes, font, problem)) << problem.sentence;
    EXPECT_EQ(rowsOf(font, font.glyphs[0]), written.glyphs[0]);
    // rowsOf stops at the width and cannot see padding bits, so the stored bytes are checked
    // directly.
    for (std::uint8_t b : font.bits) EXPECT_EQ(b & 0x07, 0);
}

// ---------------------------------------------------------------------------------------
// Damaged files.

struct PsfDamageCase {
    // The damage function changes a good file's bytes in place. The offset and place must match
    // the reported problem exactly, while `says` only has to occur somewhere in its sentence.
    const char* name;
    int version;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::uint64_t offset;
    const char* place;
    const char* says;
};

// The test fonts of the damage cases: 8 glyphs of 10 x 4 (8 bytes each) with a table.
constexpr std::uint64_t Psf2TableAt = 32 + 8 * 8;
// This is byte 1540, and the PSF 2 table starts at byte 96. Both constants hold only for the fonts
// FailsNamingTheByte builds, so a change of glyph count or size there must be made here too.
constexpr std::uint64_t Psf1TableAt = 4 + 256 * 6;  // 256 glyphs of 8 x 6

// PSF 2 header fields are little-endian, lowest byte first. The vector must already reach at + 4,
// or at() throws.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

const std::vector<PsfDamageCase>& psfDamageCases() {
    // For a file cut short, the expected offset is its new length: Psf1GlyphsCut keeps 4 + 600 + 3
    // = 607 bytes, so glyphs 0 to 99 are whole and glyph 100 has three of its six rows.
    // Psf1Surrogate writes at table byte 4 because glyph 0's list takes four bytes, one entry and
    // its end mark; the bytes 00 D8 read as 0xD800. A bad width is expected at byte 24, where the
    // height stands, since the two are reported as a pair.
    static const std::vector<PsfDamageCase> cases = {
        {"Psf1HeaderCut", 1, [](auto& b) { b.resize(3); }, 3, "PSF header", "ends at byte 3"},
        {"NoMagic", 2, [](auto& b) { b[0] = 0x37; }, 0, "PSF header", "starts with neither"},
        {"Psf1UnknownMode", 1, [](auto& b) { b[2] = 0x0A; }, 2, "PSF header", "mode byte at byte 2 is 10"},
        {"Psf1HeightZero", 1, [](auto& b) { b[3] = 0; }, 3, "PSF header", "height 0"},
        {"Psf1GlyphsCut", 1, [](auto& b) { b.resize(4 + 6 * 100 + 3); }, 4 + 6 * 100 + 3, "glyph 100",
         "inside glyph 100's bitmap"},
        {"Psf1TableCut", 1, [](auto& b) { b.resize(Psf1TableAt + 5); }, Psf1TableAt + 5, "Unicode table",
         "inside glyph 1's list"},
        {"Psf1Surrogate", 1, [](auto& b) { b[Psf1TableAt + 4] = 0x00, b[Psf1TableAt + 5] = 0xD8; }, Psf1TableAt + 4,
         "Unicode table", "surrogate"},
        {"Psf2HeaderCut", 2, [](auto& b) { b.resize(20); }, 20, "PSF header", "inside the 32-byte PSF 2 header"},
        {"Psf2Version", 2, [](auto& b) { put32(b, 4, 1); }, 4, "PSF header", "version 1"},
        {"Psf2HeaderTooShort", 2, [](auto& b) { put32(b, 8, 16); }, 8, "PSF header", "header size of 16"},
        {"Psf2HeaderPastTheEnd", 2, [](auto& b) { put32(b, 8, 100000); }, 8, "PSF header", "header size of 100000"},
        {"Psf2NoGlyphs", 2, [](auto& b) { put32(b, 16, 0); }, 16, "PSF header", "gives 0 glyphs"},
        {"Psf2TooManyGlyphs", 2, [](auto& b) { put32(b, 16, 3000000); }, 16, "PSF header", "1 to 2097152"},
        {"Psf2CharSizeDiffers", 2, [](auto& b) { put32(b, 20, 9); }, 20, "PSF header",
         "9 bytes per glyph, but glyphs of 10 x 4 pixels take 8"},
        {"Psf2WidthZero", 2, [](auto& b) { put32(b, 28, 0); }, 24, "PSF header", "0 x 4 pixels"},
        {"Psf2TooTall", 2, [](auto& b) { put32(b, 24, 5000); }, 24, "PSF header", "10 x 5000 pixels"},
        {"Psf2TooManyBits", 2,
         [](auto& b) {
             // All four fields change together so that the earlier checks pass: a row of 4096
             // pixels is 512 bytes, which makes the glyph size agree. Only the total is too large,
             // 200 * 2,097,152 = 419,430,400 bytes. The file itself stays small, so the limit has
             // to be reported ahead of the missing glyph data.
             put32(b, 16, 200), put32(b, 20, 512 * 4096), put32(b, 24, 4096), put32(b, 28, 4096);
         },
         32, "glyphs", "more than the 268435456"},
        {"Psf2GlyphsCut", 2, [](auto& b) { b.resize(32 + 8 * 5 + 1); }, 32 + 8 * 5 + 1, "glyph 5",
         "inside glyph 5's bitmap"},
        {"Psf2TableCut", 2, [](auto& b) { b.resize(Psf2TableAt + 1); }, Psf2TableAt + 1, "Unicode table",
         "inside glyph 0's list"},
        {"Psf2LoneContinuationByte", 2, [](auto& b) { b[Psf2TableAt] = 0x80; }, Psf2TableAt, "Unicode table",
         "entry at byte 96 (glyph 0) is not UTF-8"},
        {"Psf2OverlongUtf8", 2, [](auto& b) { b[Psf2TableAt] = 0xC0, b[Psf2TableAt + 1] = 0x80; }, Psf2TableAt,
         "Unicode table", "is not UTF-8"},
        {"Psf2Utf8PastTheEnd", 2,
         [](auto& b) {
             // Byte 96, glyph 0's one-byte code point, is kept, and two bytes of a three-byte
             // character follow. The file ends at byte 99, and that end is the expected offset,
             // not byte 97 where the character starts.
             b.resize(Psf2TableAt + 1);
             b.push_back(0xE2);
             b.push_back(0x98);
         },
         Psf2TableAt + 3, "Unicode table", "inside glyph 0's list"},
    };
    return cases;
}

// The parameter is an index into psfDamageCases(), so a test is printed with a plain number rather
// than with the contents of a struct that holds a std::function.
class PsfDamage : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PsfDamage, FailsNamingTheByte) {
    const PsfDamageCase& c = psfDamageCases()[GetParam()];
    // Both fonts carry a table, which the table cases need, and their sizes are the ones behind
    // the two table offsets.
    const PsfTestFont written = c.version == 1 ? makeFont(1, 8, 6, 256, true) : makeFont(2, 10, 4, 8, true);
    std::vector<std::uint8_t> bytes = writePsf(written);
    c.damage(bytes);
    OneBitFont font;
    OneBitProblem problem;
    // The checks below read `problem`, so a damaged file that is accepted ends the test here.
    ASSERT_FALSE(readPsf(bytes, font, problem));
    EXPECT_EQ(problem.offset, std::optional<std::uint64_t>(c.offset)) << problem.sentence;
    EXPECT_EQ(problem.place, c.place);
    EXPECT_NE(problem.sentence.find(c.says), std::string::npos) << problem.sentence;
}

// The range excludes its end, so each index is valid and a case added to the list is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, PsfDamage, ::testing::Range<std::size_t>(0, psfDamageCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(psfDamageCases()[info.param].name);
                         });

// Every prefix of a font with a table fails, the fault inside the bytes given.
TEST(PsfDamage, EveryShortenedFileFails) {
    for (const PsfTestFont& written : {makeFont(1, 8, 6, 256, true), makeFont(2, 10, 4, 8, true)}) {
        // Cutting exactly at the start of the table must fail as well: the header still announces
        // a table, and no list follows.
        const std::vector<std::uint8_t> bytes = writePsf(written);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            OneBitFont font;
            OneBitProblem problem;
            ASSERT_FALSE(readPsf(std::span(bytes).first(length), font, problem)) << length;
            ASSERT_FALSE(problem.sentence.empty());
            // A problem without an offset becomes length + 1 and fails the check. An offset equal
            // to the length is allowed, as it names the end of the shortened file.
            ASSERT_LE(problem.offset.value_or(length + 1), length) << problem.sentence;
        }
    }
}

TEST(PsfFormat, LooksLikePsfByItsMagic) {
    struct Case {
        std::vector<std::uint8_t> head;
        bool psf;
    };
    // Two bytes are enough for PSF 1, and the mode is judged only when a third byte is there. PSF
    // 2 needs all four bytes of its magic. The head starting with 0x01 is a PCF font's, and an
    // empty one must give false.
    for (const Case& c : std::vector<Case>{{{0x36, 0x04, 0x02, 0x10}, true},
                                           {{0x36, 0x04}, true},
                                           {{0x36, 0x04, 0x08, 0x10}, false},  // no such mode
                                           {{0x72, 0xB5, 0x4A, 0x86, 0, 0}, true},
                                           {{0x72, 0xB5, 0x4A}, false},
                                           {{0x01, 'f', 'c', 'p'}, false},
                                           {{}, false}})
        EXPECT_EQ(looksLikePsf(c.head), c.psf) << ::testing::PrintToString(c.head);
}

// ---------------------------------------------------------------------------------------
// The console fonts Debian installs, and the fuzzer's seeds.

const std::filesystem::path ConsoleFonts = "/usr/share/consolefonts";

// Returns an empty vector both when the file cannot be read and when it does not unpack within 64
// MiB, so callers have to check for emptiness.
std::vector<std::uint8_t> gunzipped(const std::filesystem::path& path) {
    ByteBlock packed, bytes;
    if (readFileBytes(path.c_str(), 0, packed) != FileRead::Read) return {};
    if (gunzipBytes(packed.bytes(), 64u << 20, bytes) != Gunzip::Done) return {};
    // The two pointers select the vector's range constructor, so the bytes are copied out before
    // the block that holds them is destroyed.
    return {bytes.data(), bytes.data() + bytes.size()};
}

// What a console font's own header and table say, read here as plainly as possible: the
// glyph count, where glyphs start and their size, the code points listed (outside
// sequences), and the glyph listed for 'A'.
struct PsfFacts {
    // These values are worked out without calling readPsf, so they can serve as an independent
    // answer to compare it with.
    int version = 0;
    std::size_t glyphs = 0, glyphsAt = 0, charSize = 0, width = 0, height = 0;
    std::size_t codePoints = 0;
    std::optional<std::size_t> glyphOfA;
};

PsfFacts factsOf(const std::vector<std::uint8_t>& b) {
    PsfFacts f;
    // Reads n bytes as a little-endian number, starting from the highest: the bytes 20 00 00 00
    // give 32. A position past the end throws, so a truncated file fails the test instead of
    // giving wrong facts.
    const auto le = [&](std::size_t at, int n) {
        std::size_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
        return v;
    };
    bool table = false;
    // One byte decides the version, and whatever is not PSF 1 is read as PSF 2. The input has to
    // be a PSF font already.
    if (b.at(0) == 0x36) {
        // Bit 0 of the mode byte doubles the glyph count, and either of bits 1 and 2 announces a
        // table. Rows are one byte wide, so the glyph size in bytes equals the height.
        f.version = 1, f.glyphs = b.at(2) & 1 ? 512 : 256, f.glyphsAt = 4, f.charSize = b.at(3);
        f.width = 8, f.height = b.at(3), table = (b.at(2) & 6) != 0;
    } else {
        f.version = 2, f.glyphs = le(16, 4), f.glyphsAt = le(8, 4), f.charSize = le(20, 4);
        f.height = le(24, 4), f.width = le(28, 4), table = le(12, 4) & 1;
    }
    // Without a table glyph i stands for code point i, so each glyph counts once and 'A' is glyph
    // 0x41.
    if (!table) {
        f.codePoints = f.glyphs;
        f.glyphOfA = 0x41;
        return f;
    }
    std::size_t at = f.glyphsAt + f.glyphs * f.charSize;
    for (std::size_t glyph = 0; glyph < f.glyphs; ++glyph) {
        bool sequences = false;
        for (;;) {
            // PSF 1 entries are 16-bit numbers and PSF 2 is read byte by byte. The end mark FF and
            // the sequence mark FE never occur in UTF-8, so they cannot be mistaken for part of a
            // character.
            const std::size_t entry = f.version == 1 ? le(at, 2) : b.at(at);
            at += f.version == 1 ? 2 : 1;
            if (entry == (f.version == 1 ? 0xFFFFu : 0xFFu)) break;
            // The flag stays set until the glyph's list ends, because sequences come after the
            // single code points. For U+00C5, stored as C3 85, C3 is counted and 85 is not, since
            // 85 & C0 is 80.
            if (entry == (f.version == 1 ? 0xFFFEu : 0xFEu)) sequences = true;
            // In UTF-8 a character is its lead byte and the bytes 80-BF after it.
            else if (!sequences && (f.version == 1 || (entry & 0xC0) != 0x80)) {
                ++f.codePoints;
                // The first glyph listed for 'A' is kept, which matches the search for the first
                // such glyph in MatchTheirOwnHeaderAndTable.
                if (entry == 0x41 && !f.glyphOfA) f.glyphOfA = glyph;
            }
        }
    }
    return f;
}

struct SystemPsf {
    const char* file;
    int version;
};
// The file's name in ctest's listing (the same every run).
[[maybe_unused]] void PrintTo(const SystemPsf& font, std::ostream* out) { *out << font.file; }

class PsfSystemFonts : public ::testing::TestWithParam<SystemPsf> {};

TEST_P(PsfSystemFonts, MatchTheirOwnHeaderAndTable) {
    // The fonts belong to the system and not to the project, so an absent file skips the test
    // rather than failing it.
    const std::filesystem::path path = ConsoleFonts / GetParam().file;
    if (!std::filesystem::is_regular_file(path))
        GTEST_SKIP() << path << " is absent: install the Debian package console-setup-linux";
    const std::vector<std::uint8_t> bytes = gunzipped(path);
    ASSERT_FALSE(bytes.empty()) << path << " does not gunzip";
    OneBitFont font;
    OneBitProblem problem;
    ASSERT_TRUE(readPsf(bytes, font, problem)) << problem.sentence;
    const PsfFacts facts = factsOf(bytes);
    EXPECT_EQ(facts.version, GetParam().version);
    // The reader gives one glyph per listed code point, not one per bitmap, so the count is
    // compared with the code points and not with the header's glyph count.
    EXPECT_EQ(font.glyphs.size(), facts.codePoints);
    EXPECT_EQ(font.ascent, static_cast<std::int32_t>(facts.height));
    ASSERT_TRUE(facts.glyphOfA.has_value());
    const OneBitGlyph* a = nullptr;
    for (const OneBitGlyph& g : font.glyphs)
        if (g.codePoint == U'A' && !a) a = &g;
    ASSERT_NE(a, nullptr);
    // Equal widths mean equal row sizes, without which the byte comparison below would mean
    // nothing.
    ASSERT_EQ(a->width, static_cast<std::int32_t>(facts.width));
    // The file's bytes of that glyph, rows already MSB first (the padding bits are clear in
    // these fonts).
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(facts.glyphsAt + *facts.glyphOfA * facts.charSize);
    const std::vector<std::uint8_t> expected(from, from + static_cast<std::ptrdiff_t>(facts.charSize));
    // charSize bytes are taken from the reader's bits, which works because its rows have the same
    // padding to whole bytes as the file's.
    const std::vector<std::uint8_t> ours(font.bits.begin() + static_cast<std::ptrdiff_t>(a->bitsAt),
                                         font.bits.begin() + static_cast<std::ptrdiff_t>(a->bitsAt + facts.charSize));
    EXPECT_EQ(ours, expected);
    // Together with the next check this requires some zero bytes but not all of them, so a blank
    // or solid bitmap cannot pass as a match.
    EXPECT_GT(std::count(expected.begin(), expected.end(), 0), 0) << "an A has clear rows";
    EXPECT_LT(std::count(expected.begin(), expected.end(), 0), static_cast<std::ptrdiff_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Debian, PsfSystemFonts,
                         ::testing::Values(SystemPsf{"Lat15-Fixed16.psf.gz", 1}, SystemPsf{"Uni2-Terminus16.psf.gz", 1},
                                           SystemPsf{"Uni2-VGA16.psf.gz", 1},
                                           SystemPsf{"Uni2-Terminus32x16.psf.gz", 2},
                                           SystemPsf{"Lat15-Terminus18x10.psf.gz", 2},
                                           SystemPsf{"Lat15-Terminus12x6.psf.gz", 2}),
                         [](const ::testing::TestParamInfo<SystemPsf>& info) {
                             std::string name;
                             // GoogleTest names may not contain hyphens or dots, so the suffix is
                             // dropped and other characters become underscores:
                             // "Lat15-Fixed16.psf.gz" gives "Lat15_Fixed16".
                             for (char ch : std::string(info.param.file).substr(0, std::string(info.param.file).find(".psf")))
                                 name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
                             return name;
                         });

TEST(PsfSystemFonts, EveryInstalledConsoleFontReads) {
    if (!std::filesystem::is_directory(ConsoleFonts))
        GTEST_SKIP() << ConsoleFonts << " is absent: install console-setup-linux";
    std::size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ConsoleFonts)) {
        // Other files in the folder are passed over and do not count as read, so a folder without
        // such fonts ends in a skip below.
        if (!entry.path().filename().string().ends_with(".psf.gz")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::uint8_t> bytes = gunzipped(entry.path());
        ASSERT_FALSE(bytes.empty());
        OneBitFont font;
        OneBitProblem problem;
        // This check does not stop the loop, so one run reports each font that fails; the trace
        // above names the file.
        EXPECT_TRUE(readPsf(bytes, font, problem)) << problem.sentence << " at byte " << problem.offset.value_or(0);
        EXPECT_EQ(font.glyphs.size(), factsOf(bytes).codePoints);
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "no console font in " << ConsoleFonts;
}

// The fuzzer's seeds (fuzz/corpus/psf/, written by make_bitmap_seeds) are fonts it reads.
TEST(PsfFormat, TheFuzzSeedsRead) {
    const std::filesystem::path folder = gridfont::testing::projectRoot() / "fuzz" / "corpus" / "psf";
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ByteBlock file;
        ASSERT_EQ(readFileBytes(entry.path().c_str(), 0, file), FileRead::Read);
        // Seeds may be stored packed or plain. A packed one is read again from its path, and if it
        // fails to unpack the empty result makes readPsf fail below.
        const std::vector<std::uint8_t> bytes =
            isGzip(file.bytes()) ? gunzipped(entry.path()) : std::vector<std::uint8_t>(file.data(), file.data() + file.size());
        OneBitFont font;
        OneBitProblem problem;
        EXPECT_TRUE(readPsf(bytes, font, problem)) << problem.sentence;
        EXPECT_FALSE(font.glyphs.empty());
        // The limit applies to the seed as stored, so a packed one is measured before unpacking.
        EXPECT_LE(file.size(), 4096u) << "the fuzzer reads at most 4096 bytes";
        ++seeds;
    }
    // Guards against an emptied folder, where the loop would check nothing and the test would
    // pass.
    EXPECT_GE(seeds, 4u);
}

}  // namespace
