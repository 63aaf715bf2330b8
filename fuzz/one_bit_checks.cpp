// The rules of one_bit_checks.h.
#include "fuzz/one_bit_checks.h"

#include "fontlib/detail/gzip_bytes.h"

#include <cstdio>
#include <cstdlib>

namespace gridfont::fuzz {

namespace {

// Turns the rules for a one-bit font read into tests that print the failed rule to stderr and
// abort, so a broken rule ends the fuzz run as a crash. fuzzOneBitFile leads: it unpacks gzip
// input, calls the reader, then hands a success to checkOneBitFont and a refusal to
// checkOneBitProblem. Both compare against the size of the bytes the reader was given, which for
// gzip input is the inflated size.
void require(const char* fuzzer, bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "%s: check failed: %s\n", fuzzer, what);
    std::abort();
}

bool withinOffset(std::int32_t v) { return v >= -detail::OneBitMaxOffset && v <= detail::OneBitMaxOffset; }

}  // namespace

void checkOneBitFont(const char* fuzzer, const detail::OneBitFont& font, std::uint64_t inputSize) {
    require(fuzzer, font.bits.size() <= detail::OneBitMaxBitsBytes, "bits past the limit");
    // Every glyph costs its file a byte at least (an encoding entry, a table entry, its bits).
    require(fuzzer, font.glyphs.size() <= inputSize, "more glyphs than input bytes");
    require(fuzzer, withinOffset(font.ascent) && withinOffset(font.descent), "ascent or descent past the limits");
    require(fuzzer, font.glyphsSkipped >= 0, "a negative count of skipped glyphs");
    // Starts true when the font names no replacement, so the last check then passes. A font that
    // names one but holds no glyphs fails there.
    bool replacementFound = !font.replacement.has_value();
    for (const detail::OneBitGlyph& g : font.glyphs) {
        require(fuzzer, g.width >= 0 && g.width <= detail::OneBitMaxSide, "a glyph's width past the limits");
        require(fuzzer, g.height >= 0 && g.height <= detail::OneBitMaxSide, "a glyph's height past the limits");
        require(fuzzer, withinOffset(g.offsetX) && withinOffset(g.offsetY) && withinOffset(g.advance),
                "a glyph's placement past the limits");
        require(fuzzer, g.codePoint <= 0x10FFFF && (g.codePoint < 0xD800 || g.codePoint > 0xDFFF),
                "a code point that is no Unicode scalar value");
        // The end itself is allowed: an offset equal to inputSize passes.
        require(fuzzer, g.offset <= inputSize, "a glyph placed past the input");
        const std::size_t rowBytes = detail::oneBitRowBytes(g.width);
        const std::uint64_t size = std::uint64_t{rowBytes} * static_cast<std::uint64_t>(g.height);
        // The order matters: bitsAt is tested first so that the unsigned subtraction cannot wrap,
        // and comparing size with what is left avoids a sum that could overflow. The loop below
        // relies on this to index font.bits. For a width of 10 its mask is 0xFF >> 2 = 0x3F, the
        // low six bits of each row's last byte.
        require(fuzzer, g.bitsAt <= font.bits.size() && size <= font.bits.size() - g.bitsAt,
                "a glyph's rows outside the bits");
        // Bits past the width are no ink and must be clear.
        if (g.width % 8 != 0)
            for (std::int32_t y = 0; y < g.height; ++y)
                require(fuzzer, (font.bits[g.bitsAt + y * rowBytes + rowBytes - 1] & (0xFF >> (g.width % 8))) == 0,
                        "bits set past a glyph's width");
        if (font.replacement && g.codePoint == *font.replacement) replacementFound = true;
    }
    require(fuzzer, replacementFound, "the replacement is no glyph's code point");
}

void checkOneBitProblem(const char* fuzzer, const detail::OneBitProblem& problem, std::uint64_t inputSize) {
    require(fuzzer, !problem.sentence.empty(), "a refusal without a sentence");
    require(fuzzer, !problem.place.empty(), "a refusal without a place");
    // Must come before the next check, which dereferences the optional.
    require(fuzzer, problem.offset.has_value(), "a refusal without a byte offset");
    require(fuzzer, *problem.offset <= inputSize, "a refusal naming a byte past the input");
}

void fuzzOneBitFile(const char* fuzzer, OneBitRead read, OneBitSniff looksLike, const std::uint8_t* data,
                    std::size_t size) {
    constexpr std::uint64_t GunzipCap = 64u << 20;
    std::span<const std::uint8_t> bytes(data, size);
    // Declared outside the gzip branch because bytes becomes a view of its contents and is still
    // read after that branch ends.
    detail::ByteBlock inflated;
    if (detail::isGzip(bytes)) {
        if (detail::gunzipBytes(bytes, GunzipCap, inflated) != detail::Gunzip::Done) return;
        bytes = inflated.bytes();
    }
    detail::OneBitFont font;
    detail::OneBitProblem problem;
    if (read(bytes, font, problem)) {
        // Asked only after a successful read: a refused file may pass or fail the format test.
        if (!looksLike(bytes)) {
            std::fprintf(stderr, "%s: check failed: a file read does not look like its format\n", fuzzer);
            std::abort();
        }
        checkOneBitFont(fuzzer, font, bytes.size());
    } else {
        checkOneBitProblem(fuzzer, problem, bytes.size());
    }
}

}  // namespace gridfont::fuzz
