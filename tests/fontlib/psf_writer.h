// A small PSF writer for the tests: PSF 1 and PSF 2 fonts with or without a Unicode
// table, several code points and sequences a glyph, as the console tools write them.
//
// Data flow: PsfTestFont (glyphs as rows of '#' and '.', the table's listings) -> writePsf
// -> the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridfont::testing {

// What one glyph is listed under in the Unicode table.
struct PsfListing {
    std::vector<char32_t> codePoints;
    std::vector<std::vector<char32_t>> sequences;
};

struct PsfTestFont {
    int version = 2;
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::vector<std::vector<std::string>> glyphs;  // rows of '#' and '.'
    bool table = false;
    std::vector<PsfListing> listings;  // one per glyph when `table`
    std::uint32_t psf2HeaderSize = 32;
};

namespace psf_writer_detail {

inline void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putUtf8(std::vector<std::uint8_t>& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | c >> 18));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
}

}  // namespace psf_writer_detail

// The bytes of one glyph row.
inline std::uint32_t psfRowBytes(std::uint32_t width) { return (width + 7) / 8; }

inline std::vector<std::uint8_t> writePsf(const PsfTestFont& f) {
    using namespace psf_writer_detail;
    std::vector<std::uint8_t> out;
    if (f.version == 1) {
        out = {0x36, 0x04, static_cast<std::uint8_t>((f.glyphs.size() == 512 ? 0x01 : 0) | (f.table ? 0x02 : 0)),
               static_cast<std::uint8_t>(f.height)};
        for (const PsfListing& l : f.listings)
            if (!l.sequences.empty()) out[2] |= 0x04;
    } else {
        out = {0x72, 0xB5, 0x4A, 0x86};
        putLe(out, 0, 4);
        putLe(out, f.psf2HeaderSize, 4);
        putLe(out, f.table ? 1 : 0, 4);
        putLe(out, static_cast<std::uint32_t>(f.glyphs.size()), 4);
        putLe(out, psfRowBytes(f.width) * f.height, 4);
        putLe(out, f.height, 4);
        putLe(out, f.width, 4);
        out.resize(f.psf2HeaderSize, 0);
    }
    for (const auto& rows : f.glyphs)
        for (const std::string& row : rows) {
            std::vector<std::uint8_t> bytes(psfRowBytes(f.width), 0);
            for (std::size_t x = 0; x < row.size(); ++x)
                if (row[x] == '#') bytes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    if (!f.table) return out;
    for (const PsfListing& l : f.listings) {
        const auto put = [&](char32_t c) {
            if (f.version == 1) putLe(out, c, 2);
            else putUtf8(out, c);
        };
        for (char32_t c : l.codePoints) put(c);
        for (const auto& sequence : l.sequences) {
            if (f.version == 1) putLe(out, 0xFFFE, 2);
            else out.push_back(0xFE);
            for (char32_t c : sequence) put(c);
        }
        if (f.version == 1) putLe(out, 0xFFFF, 2);
        else out.push_back(0xFF);
    }
    return out;
}

}  // namespace gridfont::testing
