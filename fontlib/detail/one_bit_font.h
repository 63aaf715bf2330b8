// Fonts of one-bit glyphs (BDF, PCF, PSF) as their readers give them, before the glyph
// builder makes the record.
//
// Data flow: file bytes (gzip already undone) -> readBdf / readPcf / readPsf -> OneBitFont
// (every glyph's bits, MSB first, rows padded to whole bytes; placement relative to the
// line's top) -> loadOneBitFont (one_bit_load.cpp) -> GlyphBuilder -> BitmapFont.
//
// The readers check every count, size and offset against the bytes they were given and
// against OneBitLimits before they allocate; they never read outside their input. A
// reader that fails says why and where in a OneBitProblem and leaves `out` for the
// caller to drop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gridfont::detail {

// One glyph. Its pixels are rows of (width + 7) / 8 bytes starting at OneBitFont::bits
// [bitsAt]; bit 7 of a row's first byte is its leftmost pixel; a set bit is ink.
struct OneBitGlyph {
    char32_t codePoint = 0;
    std::int32_t width = 0;    // pixels; 0 for a glyph without ink (a space)
    std::int32_t height = 0;
    // From the pen at the line's top-left to the bitmap's top-left corner: offsetY is
    // ascent - (bitmap's top above the baseline), as the layout layer places glyphs.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t advance = 0;  // pixels the pen moves after the glyph
    std::size_t bitsAt = 0;
    // Where the glyph stands in its file, for messages: a BDF line, a PCF/PSF offset.
    std::int32_t line = 0;
    std::uint64_t offset = 0;
};

struct OneBitFont {
    std::vector<OneBitGlyph> glyphs;  // in file order; code points may repeat (first wins)
    std::vector<std::uint8_t> bits;
    std::int32_t ascent = 0;   // pixels from a line's top to its baseline
    std::int32_t descent = 0;  // pixels below the baseline; line height = ascent + descent
    // The glyph drawn for characters the font lacks (BDF and PCF DEFAULT_CHAR), as a code
    // point the font has; nullopt: none named.
    std::optional<char32_t> replacement;
    std::string name;          // the font's own name (BDF FONT, PCF FONT property), may be empty
    std::int32_t pointSize = 0;  // pixel size as the file states it (PIXEL_SIZE, PSF height); 0: unknown
    std::int32_t glyphsSkipped = 0;  // glyphs left out on purpose (unencoded, other registries)
};

// The bytes of one glyph row.
inline std::size_t oneBitRowBytes(std::int32_t width) { return (static_cast<std::size_t>(width) + 7) / 8; }

// What went wrong, and where: a BDF line (counted from 1), or a byte offset for binary
// files; place names the element ("glyph 12 (STARTCHAR A)", "metrics table").
struct OneBitProblem {
    std::string sentence;
    std::int32_t line = 0;
    std::optional<std::uint64_t> offset;
    std::string place;
};

// Bounds a file may claim; past them it is refused before anything is allocated.
constexpr std::int64_t OneBitMaxGlyphs = 1 << 21;       // every Unicode scalar value fits
constexpr std::int64_t OneBitMaxSide = 4096;            // a glyph's width or height in pixels
constexpr std::int64_t OneBitMaxOffset = 32767;         // |offsets|, |advance|, ascent, descent
constexpr std::uint64_t OneBitMaxBitsBytes = 256ull << 20;  // all glyphs' bits together

// The readers: true with `out` filled, or false with `problem` said.
bool readBdf(std::string_view bytes, OneBitFont& out, OneBitProblem& problem);
bool readPcf(std::span<const std::uint8_t> bytes, OneBitFont& out, OneBitProblem& problem);
bool readPsf(std::span<const std::uint8_t> bytes, OneBitFont& out, OneBitProblem& problem);

// First-byte tests for the format table (on the bytes after any gzip layer).
bool looksLikeBdf(std::span<const std::uint8_t> head);
bool looksLikePcf(std::span<const std::uint8_t> head);
bool looksLikePsf(std::span<const std::uint8_t> head);

}  // namespace gridfont::detail
