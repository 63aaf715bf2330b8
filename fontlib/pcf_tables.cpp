// PCF's table of contents and the tables readPcf uses (see pcf_tables.h). Every count is
// held to the bytes of its table before anything is allocated for it; offsets are summed
// in uint64, and every message names the byte offset in the file where the fault lies.
#include "fontlib/detail/pcf_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "fontlib/detail/byte_view.h"

namespace gridfont::detail {

namespace {

// Pads to eight digits, so 14 becomes 0x0000000E; that is ten characters and a terminator, which
// fits the 16-byte buffer.
std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Returns false whatever the input, so a check can report and leave in one statement. The offset
// is counted from the start of the file, so callers holding a table offset convert it with fileAt
// first.
bool fail(OneBitProblem& problem, std::uint64_t offset, std::string place, std::string sentence) {
    problem.sentence = std::move(sentence);
    problem.offset = offset;
    problem.place = std::move(place);
    return false;
}

// One table's bytes, in the table's byte order; offsets are from the table's start.
struct TableBytes {
    // Holds just this table's bytes, already cut to the file's end by open(), so a bounds check
    // against the view also keeps reads inside the file.
    ByteView view;
    std::uint64_t at = 0;  // the table's offset in the file
    std::uint32_t format = 0;
    // Applies to the fields after the format word; the format word itself is read little-endian in
    // every table.
    bool bigEndian = false;
    std::string place;  // "metrics table"

    // Turns a table offset into a file offset for messages: byte 4 of a table at 200 is file byte
    // 204.
    std::uint64_t fileAt(std::uint64_t local) const { return at + local; }
    std::string where() const { return "the " + place + " at byte " + std::to_string(at); }
    // The failure of a table that ends before `need` bytes.
    bool tooShort(OneBitProblem& problem, std::uint64_t need, const std::string& what) const {
        // Points at the first byte past the table, where the missing data would have begun. The
        // need is counted from the table's start, not from the field that was cut off.
        return fail(problem, at + view.size(), place,
                    where() + " is " + std::to_string(view.size()) + " bytes long and ends inside " + what +
                        " (it needs " + std::to_string(need) + ")");
    }
};

// Names the tables that run() opens; the other types share the plain word "table". The result goes
// into messages and, for accelerators, into acceleratorsPlace.
const char* placeOf(std::uint32_t type) {
    switch (type) {
    case PcfProperties: return "properties table";
    case PcfAccelerators: return "accelerators table";
    case PcfMetrics: return "metrics table";
    case PcfBitmaps: return "bitmaps table";
    case PcfBdfEncodings: return "encodings table";
    case PcfBdfAccelerators: return "BDF accelerators table";
    default: return "table";
    }
}

// Reads the file in two stages: readContents() notes where the tables lie, then run() has open()
// check and frame one table at a time for the read method that fills out_. The methods return
// false once problem_ has been filled, and the first failure ends the read.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, PcfTables& out, OneBitProblem& problem)
        : file_(bytes), out_(out), problem_(problem) {}

