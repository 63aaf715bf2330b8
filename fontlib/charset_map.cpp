// X11 charsets to Unicode (see charset_map.h): tables built through iconv, once per font.
#include "fontlib/detail/charset_map.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

namespace gridfont::detail {

namespace {

// Lies above 0x10FFFF, so it cannot be mistaken for a mapped character.
constexpr char32_t NoCodePoint = 0xFFFFFFFFu;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// bytes above 127 would be where char is signed.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The iconv name of an X11 one-byte charset, or empty when it is not one.
std::string iconvName(const std::string& registry, const std::string& encoding) {
    // The encoding is not checked here; iconv_open in buildTable decides whether the name exists.
    // WINDOWS with 1251, for example, becomes CP1251.
    if (registry == "ISO8859") return "ISO-8859-" + encoding;
    if (registry == "KOI8") return "KOI8-" + encoding;  // KOI8-R, KOI8-U
    if (registry == "MICROSOFT" && encoding.rfind("CP", 0) == 0) return encoding;  // MICROSOFT-CP1251
    if (registry == "IBM" && encoding.rfind("CP", 0) == 0) return encoding;        // IBM-CP437
    if (registry == "CP" || registry == "WINDOWS") return "CP" + encoding;
    return "";
}

// The 256 code points of a one-byte charset through iconv; false when iconv lacks it.
bool buildTable(const std::string& name, std::array<char32_t, 256>& table) {
    // Naming the byte order keeps iconv from writing a byte order mark, which would spoil the
    // length test below.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    for (std::uint32_t code = 0; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[8] = {};
        // iconv moves these pointers and counts, so they are set anew for each code.
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every code
        // Four of the eight bytes left means exactly one code point was written. Bytes with no
        // mapping, or with more than one code point, are marked as unmapped.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 4) {
            table[code] = NoCodePoint;
            continue;
        }
        // Puts the bytes together low byte first: 20 04 00 00 gives 0x420. The top byte is widened
        // to unsigned before its shift, so it cannot reach a sign bit.
        table[code] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
    }
    iconv_close(cd);
    return true;
}

}  // namespace

// Names are compared in upper case, while name_ keeps the caller's spelling. The reason in why is
// written only when nullopt is returned.
std::optional<CharsetMap> CharsetMap::forCharset(std::string_view registryText, std::string_view encodingText,
                                                 std::string& why) {
    CharsetMap map;
    const std::string registry = upper(registryText), encoding = upper(encodingText);
    if (registry.empty() && encoding.empty()) return map;
    map.name_ = std::string(registryText) + "-" + std::string(encodingText);
    if (registry == "ISO10646" || registry == "UNICODE") {
        map.kind_ = Kind::Unicode;
        return map;
    }
    // These charsets agree with the first Unicode code points, so no iconv is needed. All 256
    // entries are filled, but a tableSize_ of 128 makes map() refuse the upper half for ASCII.
    if ((registry == "ISO8859" && encoding == "1") || registry == "ASCII" || registry == "ISO646.1991") {
        map.kind_ = Kind::Table;
        map.tableSize_ = registry == "ISO8859" ? 256 : 128;
        for (std::uint32_t c = 0; c < 256; ++c) map.table_[c] = c;
        return map;
    }
    const std::string name = iconvName(registry, encoding);
    if (name.empty() || !buildTable(name, map.table_)) {
        why = "the charset " + map.name_ +
              " is not one this library maps to Unicode (ISO10646, ISO8859-1 to -16, KOI8 and one-byte code pages are)";
        return std::nullopt;
    }
    map.kind_ = Kind::Table;
    map.tableSize_ = 256;
    return map;
}

std::optional<char32_t> CharsetMap::map(std::uint32_t code) const {
    switch (kind_) {
    case Kind::Identity:
    case Kind::Unicode:
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        return static_cast<char32_t>(code);
    case Kind::Table:
        // The size test must come first, as it guards the table index.
        if (code >= tableSize_ || table_[code] == NoCodePoint) return std::nullopt;
        return table_[code];
    }
    return std::nullopt;
}

}  // namespace gridfont::detail
