// What a real one-bit font file holds, read by something other than the font library:
// FreeType (its PCF and BDF drivers) for X11 fonts, and a few lines of this file's own
// for PSF console fonts, which FreeType has no driver for. The real-font tests hold
// loadFont's record and drawLayout's pixels to it.
//
// Data flow: the file -> FreeType's Unicode charmap and FT_LOAD_RENDER | FT_LOAD_MONOCHROME
// bitmaps (or the PSF header, glyph rows and Unicode table) -> one ReferenceGlyph per code
// point, placed as the layout layer places glyphs (from the pen at the line's top).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gridfont::testing {

struct ReferenceGlyph {
    char32_t codePoint = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t offsetX = 0;  // from the pen to the bitmap's left edge
    std::int32_t offsetY = 0;  // from the line's top to the bitmap's top edge
    std::int32_t advance = 0;
    std::vector<std::uint8_t> ink;  // width * height, row by row: 1 where the bit is set

    bool inkAt(std::int32_t x, std::int32_t y) const {
        return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
    }
};

struct ReferenceFont {
    std::string failure;  // empty: the file was read
    std::int32_t ascent = 0;   // pixels from the line's top to the baseline
    std::int32_t descent = 0;  // pixels below it
    std::vector<ReferenceGlyph> glyphs;  // ascending code points, each once
    // The glyph drawn for characters the font lacks: a BDF file's DEFAULT_CHAR property as
    // a code point (Unicode and Latin-1 charsets, where codes are code points; FreeType
    // gives PCF files' default, which lives in their encodings table, no property), or
    // U+FFFD where a PSF table lists it; nullopt: none known.
    std::optional<char32_t> defaultChar;

    const ReferenceGlyph* find(char32_t codePoint) const;
};

// Every code of FreeType's Unicode charmap of the file (PCF, gzip or not, or BDF) at its
// one size; with `only`, just those code points (a code point the charmap lacks is left
// out, so the caller can tell).
ReferenceFont freeTypeReference(const std::filesystem::path& file, const std::vector<char32_t>* only = nullptr);

// A PSF 1 or 2 file (gzip or not) as its own header, glyph rows and Unicode table say:
// a glyph per code point listed (the first glyph that lists it wins; sequences are not
// code points), or glyph i for code point i when the file has no table. Cells stand on
// the baseline: ascent = height, descent 0, every glyph at 0, 0, advancing by the width;
// U+FFFD, where listed, stands for what the font lacks.
ReferenceFont psfReference(const std::filesystem::path& file);

// The file's bytes with any gzip layer undone (zlib's gzread); nullopt when unreadable.
std::optional<std::vector<std::uint8_t>> gunzippedBytes(const std::filesystem::path& file);

}  // namespace gridfont::testing
