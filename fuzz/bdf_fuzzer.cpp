// bdf_fuzzer: one input = the bytes of one BDF file, read by readBdf. Whatever the bytes:
// no crash, leak, read outside the input or undefined behaviour. A file that reads has
// every glyph inside the limits of one_bit_font.h, its rows back to back in `bits` (each
// glyph's starting where the one before ends, the last ending at the end, no bit set past
// a glyph's width), code points that are Unicode scalar values, a replacement that is
// some glyph's code point, and bytes that looksLikeBdf takes. A file that does not read
// says why, on a line of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fontlib/detail/one_bit_font.h"

using namespace gridfont::detail;

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "bdf_fuzzer: check failed: %s\n", what);
    std::abort();
}

bool withinOffset(std::int64_t v) { return v >= -OneBitMaxOffset && v <= OneBitMaxOffset; }

void checkRead(const OneBitFont& font, std::span<const std::uint8_t> bytes) {
    require(looksLikeBdf(bytes), "a file that reads does not look like BDF");
    require(withinOffset(font.ascent) && withinOffset(font.descent), "ascent or descent past the limit");
    require(font.glyphsSkipped >= 0, "a negative count of skipped glyphs");
    require(font.glyphs.size() <= static_cast<std::size_t>(OneBitMaxGlyphs), "more glyphs than the limit");
    require(font.bits.size() <= OneBitMaxBitsBytes, "more bits than the limit");
    std::size_t next = 0;
    bool replacementFound = false;
    for (const OneBitGlyph& g : font.glyphs) {
        require(g.width >= 0 && g.width <= OneBitMaxSide && g.height >= 0 && g.height <= OneBitMaxSide,
                "a glyph's size past the limit");
        require((g.width == 0) == (g.height == 0), "a glyph with pixels in one direction only");
        require(withinOffset(g.offsetX) && withinOffset(g.offsetY) && withinOffset(g.advance),
                "a glyph's offset or advance past the limit");
        require(g.codePoint <= 0x10FFFF && !(g.codePoint >= 0xD800 && g.codePoint <= 0xDFFF),
                "a code point that is no Unicode scalar value");
        require(g.line >= 1, "a glyph without its line");
        require(g.bitsAt == next, "a glyph's rows do not follow the glyph before it");
        const std::size_t rowBytes = oneBitRowBytes(g.width);
        const std::size_t size = rowBytes * static_cast<std::size_t>(g.height);
        require(g.bitsAt <= font.bits.size() && size <= font.bits.size() - g.bitsAt, "a glyph's rows pass the bits");
        const unsigned spare = static_cast<unsigned>(rowBytes * 8 - static_cast<std::size_t>(g.width));
        if (spare > 0)
            for (std::int32_t y = 0; y < g.height; ++y)
                require((font.bits[g.bitsAt + static_cast<std::size_t>(y) * rowBytes + rowBytes - 1] &
                         ((1u << spare) - 1)) == 0,
                        "a bit set past a glyph's width");
        next = g.bitsAt + size;
        replacementFound = replacementFound || (font.replacement && *font.replacement == g.codePoint);
    }
    require(next == font.bits.size(), "bits left over after the last glyph");
    require(!font.replacement || replacementFound, "the replacement is no glyph's code point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OneBitFont font;
    OneBitProblem problem;
    if (readBdf(text, font, problem)) {
        checkRead(font, {data, size});
    } else {
        require(!problem.sentence.empty(), "a refusal without a sentence");
        require(problem.line >= 1, "a refusal without its line");
    }
    return 0;
}
