// FreeType's PCF driver as the yardstick for readPcf: a font FreeType opens (a file, gzip
// or not, or bytes in memory) compared glyph by glyph with a OneBitFont read from it.
//
// Data flow: FreeType's one charmap (the font's own codes, as its encodings table gives
// them) -> the code point a test expects for each code -> the OneBitFont's glyph for that
// code point -> size, placement, advance and every bit compared with FreeType's rendering.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/detail/one_bit_font.h"

namespace gridfont::testing {

// The code point a font code should have; nullopt: the reader should leave it out.
using CodeToCodePoint = std::function<std::optional<char32_t>(std::uint32_t code)>;

struct FreeTypeComparison {
    bool opened = false;        // FreeType read the font
    std::string registry;       // its CHARSET_REGISTRY and CHARSET_ENCODING as FreeType saw them
    std::string encoding;
    std::size_t compared = 0;   // glyphs compared
    std::vector<std::string> differences;  // the first few, in words
};

// Every code in FreeType's charmap, through `toCodePoint`, against `font`; also the count of
// glyphs and the line's ascent and descent. Empty `differences`: they agree.
FreeTypeComparison compareWithFreeType(const std::filesystem::path& file, const detail::OneBitFont& font,
                                       const CodeToCodePoint& toCodePoint);
FreeTypeComparison compareWithFreeType(const std::vector<std::uint8_t>& bytes, const detail::OneBitFont& font,
                                       const CodeToCodePoint& toCodePoint);

}  // namespace gridfont::testing