    // The order matters: the contents come first because open() needs entries_, and metrics come
    // before bitmaps. A failure part way leaves what was already read in out_, so the result is
    // usable only when this returns true.
    bool run() {
        if (!readContents()) return false;
        // Checks presence before any table is opened, because open() dereferences the entry
        // without testing it. Properties and accelerators may be absent. The reported offset 4 is
        // the header's table count.
        for (std::uint32_t type : {PcfMetrics, PcfBitmaps, PcfBdfEncodings})
            if (!entries_[indexOf(type)])
                return fail(problem_, 4, "table of contents",
                            std::string("the file has no ") + placeOf(type) + " (its table of contents at byte 8 lists " +
                                std::to_string(tableCount_) + " tables)");
        // One object serves every table in turn; a successful open() sets all its fields, so
        // nothing carries over from the table before.
        TableBytes table;
        if (entries_[indexOf(PcfProperties)]) {
            if (!open(PcfProperties, table) || !readProperties(table)) return false;
        }
        // The BDF accelerators are the more exact of the two (they cover every glyph, the
        // others only the encoded ones), so they win when the file has both.
        for (std::uint32_t type : {PcfBdfAccelerators, PcfAccelerators}) {
            if (!entries_[indexOf(type)]) continue;
            // A damaged BDF accelerators table fails the whole read; the plain one is tried only
            // when the contents list no BDF one.
            if (!open(type, table) || !readAccelerators(table)) return false;
            // Without this the plain table would be read second and overwrite the ascent and
            // descent just stored.
            break;
        }
        // Must precede readBitmaps(), which compares its own glyph count with the size of
        // out_.metrics.
        if (!open(PcfMetrics, table) || !readMetrics(table)) return false;
        if (!open(PcfBitmaps, table) || !readBitmaps(table)) return false;
        if (!open(PcfBdfEncodings, table) || !readEncodings(table)) return false;
        return true;
    }

private:
    // A type's position here is its slot in entries_, and the array's length sets the number of
    // slots. Ink metrics, scalable widths and glyph names get slots but are not opened by run().
    static constexpr std::array<std::uint32_t, 9> Types = {PcfProperties, PcfAccelerators, PcfMetrics,
                                                           PcfBitmaps,    PcfInkMetrics,   PcfBdfEncodings,
                                                           PcfSwidths,    PcfGlyphNames,   PcfBdfAccelerators};
    static std::size_t indexOf(std::uint32_t type) {
        for (std::size_t i = 0; i < Types.size(); ++i)
            if (Types[i] == type) return i;
        // One past the last slot means an unknown type. It must be tested before it is used as an
        // index, as readContents() does for types taken from the file.
        return Types.size();
    }

    // Records entries without judging their offsets or sizes; open() does that later, so a bad
    // entry for a table that is not opened does not fail the font.
    bool readContents() {
        if (!file_.has(0, 8))
            return fail(problem_, file_.size(), "PCF header",
                        "the file ends at byte " + std::to_string(file_.size()) + ", inside the 8-byte PCF header");
        // The header and table of contents are little-endian whatever order the tables use, so the
        // bytes 01 66 63 70 read as 0x70636601.
        if (file_.u32(0, false) != 0x70636601u)  // "\1fcp"
            return fail(problem_, 0, "PCF header", "the file does not start with PCF's bytes 01 66 63 70 (\"\\1fcp\")");
        tableCount_ = file_.u32(4, false);
        // The header check above keeps this subtraction from wrapping. An entry takes 16 bytes: a
        // 100-byte file has room for 92 / 16 = 5 entries.
        const std::uint64_t room = (file_.size() - 8) / 16;
        if (tableCount_ > room)
            return fail(problem_, 4, "table of contents",
                        "the table of contents at byte 8 lists " + std::to_string(tableCount_) +
                            " tables, but the file (" + std::to_string(file_.size()) + " bytes) has room for " +
                            std::to_string(room));
        // The count has been held to the room in the file, so the four words of every entry lie
        // inside it.
        for (std::uint64_t i = 0; i < tableCount_; ++i) {
            const std::uint64_t at = 8 + 16 * i;
            const std::size_t index = indexOf(file_.u32(at, false));
            // The first entry of a type wins, as in X's own reader.
            if (index == Types.size() || entries_[index]) continue;
            // The words after the type are format, size and offset. The entry's own position is
            // kept too, so that messages can name the entry when the table it points to is wrong.
            entries_[index] = PcfTable{file_.u32(at + 4, false), file_.u32(at + 8, false), file_.u32(at + 12, false), at};
        }
        return true;
    }

