// The tables of an X11 PCF file as they stand in the file, checked for size and format
// but not yet turned into glyphs.
//
// Data flow: file bytes -> readPcfTables (pcf_tables.cpp: the table of contents, then
// the properties, accelerators, metrics, bitmaps and encodings tables, each one's own
// format word held to the table of contents) -> PcfTables -> readPcf (pcf_reader.cpp)
// checks each glyph against the bitmap data, maps codes to Unicode and converts the bits.
//
// PCF's layout: "\1fcp", a 32-bit little-endian table count, then per table four 32-bit
// little-endian words (type, format, size, offset). Every table starts with its format
// word (little-endian); the rest of the table is in the byte order the format names.
// Tables this library has no use for (ink metrics, scalable widths, glyph names) are not
// looked at, so their damage goes unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

// Table types (one bit each) and format words.
constexpr std::uint32_t PcfProperties = 1u << 0;
constexpr std::uint32_t PcfAccelerators = 1u << 1;
constexpr std::uint32_t PcfMetrics = 1u << 2;
constexpr std::uint32_t PcfBitmaps = 1u << 3;
constexpr std::uint32_t PcfInkMetrics = 1u << 4;
constexpr std::uint32_t PcfBdfEncodings = 1u << 5;
constexpr std::uint32_t PcfSwidths = 1u << 6;
constexpr std::uint32_t PcfGlyphNames = 1u << 7;
constexpr std::uint32_t PcfBdfAccelerators = 1u << 8;

constexpr std::uint32_t PcfFormatMask = 0xFFFFFF00u;  // the kind of table layout
constexpr std::uint32_t PcfDefaultFormat = 0x000u;
constexpr std::uint32_t PcfAccelWithInkBounds = 0x100u;  // accelerators: two more bounds
constexpr std::uint32_t PcfCompressedMetrics = 0x100u;   // metrics: five bytes a glyph
constexpr std::uint32_t PcfGlyphPadMask = 3u << 0;       // rows padded to 1 << n bytes
constexpr std::uint32_t PcfByteMask = 1u << 2;           // set: most significant byte first
constexpr std::uint32_t PcfBitMask = 1u << 3;            // set: most significant bit is leftmost
constexpr std::uint32_t PcfScanUnitMask = 3u << 4;       // bitmaps read in units of 1 << n bytes

// The table of contents' entry for one table.
struct PcfTable {
    std::uint32_t format = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    std::uint64_t entryAt = 0;  // where the entry stands in the table of contents
};

// One glyph's metrics (compressed ones already widened).
struct PcfMetric {
    std::int32_t leftSideBearing = 0;
    std::int32_t rightSideBearing = 0;
    std::int32_t characterWidth = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::uint64_t at = 0;  // file offset of the entry
};

// The properties this library uses; absent ones stay empty.
struct PcfPropertyValues {
    std::string font;
    std::string charsetRegistry;
    std::string charsetEncoding;
    std::optional<std::int32_t> pixelSize;
    std::optional<std::int32_t> defaultChar;
    std::optional<std::int32_t> fontAscent;
    std::optional<std::int32_t> fontDescent;
};

struct PcfTables {
    PcfPropertyValues properties;
    std::uint64_t propertiesAt = 0;
    // fontAscent and fontDescent of the BDF accelerators table, else of the accelerators
    // table; nullopt when the file has neither.
    std::optional<std::int32_t> fontAscent;
    std::optional<std::int32_t> fontDescent;
    std::uint64_t acceleratorsAt = 0;
    std::string acceleratorsPlace;

    std::vector<PcfMetric> metrics;
    std::uint64_t metricsAt = 0;

    std::uint32_t bitmapsFormat = 0;
    std::uint64_t bitmapsAt = 0;
    std::vector<std::uint32_t> bitmapOffsets;  // into bitmapData, one per glyph
    std::uint64_t bitmapOffsetsAt = 0;         // file offset of the first
    std::span<const std::uint8_t> bitmapData;  // the bitmap data for the format's pad
    std::uint64_t bitmapDataAt = 0;

    std::uint32_t firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0;  // byte2, byte1 ranges
    std::uint32_t encodingDefaultChar = 0xFFFF;
    std::vector<std::uint16_t> glyphIndices;  // per code in the ranges; 0xFFFF: none
    std::uint64_t encodingsAt = 0;
    std::uint64_t glyphIndicesAt = 0;
};

// Reads and checks the tables readPcf needs: metrics, bitmaps and encodings must be
// there, properties and the accelerators may be missing. False with `problem` said.
bool readPcfTables(std::span<const std::uint8_t> bytes, PcfTables& out, OneBitProblem& problem);

}  // namespace gridfont::detail
