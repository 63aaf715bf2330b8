// How a string becomes characters: the one place where text is decoded, used by every
// drawing and measuring call (the byte-string calls and the text layout layer).
#pragma once

#include <cstddef>
#include <string_view>

namespace gridfont::detail {

enum class TextEncoding {
    Bytes,  // every byte is one character, code 0-255 (the drawText family)
    Utf8,   // UTF-8; malformed sequences read as U+FFFD
};

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The character starting at text[pos], moving pos past it; pos must be < text.size().
// UTF-8: a byte that cannot start a sequence, a sequence cut short, an overlong form, a
// surrogate (U+D800-U+DFFF) or a value past U+10FFFF gives one U+FFFD per maximal
// invalid part (the Unicode "substitution of maximal subparts"), never a skipped byte.
char32_t decodeNext(std::string_view text, std::size_t& pos, TextEncoding encoding);

}  // namespace gridfont::detail