    // The table of a type: inside the file, starting with the format its entry names.
    bool open(std::uint32_t type, TableBytes& table) {
        // The entry must exist: run() has checked this for the type before each call.
        const PcfTable& entry = *entries_[indexOf(type)];
        table.place = placeOf(type);
        table.at = entry.offset;
        // An offset equal to the file's size passes here, leaves a table of zero bytes and fails
        // at the format word below. The test also keeps the subtraction that sizes the table from
        // going below zero.
        if (entry.offset > file_.size())
            return fail(problem_, entry.entryAt, table.place,
                        "the table of contents' entry at byte " + std::to_string(entry.entryAt) + " puts the " +
                            table.place + " at byte " + std::to_string(entry.offset) + ", past the file's end at byte " +
                            std::to_string(file_.size()));
        // bdftopcf gives the last table (the BDF accelerators, mostly) a size past the file's
        // end; as FreeType does, the table ends with the file then, and the checks of its
        // contents say whether what is there is enough.
        const std::uint64_t size = std::min<std::uint64_t>(entry.size, file_.size() - entry.offset);
        // From here on offsets count from the table's start. An entry of 500 bytes at offset 900
        // in a 1000-byte file gives a view of 100 bytes.
        table.view = ByteView(file_.sub(entry.offset, size));
        if (!table.view.has(0, 4))
            return fail(problem_, entry.entryAt, table.place,
                        table.where() + " is " + std::to_string(size) + " bytes long, too short for its format word");
        table.format = table.view.u32(0, false);
        // The whole words must match, not just the layout kind, since the low bits also carry the
        // byte order and bitmap padding that later reads depend on.
        if (table.format != entry.format)
            return fail(problem_, entry.offset, table.place,
                        table.where() + " starts with format " + hex32(table.format) +
                            ", its table of contents' entry at byte " + std::to_string(entry.entryAt) + " says " +
                            hex32(entry.format));
        // Set only after the format word is confirmed; the read methods pass it to each multi-byte
        // read.
        table.bigEndian = (table.format & PcfByteMask) != 0;
        return true;
    }

    // Reports the table's first byte, which is where the rejected format word lies.
    bool badFormat(const TableBytes& table) {
        return fail(problem_, table.at, table.place,
                    table.where() + " has format " + hex32(table.format) + ", which is not one PCF files use for it");
    }

    // The table runs format, count, nine-byte records, padding, pool size, string pool. A record
    // holds a name offset, a kind byte and a value, which is a number or another pool offset.
    // Names not looked for are passed over, and when a name occurs twice the later record of the
    // right kind wins.
    bool readProperties(const TableBytes& t) {
        if ((t.format & PcfFormatMask) != PcfDefaultFormat) return badFormat(t);
        if (!t.view.has(4, 4)) return t.tooShort(problem_, 8, "its property count");
        const std::uint32_t count = t.view.u32(4, t.bigEndian);
        // Nine bytes a property, padded to a multiple of four, then the pool's size.
        const std::uint64_t padding = (count & 3) ? 4 - (count & 3) : 0;
        // Computed in 64 bits, so a huge count cannot wrap to a small offset. Nine leaves 1 when
        // divided by 4, so the count's low two bits give the padding: 5 properties take 45 bytes
        // plus 3, and the pool size sits at 8 + 48 = 56.
        const std::uint64_t poolSizeAt = 8 + 9 * std::uint64_t{count} + padding;
        // Since the pool size follows the records, finding it inside the table proves that the
        // records are inside too, which bounds the loop below.
        if (!t.view.has(poolSizeAt, 4))
            return fail(problem_, t.fileAt(4), t.place,
                        t.where() + " says " + std::to_string(count) + " properties, more than its " +
                            std::to_string(t.view.size()) + " bytes hold");
        const std::uint32_t poolSize = t.view.u32(poolSizeAt, t.bigEndian);
        const std::uint64_t poolAt = poolSizeAt + 4;
        if (!t.view.has(poolAt, poolSize))
            return fail(problem_, t.fileAt(poolSizeAt), t.place,
                        t.where() + " says its strings take " + std::to_string(poolSize) + " bytes, past the table's end");
        // A view of its own makes the pool offsets start at 0 and stops a string from running on
        // into bytes after the pool.
        const ByteView pool(t.view.sub(poolAt, poolSize));
        std::string text;
        // Leaves its result in the shared text, so a second call replaces the first string. The
        // entry offset is a table offset from which the property number is worked out: 26 gives
        // (26 - 8) / 9 = 2. An offset equal to the pool's size is refused, so an empty pool fails
        // any property.
        const auto poolString = [&](std::uint32_t offset, std::uint64_t entryAt, const char* what) {
            if (offset >= pool.size())
                return fail(problem_, t.fileAt(entryAt), t.place,
                            "property " + std::to_string((entryAt - 8) / 9) + " at byte " +
                                std::to_string(t.fileAt(entryAt)) + " puts its " + what + " at string byte " +
                                std::to_string(offset) + ", past the end of the strings (" +
                                std::to_string(pool.size()) + " bytes)");
            // A string ends at its zero byte (or, lacking one, with the strings).
            text.clear();
            for (std::uint64_t i = offset; i < pool.size() && pool.u8(i) != 0; ++i)
                text.push_back(static_cast<char>(pool.u8(i)));
            return true;
        };
        PcfPropertyValues& values = out_.properties;
        out_.propertiesAt = t.at;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = 8 + 9 * i;
            if (!poolString(t.view.u32(at, t.bigEndian), at, "name")) return false;
            // Copied because reading the property's value below overwrites text.
            const std::string name = text;
            const bool isString = t.view.u8(at + 4) != 0;
            // The kind byte puts the value at an odd distance of 5 from the record's start, so
            // records cannot be read as whole aligned words.
            const std::uint32_t value = t.view.u32(at + 5, t.bigEndian);
            // A property of the wrong kind (a number where a string belongs) is passed over.
            std::string* stringSlot = name == "FONT"               ? &values.font
                                      : name == "CHARSET_REGISTRY" ? &values.charsetRegistry
                                      : name == "CHARSET_ENCODING" ? &values.charsetEncoding
                                                                   : nullptr;
            // At most one of the two slots is set, as no name is in both lists; both stay null for
            // a name not looked for.
            std::optional<std::int32_t>* numberSlot = name == "PIXEL_SIZE"     ? &values.pixelSize
                                                      : name == "DEFAULT_CHAR" ? &values.defaultChar
                                                      : name == "FONT_ASCENT"  ? &values.fontAscent
                                                      : name == "FONT_DESCENT" ? &values.fontDescent
                                                                               : nullptr;
            if (isString && stringSlot) {
                // The value is checked as a pool offset only for a string that is wanted; for
                // other records it is not looked at, but a bad name offset still fails the table.
                if (!poolString(value, at, "value")) return false;
                *stringSlot = text;
            } else if (!isString && numberSlot) {
                *numberSlot = static_cast<std::int32_t>(value);
            }
        }
        return true;
    }

