// The text pieces of a BDF file, for bdf_reader.cpp: lines (ended by LF, CR LF or a lone
// CR), the words on a line, decimal numbers and hex bitmap rows.
//
// Everything here is a view into the file's bytes: a line, a word and a row are never
// copied, so reading a file of tens of thousands of glyphs costs one pass and no
// allocation per line. Numbers are read by hand (no exceptions, no locale) and stop
// growing long before they could overflow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace gridfont::detail::bdf {

// Spaces and tabs separate words; a form feed or vertical tab counts as one too.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

inline std::string_view trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The first word of `rest` (leading blanks skipped); `rest` keeps what follows it. Empty
// when the line has no more words.
inline std::string_view nextWord(std::string_view& rest) {
    std::size_t begin = 0;
    while (begin < rest.size() && isBlank(rest[begin])) ++begin;
    std::size_t end = begin;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    const std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
}

// The file's lines, one after the other, with their numbers counted from 1.
class Lines {
public:
    // A UTF-8 byte order mark before the first line is not part of it.
    explicit Lines(std::string_view bytes) : bytes_(bytes) {
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    // The next line without its end; false when the bytes are used up.
    bool next(std::string_view& line) {
        const std::size_t size = bytes_.size();
        if (pos_ >= size) return false;
        const char* data = bytes_.data();
        std::size_t end = pos_;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        line = std::string_view(data + pos_, end - pos_);
        if (end < size) end += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        pos_ = end;
        if (number_ < std::numeric_limits<std::int32_t>::max()) ++number_;
        return true;
    }

    // The number of the line next() gave last (0 before the first).
    std::int32_t number() const { return number_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::int32_t number_ = 0;
};

enum class Number { Ok, Missing, NotANumber, Huge };

// A whole word as a decimal integer with an optional sign. Huge: more than 18 digits'
// worth, which no field of a font can hold (callers check their own ranges).
inline Number readInteger(std::string_view word, std::int64_t& value) {
    if (word.empty()) return Number::Missing;
    std::size_t i = 0;
    const bool negative = word[0] == '-';
    if (word[0] == '-' || word[0] == '+') ++i;
    if (i == word.size()) return Number::NotANumber;
    constexpr std::int64_t Cap = 1'000'000'000'000'000'000;  // 10^18: stop before overflow
    std::int64_t v = 0;
    bool huge = false;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        if (c < '0' || c > '9') return Number::NotANumber;
        if (v >= Cap / 10) huge = true;
        else v = v * 10 + (c - '0');
    }
    if (huge) return Number::Huge;
    value = negative ? -v : v;
    return Number::Ok;
}

// The value of a hex digit, or -1.
inline constexpr std::array<std::int8_t, 256> HexDigits = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    return t;
}();

inline bool isHexDigit(char c) { return HexDigits[static_cast<unsigned char>(c)] >= 0; }

// A line made of hex digits only (after trimming), and at least one.
inline bool isHexLine(std::string_view row) {
    row = trim(row);
    if (row.empty()) return false;
    for (const char c : row)
        if (!isHexDigit(c)) return false;
    return true;
}

enum class Row { Ok, Short, NotHex };

// One bitmap row into `out` (rowBytes bytes). The trimmed row must be hex digits only,
// at least 2 * rowBytes of them; digits past those are ignored, as X's own tools do.
inline Row readHexRow(std::string_view row, std::size_t rowBytes, std::uint8_t* out) {
    row = trim(row);
    for (const char c : row)
        if (!isHexDigit(c)) return Row::NotHex;
    if (row.size() < 2 * rowBytes) return Row::Short;
    for (std::size_t b = 0; b < rowBytes; ++b) {
        const auto high = HexDigits[static_cast<unsigned char>(row[2 * b])];
        const auto low = HexDigits[static_cast<unsigned char>(row[2 * b + 1])];
        out[b] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return Row::Ok;
}

}  // namespace gridfont::detail::bdf
