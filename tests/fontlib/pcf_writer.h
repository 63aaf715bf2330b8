// A small PCF writer for the tests: the same glyphs written in any of PCF's layouts (byte
// order, bit order, row padding, scan unit, compressed or full metrics), as bdftopcf
// would, so that every layout must read back to the same font. It knows where it put
// each table, so that tests can damage one field of a good file.
//
// Data flow: PcfTestFont (glyphs as rows of '#' and '.', properties, line metrics) +
// PcfLayout -> writePcf -> PcfWritten (the bytes, and each table's place).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gridfont::testing {

struct PcfTestGlyph {
    std::vector<std::uint32_t> codes;  // font codes (byte1 * 256 + byte2); none: unencoded
    std::int16_t leftSideBearing = 0;
    std::int16_t rightSideBearing = 0;
    std::int16_t characterWidth = 0;
    std::int16_t ascent = 0;
    std::int16_t descent = 0;
    std::vector<std::string> rows;  // ascent + descent rows of rightSideBearing - leftSideBearing
};

using PcfPropertyValue = std::variant<std::string, std::int32_t>;

struct PcfTestFont {
    std::vector<PcfTestGlyph> glyphs;
    std::vector<std::pair<std::string, PcfPropertyValue>> properties;
    std::int32_t fontAscent = 0;
    std::int32_t fontDescent = 0;
    std::uint16_t encodingDefaultChar = 0xFFFF;
    bool accelerators = true;      // the accelerators table
    bool bdfAccelerators = false;  // and the BDF accelerators table, with bdfAscentShift added
    std::int32_t bdfAscentShift = 0;
};

struct PcfLayout {
    bool msbByte = true;
    bool msbBit = true;
    std::uint32_t padIndex = 0;   // rows padded to 1 << padIndex bytes
    std::uint32_t unitIndex = 0;  // scan units of 1 << unitIndex bytes
    bool compressedMetrics = false;
    bool inkBounds = false;  // accelerators with ink bounds

    std::uint32_t formatBits() const {
        return padIndex | (msbByte ? 4u : 0u) | (msbBit ? 8u : 0u) | unitIndex << 4;
    }
};

constexpr std::uint32_t PcfTypeProperties = 1u << 0, PcfTypeAccelerators = 1u << 1, PcfTypeMetrics = 1u << 2,
                        PcfTypeBitmaps = 1u << 3, PcfTypeEncodings = 1u << 5, PcfTypeBdfAccelerators = 1u << 8;

struct PcfTablePlace {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;     // with the padding to four bytes
    std::uint32_t content = 0;  // without it
    std::uint32_t entryAt = 0;  // its table of contents entry
};

struct PcfWritten {
    std::vector<std::uint8_t> bytes;
    std::map<std::uint32_t, PcfTablePlace> tables;  // by type

    // Overwrites a 32-bit or 16-bit number at `at` in the given byte order.
    void put32(std::size_t at, std::uint32_t value, bool bigEndian) {
        for (int i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    }
    void put16(std::size_t at, std::uint16_t value, bool bigEndian) {
        for (int i = 0; i < 2; ++i)
            bytes.at(at + i) = static_cast<std::uint8_t>(value >> (bigEndian ? 8 - 8 * i : 8 * i));
    }
};

namespace pcf_writer_detail {

struct Out {
    std::vector<std::uint8_t> bytes;
    bool big = false;
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        if (big) u8(v >> 8), u8(v);
        else u8(v), u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        if (big) u16(v >> 16), u16(v);
        else u16(v), u16(v >> 16);
    }
    void le32(std::uint32_t v) { u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24); }
};

inline void putMetric(Out& o, const PcfTestGlyph& g) {
    for (std::int16_t v : {g.leftSideBearing, g.rightSideBearing, g.characterWidth, g.ascent, g.descent})
        o.u16(static_cast<std::uint16_t>(v));
    o.u16(0);  // attributes
}

inline std::uint8_t reverse(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<std::uint8_t>(0x80 >> i);
    return r;
}