    // Takes just the ascent and descent. They are stored unchecked here; placeFont() holds them to
    // the limits and falls back on the font properties when no accelerators table was read.
    bool readAccelerators(const TableBytes& t) {
        const std::uint32_t kind = t.format & PcfFormatMask;
        if (kind != PcfDefaultFormat && kind != PcfAccelWithInkBounds) return badFormat(t);
        // Eight flag bytes, ascent, descent, overlap, then two (or four) 12-byte bounds.
        const std::uint64_t need = 4 + 8 + 12 + 24 + (kind == PcfAccelWithInkBounds ? 24 : 0);
        // The size is 48 bytes, or 72 with ink bounds. The bounds must be present although their
        // values are not used.
        if (!t.view.has(0, need)) return t.tooShort(problem_, need, "its bounds");
        // Four format bytes and eight flag bytes come first, so the ascent is at 12 and the
        // descent at 16.
        out_.fontAscent = t.view.i32(12, t.bigEndian);
        out_.fontDescent = t.view.i32(16, t.bigEndian);
        out_.acceleratorsAt = t.at;
        // A place that is not empty tells placeFont() that the values came from this table, and it
        // names the table in messages.
        out_.acceleratorsPlace = t.place;
        return true;
    }

    // Shared by the metrics and bitmaps tables. The count's position is given as a table offset
    // and converted here.
    bool tooManyGlyphs(const TableBytes& t, std::uint64_t countAt, std::uint64_t count) {
        return fail(problem_, t.fileAt(countAt), t.place,
                    t.where() + " says " + std::to_string(count) + " glyphs, more than the " +
                        std::to_string(OneBitMaxGlyphs) + " a font may have");
    }

