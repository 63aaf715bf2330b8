// Numbers, format words and mode words of description files, and the writer of the
// file the wizard and the font baker produce. Depends on nothing but the standard library.
#include "fontlib/detail/description_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fontlib/detail/wrapping.h"

namespace gridfont {

namespace {

// Changes ASCII letters only, whatever the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is lowered, so prefix must be given in lower case.
bool startsWithLower(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of a radix, wrapping to 32 bits as the value is built.
std::int32_t radixNumber(std::string_view digits, std::uint32_t radix) {
    std::uint32_t value = 0;
    for (char c : digits) {
        std::uint32_t d;
        const char l = lower(c);
        if (isDigit(c)) d = static_cast<std::uint32_t>(c - '0');
        else if (l >= 'a' && l <= 'f') d = static_cast<std::uint32_t>(l - 'a' + 10);
        else break;
        // A digit too large for the radix ends the number like any other character: "102" in
        // binary is read as "10" and gives 2.
        if (d >= radix) break;
        // Unsigned arithmetic makes the wrapping well defined: hexadecimal FFFFFFFF becomes -1
        // once it is cast.
        value = value * radix + d;
    }
    return static_cast<std::int32_t>(value);
}

// The longest leading decimal number of text, as its characters; empty when none.
std::string_view decimalPrefix(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "." and "-" are not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        // The exponent is taken only if it has a digit: "2e3x" gives "2e3", but "2em" gives just
        // "2".
        if (j > expStart) i = j;
    }
    return text.substr(0, i);
}

}  // namespace

// Reads "&H", "&O" and "&B" numbers in either case, and otherwise a decimal one. "&HFF" gives 255.
// A line without a number gives 0, as does '&' with another letter, since the decimal reader finds
// no digits there.
std::int32_t settingNumber(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    // The length test makes sure there is a character behind the '&' to look at.
    if (line.size() - i >= 2 && line[i] == '&') {
        const char kind = lower(line[i + 1]);
        const std::string_view digits = line.substr(i + 2);
        if (kind == 'h') return radixNumber(digits, 16);
        if (kind == 'o') return radixNumber(digits, 8);
        if (kind == 'b') return radixNumber(digits, 2);
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool found = false;
    return decimalNumber(line.substr(i), found);
}

// found separates a written 0 from a text with no number, since both return 0. Characters behind
// the number are ignored. Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
std::int32_t decimalNumber(std::string_view text, bool& found) {
    // A copy is needed because strtod wants a terminated string, which a view does not promise.
    const std::string number(decimalPrefix(text));
    found = !number.empty();
    if (!found) return 0;
    // strtod reads exactly this syntax; rint rounds halves to even in the default mode.
    const double value = std::rint(std::strtod(number.c_str(), nullptr));
    // Clamping must come before the cast, because converting a double outside the int32 range is
    // undefined. "3000000000" gives 2147483647.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

namespace {

// Lines end in "\r\n" on every platform.
void line(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

std::string number(std::int32_t v) { return std::to_string(v); }

}  // namespace

// Looks at the last three characters without needing a dot, in any case: "FONT.BMP" gives "bmp".
// Every other name, also one shorter than three characters, gives "png".
std::string formatForPicture(std::string_view pictureName) {
    const std::string_view tail =
        pictureName.size() < 3 ? pictureName : pictureName.substr(pictureName.size() - 3);
    std::string lowered;
    for (char c : tail) lowered.push_back(lower(c));
    return lowered == "bmp" ? "bmp" : "png";
}

namespace {

// The 28 header lines. The count line is passed apart from the rectangles: a grid with
// negative rows and columns states a count it has no rectangles for.
void describeHeader(std::string& out, const DescriptionHeader& h, std::int32_t count) {
    line(out, "# Version:");
    line(out, number(h.version));
    line(out, "");
    line(out, "# Font Image:");
    line(out, h.pictureName);
    line(out, "");
    line(out, "# Format:");
    line(out, h.format);
    line(out, "");
    line(out, "# Font colour depth:");
    // 32 is written as " 32" and -1 as "-1"; settingNumber skips the space when reading it back.
    std::string depth = h.depth >= 0 ? " " : "";  // a number is written with its sign's place
    depth.append(number(h.depth));
    line(out, depth);
    line(out, "");
    line(out, "#Default drawing mode:");
    line(out, h.modeWord);
    line(out, "");
    line(out, "#Default spacing:");
    line(out, number(h.spacing));
    line(out, "");
    line(out, "# Number of characters in the font:");
    line(out, number(count));
    line(out, "");
    line(out, "# Number of lines per character (always 4 when version is 0):");
    line(out, "4");
    line(out, "");
    line(out, "# The first character in the set (ASCII number - normally 32)");
    line(out, number(h.firstCode));
    line(out, "");
    line(out, "");
}

// The six lines of character k, formatted into one small buffer and appended at once: a
// grid of millions of cells makes no temporary strings.
char* putText(char* at, std::string_view text) {
    // Nothing checks for room, so the caller's buffer has to be large enough. The returned pointer
    // is where the next piece goes.
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* putNumber(char* at, std::int32_t v) {
    // to_chars adds no terminating zero, so pieces can be joined by pointer alone.
    return std::to_chars(at, at + 11, v).ptr;  // 11 characters hold every int32
}

// With firstCode 32, character 33 is labelled 'A', as 32 + 33 = 65. Only the low eight bits are
// written, so code 321 also shows as 'A'. The four corners follow on lines of their own, then a
// blank line.
void describeCharacter(std::string& out, const DescriptionHeader& h, std::int32_t k,
                       const GlyphRectangle& r) {
    char text[128];  // 13 + 11 + 5 + 2 + 26, then 4 x (11 + 2), then 2: at most 111
    char* at = putNumber(putText(text, "# Character #"), k);
    at = putText(at, " (= '");
    // The byte itself, except those that would end the line or put a zero byte in it.
    const auto byte = static_cast<unsigned char>(wrap::add(h.firstCode, k) & 0xFF);
    if (byte == 0) at = putText(at, "^@");
    else if (byte == 10) at = putText(at, "^J");
    else if (byte == 13) at = putText(at, "^M");
    else *at++ = static_cast<char>(byte);
    at = putText(at, "'):  (x1, y1)-(x2, y2)=\r\n");
    for (const std::int32_t v : {r.x1, r.y1, r.x2, r.y2}) at = putText(putNumber(at, v), "\r\n");
    at = putText(at, "\r\n");
    out.append(text, static_cast<std::size_t>(at - text));
}

// Grid cells are handed to the sink in batches of this many bytes or so: few calls, and
// memory that does not grow with the grid.
constexpr std::size_t SinkBatchBytes = 1 << 16;

}  // namespace

// Cells go row by row and k numbers them across the rows. Each piece given to the sink ends after
// a whole character, and is valid only during the call because the buffer is cleared and used
// again.
void writeGridDescription(const GridDescription& g, const DescriptionSink& sink) {
    using namespace wrap;
    const DescriptionHeader header{g.pictureName, g.format, g.depth, g.modeWord, 0, g.firstCode};
    std::string out;
    // The extra 256 bytes leave room for the character, at most 111 bytes, that takes the text
    // past the batch size.
    out.reserve(SinkBatchBytes + 256);
    describeHeader(out, header, mul(g.rows, g.columns));
    std::int32_t k = 0;
    for (std::int32_t row = 0; row < g.rows; ++row) {
        for (std::int32_t column = 0; column < g.columns; ++column) {
            GlyphRectangle r;
            r.x1 = add(mul(column, add(g.width, g.gapX)), g.left);
            r.y1 = add(mul(row, add(g.height, g.gapY)), g.top);
            // Corners are inclusive, hence the final 1 taken off. With width 8, gapX 1, left 2 and
            // column 3, x1 is 3 * 9 + 2 = 29 and x2 is 4 * 8 + 3 + 2 - 1 = 36, which spans 8
            // pixels.
            r.x2 = sub(add(add(mul(add(column, 1), g.width), mul(g.gapX, column)), g.left), 1);
            r.y2 = sub(add(add(mul(add(row, 1), g.height), mul(g.gapY, row)), g.top), 1);
            describeCharacter(out, header, k, r);
            k = add(k, 1);
            if (out.size() >= SinkBatchBytes) {
                sink(out);
                out.clear();
            }
        }
    }
    // Sends what is left of the last batch; for a grid without cells this is the header alone.
    if (!out.empty()) sink(out);
}

std::string describeGrid(const GridDescription& g) {
    std::string text;
    writeGridDescription(g, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

std::string describeGlyphs(const DescriptionHeader& header,
                           const std::vector<GlyphRectangle>& glyphs) {
    std::string out;
    describeHeader(out, header, static_cast<std::int32_t>(glyphs.size()));
    std::int32_t k = 0;
    for (const GlyphRectangle& r : glyphs) {
        describeCharacter(out, header, k, r);
        k = wrap::add(k, 1);
    }
    return out;
}

// The order decides: a format word starting with "bmp" wins even over a "%DEFAULT%" picture. "bmp"
// and "png" match as prefixes in any case, whereas "%DEFAULT%" must match exactly.
PictureFormat pictureFormatOf(std::string_view pictureFile, std::string_view formatWord) {
    if (startsWithLower(formatWord, "bmp")) return PictureFormat::Bmp;
    if (pictureFile == "%DEFAULT%" || formatWord == "%DEFAULT%") return PictureFormat::BuiltIn;
    if (startsWithLower(formatWord, "png")) return PictureFormat::Png;
    return PictureFormat::Unknown;
}

// The number is read first and a known word then replaces it. A word must start in the first
// column. Lines with neither read as 0 and end up as 3, the same as "alpha"; "&HFF" stays 255.
std::int32_t drawModeOf(std::string_view line) {
    std::int32_t mode = settingNumber(line);
    if (startsWithLower(line, "trans")) mode = 1;
    if (startsWithLower(line, "alpha")) mode = 3;
    if (startsWithLower(line, "pset")) mode = 2;
    if (mode == 0) mode = 3;
    return mode;
}

namespace {

// Pads to four digits but does not cut longer codes: 65 gives "U+0041" and 0x1F600 gives
// "U+1F600". Even eight digits fit the buffer.
std::string codeWord(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// The results are views into line, so the caller's text must outlive them. Runs of blanks count as
// one separator, and a blank line gives no words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must be digits after an optional '-'; a '+' is refused. Ten digits at most keep
// the 64-bit sum from overflowing, and negating before the range test lets -2147483648 through.
// value is left alone on failure.
bool parseInteger(std::string_view word, std::int32_t& value) {
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) word.remove_prefix(1);
    if (word.empty() || word.size() > 10) return false;
    std::int64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

// Must stay in step with parseGlyphLine and parseKerningLine, which expect exactly four and three
// words. A glyph line looks like "U+0041 0 -2 9". Each count stands before its list, so a reader
// knows how many lines follow.
std::string describeExtended(const ExtendedData& data) {
    std::string out;
    line(out, "# Extended data: line height, baseline, then per character");
    line(out, "# \"code offsetX offsetY advance\", then kerning pairs \"first second amount\".");
    line(out, std::string(ExtendedMarker));
    line(out, "# Line height:");
    line(out, number(data.lineHeight));
    line(out, "# Baseline:");
    line(out, number(data.baseline));
    line(out, "# Number of code points:");
    line(out, number(static_cast<std::int32_t>(data.glyphs.size())));
    for (const ExtendedGlyph& g : data.glyphs)
        line(out, codeWord(g.code) + " " + number(g.offsetX) + " " + number(g.offsetY) + " " +
                      number(g.advance));
    line(out, "# Number of kerning pairs:");
    line(out, number(static_cast<std::int32_t>(data.kerning.size())));
    for (const ExtendedKerning& k : data.kerning)
        line(out, codeWord(k.first) + " " + codeWord(k.second) + " " + number(k.amount));
    return out;
}

// Takes "U+" or "u+" and one to six hexadecimal digits, too few to overflow 32 bits. code is
// written only on success.
bool parseCodePoint(std::string_view word, char32_t& code) {
    if (word.size() < 3 || word.size() > 8 || (word[0] != 'U' && word[0] != 'u') || word[1] != '+')
        return false;
    char32_t v = 0;
    for (char c : word.substr(2)) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<char32_t>(digit);
    }
    code = v;
    return true;
}

// Fields are filled from left to right until one fails, so glyph may be partly changed when this
// returns false.
bool parseGlyphLine(std::string_view text, ExtendedGlyph& glyph) {
    const auto w = words(text);
    return w.size() == 4 && parseCodePoint(w[0], glyph.code) && parseInteger(w[1], glyph.offsetX) &&
           parseInteger(w[2], glyph.offsetY) && parseInteger(w[3], glyph.advance);
}

// As with glyph lines, a missing or extra word fails before pair is touched, while a bad amount
// leaves both code points already set.
bool parseKerningLine(std::string_view text, ExtendedKerning& pair) {
    const auto w = words(text);
    return w.size() == 3 && parseCodePoint(w[0], pair.first) && parseCodePoint(w[1], pair.second) &&
           parseInteger(w[2], pair.amount);
}

}  // namespace gridfont