// One glyph's rows, MSB first, each padded to `pad` bytes.
inline std::vector<std::uint8_t> glyphBytes(const PcfTestGlyph& g, std::uint32_t pad) {
    const std::size_t width = static_cast<std::size_t>(g.rightSideBearing - g.leftSideBearing);
    const std::size_t stride = (width + 8 * pad - 1) / (8 * pad) * pad;
    std::vector<std::uint8_t> out(stride * g.rows.size(), 0);
    for (std::size_t y = 0; y < g.rows.size(); ++y)
        for (std::size_t x = 0; x < width && x < g.rows[y].size(); ++x)
            if (g.rows[y][x] == '#') out[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return out;
}

}  // namespace pcf_writer_detail

// The font in the layout: properties, accelerators (and BDF accelerators), metrics,
// bitmaps and encodings tables, each at a multiple of four bytes, in that order.
inline PcfWritten writePcf(const PcfTestFont& font, const PcfLayout& layout) {
    using namespace pcf_writer_detail;
    const std::uint32_t bits = layout.formatBits();
    std::vector<std::pair<std::uint32_t, Out>> tables;
    const auto start = [&](std::uint32_t type, std::uint32_t kind) -> Out& {
        tables.push_back({type, Out{}});
        Out& o = tables.back().second;
        o.le32(kind | bits);
        o.big = layout.msbByte;
        return o;
    };

    {  // properties: entries, padding to four, the strings
        Out& o = start(PcfTypeProperties, 0);
        std::string pool;
        const auto intern = [&](const std::string& s) {
            const auto at = static_cast<std::uint32_t>(pool.size());
            pool += s;
            pool.push_back('\0');
            return at;
        };
        o.u32(static_cast<std::uint32_t>(font.properties.size()));
        for (const auto& [name, value] : font.properties) {
            o.u32(intern(name));
            if (const auto* s = std::get_if<std::string>(&value)) {
                o.u8(1);
                o.u32(intern(*s));
            } else {
                o.u8(0);
                o.u32(static_cast<std::uint32_t>(std::get<std::int32_t>(value)));
            }
        }
        while ((o.bytes.size() - 8) % 4 != 0) o.u8(0);
        o.u32(static_cast<std::uint32_t>(pool.size()));
        for (char c : pool) o.u8(static_cast<unsigned char>(c));
    }
    const auto accelerators = [&](std::uint32_t type, std::int32_t ascent) {
        Out& o = start(type, layout.inkBounds ? 0x100u : 0u);
        for (int i = 0; i < 8; ++i) o.u8(0);
        o.u32(static_cast<std::uint32_t>(ascent));
        o.u32(static_cast<std::uint32_t>(font.fontDescent));
        o.u32(0);  // maxOverlap
        const PcfTestGlyph bounds{};
        for (int i = 0; i < (layout.inkBounds ? 4 : 2); ++i) putMetric(o, bounds);
    };
    if (font.accelerators) accelerators(PcfTypeAccelerators, font.fontAscent);
    if (font.bdfAccelerators) accelerators(PcfTypeBdfAccelerators, font.fontAscent + font.bdfAscentShift);

    {  // metrics
        Out& o = start(PcfTypeMetrics, layout.compressedMetrics ? 0x100u : 0u);
        if (layout.compressedMetrics) {
            o.u16(static_cast<std::uint32_t>(font.glyphs.size()));
            for (const PcfTestGlyph& g : font.glyphs)
                for (std::int16_t v : {g.leftSideBearing, g.rightSideBearing, g.characterWidth, g.ascent, g.descent})
                    o.u8(static_cast<std::uint32_t>(v + 0x80));
        } else {
            o.u32(static_cast<std::uint32_t>(font.glyphs.size()));
            for (const PcfTestGlyph& g : font.glyphs) putMetric(o, g);
        }
    }
    {  // bitmaps: the data for every padding is sized, the layout's own is written
        Out& o = start(PcfTypeBitmaps, 0);
        const std::uint32_t pad = 1u << layout.padIndex, unit = 1u << layout.unitIndex;
        std::vector<std::uint8_t> data;
        std::vector<std::uint32_t> offsets;
        for (const PcfTestGlyph& g : font.glyphs) {
            offsets.push_back(static_cast<std::uint32_t>(data.size()));
            const std::vector<std::uint8_t> rows = glyphBytes(g, pad);
            data.insert(data.end(), rows.begin(), rows.end());
        }
        // The leftmost pixel is the low bit of each byte for LSB bit order; each whole scan
        // unit of the data has its bytes reversed when byte and bit order differ.
        if (!layout.msbBit)
            for (std::uint8_t& b : data) b = reverse(b);
        if (layout.msbByte != layout.msbBit)
            for (std::size_t at = 0; at + unit <= data.size(); at += unit)
                std::reverse(data.begin() + static_cast<std::ptrdiff_t>(at),
                             data.begin() + static_cast<std::ptrdiff_t>(at + unit));
        o.u32(static_cast<std::uint32_t>(font.glyphs.size()));
        for (std::uint32_t offset : offsets) o.u32(offset);
        for (std::uint32_t p = 0; p < 4; ++p) {
            std::size_t size = 0;
            for (const PcfTestGlyph& g : font.glyphs) size += glyphBytes(g, 1u << p).size();
            o.u32(static_cast<std::uint32_t>(size));
        }
        o.bytes.insert(o.bytes.end(), data.begin(), data.end());
    }
    {  // encodings: the smallest ranges of rows and columns that hold every code
        Out& o = start(PcfTypeEncodings, 0);
        std::uint32_t firstCol = 0xFF, lastCol = 0, firstRow = 0xFF, lastRow = 0;
        for (const PcfTestGlyph& g : font.glyphs)
            for (std::uint32_t code : g.codes) {
                firstCol = std::min(firstCol, code & 0xFF), lastCol = std::max(lastCol, code & 0xFF);
                firstRow = std::min(firstRow, code >> 8), lastRow = std::max(lastRow, code >> 8);
            }
        const std::uint32_t columns = lastCol - firstCol + 1;
        std::vector<std::uint16_t> index(columns * (lastRow - firstRow + 1), 0xFFFF);
        for (std::size_t i = 0; i < font.glyphs.size(); ++i)
            for (std::uint32_t code : font.glyphs[i].codes)
                index[((code >> 8) - firstRow) * columns + (code & 0xFF) - firstCol] = static_cast<std::uint16_t>(i);
        for (std::uint32_t v : {firstCol, lastCol, firstRow, lastRow}) o.u16(v);
        o.u16(font.encodingDefaultChar);
        for (std::uint16_t i : index) o.u16(i);
    }

    PcfWritten written;
    Out file;
    file.le32(0x70636601u);
    file.le32(static_cast<std::uint32_t>(tables.size()));
    std::uint32_t at = 8 + 16 * static_cast<std::uint32_t>(tables.size());
    for (auto& [type, table] : tables) {
        const auto content = static_cast<std::uint32_t>(table.bytes.size());
        while (table.bytes.size() % 4 != 0) table.u8(0);
        written.tables[type] = {at, static_cast<std::uint32_t>(table.bytes.size()), content,
                                static_cast<std::uint32_t>(file.bytes.size())};
        file.le32(type);
        file.le32(std::uint32_t{table.bytes[0]} | std::uint32_t{table.bytes[1]} << 8 |
                  std::uint32_t{table.bytes[2]} << 16 | std::uint32_t{table.bytes[3]} << 24);  // its format word
        file.le32(static_cast<std::uint32_t>(table.bytes.size()));
        file.le32(at);
        at += static_cast<std::uint32_t>(table.bytes.size());
    }
    for (auto& [type, table] : tables) file.bytes.insert(file.bytes.end(), table.bytes.begin(), table.bytes.end());
    written.bytes = std::move(file.bytes);
    return written;
}

}  // namespace gridfont::testing