    // Makes one PcfMetric per glyph, in file order; that position is the glyph index which the
    // bitmap offsets and encodings refer to. Whether the sizes make sense is left to
    // checkGlyphs().
    bool readMetrics(const TableBytes& t) {
        const std::uint32_t kind = t.format & PcfFormatMask;
        if (kind != PcfDefaultFormat && kind != PcfCompressedMetrics) return badFormat(t);
        const bool compressed = kind == PcfCompressedMetrics;
        // The compressed form has a 16-bit count, so records start at 4 + 2 = 6 and take five
        // single bytes. The full form has a 32-bit count, starts at 8 and takes six 16-bit words,
        // or 12 bytes.
        const std::uint64_t first = compressed ? 6 : 8, step = compressed ? 5 : 12;
        if (!t.view.has(0, first)) return t.tooShort(problem_, first, "its glyph count");
        const std::uint64_t count = compressed ? t.view.u16(4, t.bigEndian) : t.view.u32(4, t.bigEndian);
        if (count > static_cast<std::uint64_t>(OneBitMaxGlyphs)) return tooManyGlyphs(t, 4, count);
        // Dividing the room by the record size gives the whole records present: a compressed table
        // of 31 bytes holds (31 - 6) / 5 = 5. Spare bytes after the last record are accepted. This
        // must come before the resize, so that a false count allocates nothing.
        if ((t.view.size() - first) / step < count)
            return fail(problem_, t.fileAt(4), t.place,
                        t.where() + " says " + std::to_string(count) + " glyphs, but its " +
                            std::to_string(t.view.size()) + " bytes hold the metrics of " +
                            std::to_string((t.view.size() - first) / step));
        out_.metricsAt = t.at;
        out_.metrics.resize(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + step * i;
            PcfMetric& m = out_.metrics[static_cast<std::size_t>(i)];
            // Kept for checkGlyphs(), which names this byte when a glyph's size or placement is
            // out of range.
            m.at = t.fileAt(at);
            // Compressed metrics are single bytes biased by 0x80; the full form is 16-bit
            // signed fields (and an attributes word this library has no use for).
            const auto field = [&](std::uint64_t n) -> std::int32_t {
                // The argument is the field's number, not its byte offset. A compressed byte 0x85
                // gives 5 and 0x7E gives -2, so that form spans -128 to 127.
                return compressed ? std::int32_t{t.view.u8(at + n)} - 0x80 : t.view.i16(at + 2 * n, t.bigEndian);
            };
            m.leftSideBearing = field(0);
            m.rightSideBearing = field(1);
            m.characterWidth = field(2);
            m.ascent = field(3);
            m.descent = field(4);
        }
        return true;
    }

    // After the format and count come one offset per glyph, four data sizes and then the data. The
    // bytes are kept as stored; convert() undoes the bit and byte order later from bitmapsFormat.
    bool readBitmaps(const TableBytes& t) {
        if ((t.format & PcfFormatMask) != PcfDefaultFormat) return badFormat(t);
        if (!t.view.has(0, 8)) return t.tooShort(problem_, 8, "its glyph count");
        const std::uint64_t count = t.view.u32(4, t.bigEndian);
        if (count > static_cast<std::uint64_t>(OneBitMaxGlyphs)) return tooManyGlyphs(t, 4, count);
        // Metrics and bitmap offsets are matched by index alone, so unequal counts would leave
        // glyphs without a partner and later indexing would run past the shorter list.
        if (count != out_.metrics.size())
            return fail(problem_, t.fileAt(4), t.place,
                        "the metrics table at byte " + std::to_string(out_.metricsAt) + " says " +
                            std::to_string(out_.metrics.size()) + " glyphs, " + t.where() + " " +
                            std::to_string(count));
        // With 100 glyphs the sizes start at 8 + 400 = 408 and the data at 424.
        const std::uint64_t sizesAt = 8 + 4 * count, dataAt = sizesAt + 16;
        if (!t.view.has(0, dataAt)) return t.tooShort(problem_, dataAt, "its glyph offsets and data sizes");
        // The table holds the data size for each of the four paddings; the data present is
        // the one for the format's padding.
        const std::uint32_t padIndex = t.format & PcfGlyphPadMask;
        // A padding index of 2 with 100 glyphs reads the size at 408 + 8 = 416.
        const std::uint64_t dataSize = t.view.u32(sizesAt + 4 * padIndex, t.bigEndian);
        if (!t.view.has(dataAt, dataSize))
            return fail(problem_, t.fileAt(sizesAt + 4 * padIndex), t.place,
                        t.where() + " says its bitmap data takes " + std::to_string(dataSize) + " bytes from byte " +
                            std::to_string(t.fileAt(dataAt)) + ", past the table's end at byte " +
                            std::to_string(t.fileAt(t.view.size())));
        out_.bitmapsFormat = t.format;
        out_.bitmapsAt = t.at;
        // Lets checkGlyphs() name the exact offset entry of a glyph, at this position plus four
        // times its index.
        out_.bitmapOffsetsAt = t.fileAt(8);
        out_.bitmapOffsets.resize(static_cast<std::size_t>(count));
        // The offsets are relative to the bitmap data and are not checked here, since a glyph's
        // byte size also depends on its metrics; checkGlyphs() does it with both at hand.
        for (std::uint64_t i = 0; i < count; ++i)
            out_.bitmapOffsets[static_cast<std::size_t>(i)] = t.view.u32(8 + 4 * i, t.bigEndian);
        out_.bitmapData = t.view.sub(dataAt, dataSize);
        out_.bitmapDataAt = t.fileAt(dataAt);
        return true;
    }

