// PCF files into a OneBitFont (see one_bit_font.h): the tables come from pcf_tables.cpp;
// here each glyph's metrics are held to the limits and its bitmap to the bitmap data,
// the font's codes go through its charset to Unicode, and the bits of every encoded
// glyph are rewritten as MSB-first rows of whole bytes.
//
// How PCF stores a bitmap: rows of ascent + descent lines, each padded to the glyph pad
// (1, 2, 4 or 8 bytes). The data is a run of scan units (1, 2 or 4 bytes) written in the
// file's byte order, and within a unit the leftmost pixel is the most or the least
// significant bit (the bit order). As X's own reader does, the bits of each byte are
// reversed when the leftmost pixel is the least significant bit, and the bytes of each
// scan unit of the whole data are reversed when byte order and bit order differ (a last
// unit the data does not fill is left as it is). Scan units of 8 bytes are read only when
// no reversal of units is needed, since X gives them no meaning.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "fontlib/detail/charset_map.h"
#include "fontlib/detail/one_bit_font.h"
#include "fontlib/detail/pcf_tables.h"

namespace gridfont::detail {

namespace {

constexpr std::size_t NotConverted = static_cast<std::size_t>(-1);

bool fail(OneBitProblem& problem, std::uint64_t offset, std::string place, std::string sentence) {
    problem.sentence = std::move(sentence);
    problem.offset = offset;
    problem.place = std::move(place);
    return false;
}

std::uint8_t reversedBits(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// How the bitmap data's bytes are laid out.
struct BitmapLayout {
    std::uint64_t pad = 1;   // row padding in bytes
    std::uint64_t unit = 1;  // bytes reversed together (1: none)
    bool lsbFirst = false;   // bits reversed within bytes

    explicit BitmapLayout(std::uint32_t format) {
        pad = std::uint64_t{1} << (format & PcfGlyphPadMask);
        const bool msbByte = (format & PcfByteMask) != 0, msbBit = (format & PcfBitMask) != 0;
        lsbFirst = !msbBit;
        unit = msbByte != msbBit ? std::uint64_t{1} << ((format & PcfScanUnitMask) >> 4) : 1;
    }
    std::uint64_t rowBytes(std::int32_t width) const {
        const std::uint64_t bits = static_cast<std::uint64_t>(width), padBits = pad * 8;
        return (bits + padBits - 1) / padBits * pad;
    }
    // The byte of the data that holds logical byte p (as if the data were MSB first).
    std::uint64_t source(std::uint64_t p, std::uint64_t dataSize) const {
        if (unit == 1) return p;
        const std::uint64_t base = p - p % unit;
        if (dataSize - base < unit) return p;  // the unfilled last unit
        return base + (unit - 1 - (p - base));
    }
};

class Assembler {
public:
    Assembler(const PcfTables& tables, OneBitFont& out, OneBitProblem& problem)
        : t_(tables), out_(out), problem_(problem), layout_(tables.bitmapsFormat) {}

    bool run() {
        std::string why;
        const std::optional<CharsetMap> charset =
            CharsetMap::forCharset(t_.properties.charsetRegistry, t_.properties.charsetEncoding, why);
        if (!charset) return fail(problem_, t_.propertiesAt, "properties table", why);
        if (!placeFont() || !checkLayout() || !checkGlyphs() || !encode(*charset)) return false;
        convert();
        return true;
    }

private:
    bool placeFont() {
        std::optional<std::int32_t> ascent = t_.fontAscent, descent = t_.fontDescent;
        std::string where = t_.acceleratorsPlace + " at byte " + std::to_string(t_.acceleratorsAt);
        if (!ascent || !descent) {
            // No accelerators: the BDF properties, which bdftopcf copies from the file.
            ascent = t_.properties.fontAscent;
            descent = t_.properties.fontDescent;
            where = "FONT_ASCENT and FONT_DESCENT properties";
            if (!ascent || !descent)
                return fail(problem_, 0, "PCF header",
                            "the file has no accelerators table and no FONT_ASCENT and FONT_DESCENT properties, so "
                            "its line height is unknown");
        }
        if (*ascent < -OneBitMaxOffset || *ascent > OneBitMaxOffset || *descent < -OneBitMaxOffset ||
            *descent > OneBitMaxOffset || std::int64_t{*ascent} + *descent < 0)
            return fail(problem_, t_.acceleratorsPlace.empty() ? t_.propertiesAt : t_.acceleratorsAt,
                        t_.acceleratorsPlace.empty() ? "properties table" : t_.acceleratorsPlace,
                        "the font's ascent " + std::to_string(*ascent) + " and descent " + std::to_string(*descent) +
                            " (from the " + where + ") must each lie within " + std::to_string(OneBitMaxOffset) +
                            " of 0 and must not add up to less than 0");
        out_.ascent = *ascent;
        out_.descent = *descent;
        out_.name = t_.properties.font;
        out_.pointSize = t_.properties.pixelSize.value_or(0);
        if (out_.pointSize < 0 || out_.pointSize > OneBitMaxSide) out_.pointSize = 0;  // a size nobody can use
        return true;
    }

    bool checkLayout() {
        if ((t_.bitmapsFormat & PcfScanUnitMask) == PcfScanUnitMask && layout_.unit != 1)
            return fail(problem_, t_.bitmapsAt, "bitmaps table",
                        "the bitmaps table at byte " + std::to_string(t_.bitmapsAt) +
                            " names scan units of 8 bytes with byte order and bit order differing, which X gives no "
                            "meaning");
        return true;
    }

    // Every glyph, encoded or not: sizes and offsets inside the limits, bitmap inside the data.
    bool checkGlyphs() {
        const std::string place = "metrics table";
        for (std::size_t i = 0; i < t_.metrics.size(); ++i) {
            const PcfMetric& m = t_.metrics[i];
            const auto glyph = [&] { return "glyph " + std::to_string(i) + "'s metrics at byte " + std::to_string(m.at); };
            const std::int32_t width = m.rightSideBearing - m.leftSideBearing;  // 16-bit fields: no overflow
            const std::int32_t height = m.ascent + m.descent;
            if (width < 0 || width > OneBitMaxSide || height < 0 || height > OneBitMaxSide)
                return fail(problem_, m.at, place,
                            glyph() + " make it " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels (bearings " + std::to_string(m.leftSideBearing) + " to " +
                                std::to_string(m.rightSideBearing) + ", ascent " + std::to_string(m.ascent) +
                                ", descent " + std::to_string(m.descent) + "); each side must be 0 to " +
                                std::to_string(OneBitMaxSide));
            const std::int32_t offsetY = out_.ascent - m.ascent;
            const auto outside = [](std::int32_t v) { return v < -OneBitMaxOffset || v > OneBitMaxOffset; };
            if (outside(m.leftSideBearing) || outside(m.characterWidth) || outside(offsetY))
                return fail(problem_, m.at, place,
                            glyph() + " place it at " + std::to_string(m.leftSideBearing) + ", " + std::to_string(offsetY) +
                                " with advance " + std::to_string(m.characterWidth) + "; each must lie within " +
                                std::to_string(OneBitMaxOffset) + " of 0");
            const std::uint64_t offset = t_.bitmapOffsets[i];
            const std::uint64_t size = layout_.rowBytes(width) * static_cast<std::uint64_t>(height);
            if (offset > t_.bitmapData.size() || size > t_.bitmapData.size() - offset)
                return fail(problem_, t_.bitmapOffsetsAt + 4 * std::uint64_t{i}, "bitmaps table",
                            "glyph " + std::to_string(i) + "'s bitmap (" + std::to_string(size) +
                                " bytes at data byte " + std::to_string(offset) + ", offset given at byte " +
                                std::to_string(t_.bitmapOffsetsAt + 4 * std::uint64_t{i}) +
                                ") lies outside the bitmap data of " + std::to_string(t_.bitmapData.size()) +
                                " bytes at byte " + std::to_string(t_.bitmapDataAt));
        }
        return true;
    }

    // One glyph per encoded code with a code point; glyphs with none are counted as skipped.
    bool encode(const CharsetMap& charset) {
        const std::uint32_t columns = t_.lastCol - t_.firstCol + 1;
        std::vector<bool> used(t_.metrics.size(), false);
        std::size_t emitted = 0;
        // Each entry's code point, mapped once for both passes (NoCode: none).
        constexpr char32_t NoCode = 0xFFFFFFFFu;
        std::vector<char32_t> mapped(t_.glyphIndices.size(), NoCode);
        for (std::size_t k = 0; k < t_.glyphIndices.size(); ++k) {
            const std::uint16_t index = t_.glyphIndices[k];
            if (index == 0xFFFF) continue;
            if (index >= t_.metrics.size())
                return fail(problem_, t_.glyphIndicesAt + 2 * std::uint64_t{k}, "encodings table",
                            "the encodings table's entry at byte " + std::to_string(t_.glyphIndicesAt + 2 * std::uint64_t{k}) +
                                " names glyph " + std::to_string(index) + ", but the font has " +
                                std::to_string(t_.metrics.size()));
            const std::optional<char32_t> codePoint = charset.map(codeAt(k, columns));
            if (!codePoint) continue;
            mapped[k] = *codePoint;
            used[index] = true;
            ++emitted;
        }
        // The bits of every glyph used, before any of them is stored.
        std::uint64_t total = 0;
        std::int64_t skipped = 0;
        for (std::size_t i = 0; i < t_.metrics.size(); ++i) {
            if (!used[i]) {
                ++skipped;
                continue;
            }
            const PcfMetric& m = t_.metrics[i];
            total += oneBitRowBytes(m.rightSideBearing - m.leftSideBearing) *
                     static_cast<std::uint64_t>(m.ascent + m.descent);
        }
        if (total > OneBitMaxBitsBytes)
            return fail(problem_, t_.bitmapsAt, "bitmaps table",
                        "the glyphs of the bitmaps table at byte " + std::to_string(t_.bitmapsAt) + " take " +
                            std::to_string(total) + " bytes of bits, more than the " +
                            std::to_string(OneBitMaxBitsBytes) + " a font may have");
        out_.glyphsSkipped = static_cast<std::int32_t>(skipped);
        out_.bits.reserve(static_cast<std::size_t>(total));
        out_.glyphs.reserve(emitted);
        for (std::size_t k = 0; k < t_.glyphIndices.size(); ++k) {
            const std::uint16_t index = t_.glyphIndices[k];
            if (index == 0xFFFF || mapped[k] == NoCode) continue;
            const PcfMetric& m = t_.metrics[index];
            OneBitGlyph g;
            g.codePoint = mapped[k];
            g.width = m.rightSideBearing - m.leftSideBearing;
            g.height = m.ascent + m.descent;
            g.offsetX = m.leftSideBearing;
            g.offsetY = out_.ascent - m.ascent;
            g.advance = m.characterWidth;
            g.offset = t_.bitmapDataAt + t_.bitmapOffsets[index];
            g.bitsAt = index;  // the glyph's index until convert() stores its bits
            out_.glyphs.push_back(g);
        }
        // DEFAULT_CHAR names a font code; the encodings table repeats it when there is no
        // property. It becomes the replacement only when the font has a glyph for it.
        const std::uint32_t defaultCode = t_.properties.defaultChar
                                              ? static_cast<std::uint32_t>(*t_.properties.defaultChar)
                                              : t_.encodingDefaultChar;
        if (const std::optional<std::size_t> k = indexOfCode(defaultCode, columns);
            k && t_.glyphIndices[*k] != 0xFFFF)
            out_.replacement = charset.map(defaultCode);
        return true;
    }

    std::uint32_t codeAt(std::size_t k, std::uint32_t columns) const {
        const std::uint32_t row = t_.firstRow + static_cast<std::uint32_t>(k / columns);
        const std::uint32_t col = t_.firstCol + static_cast<std::uint32_t>(k % columns);
        return row << 8 | col;
    }
    std::optional<std::size_t> indexOfCode(std::uint32_t code, std::uint32_t columns) const {
        const std::uint32_t row = code >> 8, col = code & 0xFF;
        if (code > 0xFFFF || row < t_.firstRow || row > t_.lastRow || col < t_.firstCol || col > t_.lastCol)
            return std::nullopt;
        return std::size_t{row - t_.firstRow} * columns + (col - t_.firstCol);
    }

    // The bits of each glyph used, once however many codes share it.
    void convert() {
        std::vector<std::size_t> bitsAt(t_.metrics.size(), NotConverted);
        for (OneBitGlyph& g : out_.glyphs) {
            const std::size_t index = g.bitsAt;
            if (bitsAt[index] == NotConverted) {
                bitsAt[index] = out_.bits.size();
                appendBits(index, g.width, g.height);
            }
            g.bitsAt = bitsAt[index];
        }
    }

    void appendBits(std::size_t index, std::int32_t width, std::int32_t height) {
        const std::uint64_t stride = layout_.rowBytes(width), rowBytes = oneBitRowBytes(width);
        const std::uint64_t dataSize = t_.bitmapData.size();
        // The bits of the last byte past the glyph's width are cleared: the file may hold
        // anything there.
        const auto lastMask = static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
        if (layout_.unit == 1 && !layout_.lsbFirst && rowBytes > 0) {
            // MSB first with no units to undo (as bdftopcf writes by default): whole rows.
            const std::size_t start = out_.bits.size();
            out_.bits.resize(start + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
            std::uint8_t* to = out_.bits.data() + start;
            const std::uint8_t* from = t_.bitmapData.data() + t_.bitmapOffsets[index];
            const auto copyRows = [&](auto bytes) {
                // A fixed row size (the usual 8 and 16 pixels) copies in one move, no call.
                for (std::int32_t y = 0; y < height; ++y, to += rowBytes, from += stride) {
                    std::memcpy(to, from, bytes);
                    to[rowBytes - 1] &= lastMask;
                }
            };
            if (rowBytes == 1) copyRows(std::integral_constant<std::size_t, 1>{});
            else if (rowBytes == 2) copyRows(std::integral_constant<std::size_t, 2>{});
            else copyRows(static_cast<std::size_t>(rowBytes));
            return;
        }
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint64_t rowAt = t_.bitmapOffsets[index] + stride * static_cast<std::uint64_t>(y);
            for (std::uint64_t x = 0; x < rowBytes; ++x) {
                std::uint8_t byte = t_.bitmapData[static_cast<std::size_t>(layout_.source(rowAt + x, dataSize))];
                if (layout_.lsbFirst) byte = reversedBits(byte);
                if (x + 1 == rowBytes) byte &= lastMask;
                out_.bits.push_back(byte);
            }
        }
    }

    const PcfTables& t_;
    OneBitFont& out_;
    OneBitProblem& problem_;
    BitmapLayout layout_;
};

}  // namespace

bool looksLikePcf(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 0x01 && head[1] == 'f' && head[2] == 'c' && head[3] == 'p';
}

bool readPcf(std::span<const std::uint8_t> bytes, OneBitFont& out, OneBitProblem& problem) {
    PcfTables tables;
    if (!readPcfTables(bytes, tables, problem)) return false;
    return Assembler(tables, out, problem).run();
}

}  // namespace gridfont::detail
