// From a bitmap font's own character codes to Unicode code points, by the X11 charset
// its file names (BDF CHARSET_REGISTRY and CHARSET_ENCODING, the same PCF properties).
//
// ISO10646 (any encoding) is Unicode itself. ISO8859-1 and ASCII are its first 256 (or 128)
// code points. Any other one-byte charset that the C library's iconv knows (ISO8859-2 to
// -16, KOI8-R, KOI8-U, CP1251 ...) is turned into a 256-entry table once, when the font is
// read. Multi-byte charsets (JISX0208, GB2312, KSC5601 ...) and unknown names are refused
// with a sentence saying so. A font that names no charset at all keeps its codes as they
// are (most such files are Unicode or Latin-1 fonts).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gridfont::detail {

class CharsetMap {
public:
    // The map for a registry and encoding ("ISO8859", "5"); both empty: codes kept.
    // nullopt, with `why` said, when the charset cannot be mapped.
    static std::optional<CharsetMap> forCharset(std::string_view registry, std::string_view encoding,
                                                std::string& why);

    // The code point of a font code; nullopt when the charset has none for it (a code
    // past a one-byte table, or a hole in it).
    std::optional<char32_t> map(std::uint32_t code) const;

    // "ISO8859-5", or "" for a font that names none.
    const std::string& name() const { return name_; }

private:
    enum class Kind { Identity, Unicode, Table };
    Kind kind_ = Kind::Identity;
    std::uint32_t tableSize_ = 0;  // 128 or 256 for tables
    std::array<char32_t, 256> table_{};  // 0xFFFFFFFF: no code point
    std::string name_;
};

}  // namespace gridfont::detail