    // Reads a grid of glyph indices, row by row, where the row is the code's high byte and the
    // column its low byte. An index of 0xFFFF means no glyph. The others are stored unchecked, and
    // encode() compares them with the number of metrics.
    bool readEncodings(const TableBytes& t) {
        if ((t.format & PcfFormatMask) != PcfDefaultFormat) return badFormat(t);
        // The format word and five 16-bit fields make 14 bytes; the indices follow directly.
        if (!t.view.has(0, 14)) return t.tooShort(problem_, 14, "its code ranges");
        out_.firstCol = t.view.u16(4, t.bigEndian);
        out_.lastCol = t.view.u16(6, t.bigEndian);
        out_.firstRow = t.view.u16(8, t.bigEndian);
        out_.lastRow = t.view.u16(10, t.bigEndian);
        out_.encodingDefaultChar = t.view.u16(12, t.bigEndian);
        out_.encodingsAt = t.at;
        // Ordered ranges keep the differences below from wrapping, and the limit of 255 keeps the
        // grid to at most 256 x 256 = 65536 entries.
        if (out_.firstCol > out_.lastCol || out_.lastCol > 0xFF || out_.firstRow > out_.lastRow || out_.lastRow > 0xFF)
            return fail(problem_, t.fileAt(4), t.place,
                        t.where() + " gives codes " + std::to_string(out_.firstCol) + " to " +
                            std::to_string(out_.lastCol) + " within rows " + std::to_string(out_.firstRow) + " to " +
                            std::to_string(out_.lastRow) + "; both must be ranges within 0 to 255");
        // Both ends are included: columns 32 to 126 in row 0 give 95 entries, which take 190
        // bytes.
        const std::uint64_t count =
            std::uint64_t{out_.lastCol - out_.firstCol + 1} * (out_.lastRow - out_.firstRow + 1);
        if (!t.view.has(14, 2 * count))
            return t.tooShort(problem_, 14 + 2 * count, "its " + std::to_string(count) + " glyph indices");
        // Lets encode() name the byte of an entry whose glyph index is too large.
        out_.glyphIndicesAt = t.fileAt(14);
        out_.glyphIndices.resize(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i)
            out_.glyphIndices[static_cast<std::size_t>(i)] = t.view.u16(14 + 2 * i, t.bigEndian);
        return true;
    }

    ByteView file_;
    // Held by reference, like problem_, so both must outlive the Reader; readPcfTables() uses it
    // within a single call.
    PcfTables& out_;
    OneBitProblem& problem_;
    std::uint32_t tableCount_ = 0;
    // An empty slot means that the contents list no table of that type.
    std::array<std::optional<PcfTable>, Types.size()> entries_{};
};

}  // namespace

// On false the problem says what went wrong and the tables may be partly filled, so readPcf()
// stops there and does not assemble a font from them.
bool readPcfTables(std::span<const std::uint8_t> bytes, PcfTables& out, OneBitProblem& problem) {
    return Reader(bytes, out, problem).run();
}

}  // namespace gridfont::detail
