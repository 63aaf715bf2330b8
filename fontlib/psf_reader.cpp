// PSF (Linux console) files into a OneBitFont (see one_bit_font.h).
//
// PSF 1: bytes 36 04, a mode byte (0x01: 512 glyphs instead of 256, 0x02: a Unicode
// table follows the glyphs, 0x04: the table has sequences, and implies one) and the
// glyph height; glyphs are 8 pixels wide, one byte a row. Its Unicode table holds, per
// glyph, 16-bit little-endian code points ended by FFFF; FFFE starts the glyph's
// sequences.
// PSF 2: bytes 72 B5 4A 86, then 32-bit little-endian version (0), header size, flags
// (0x01: a Unicode table), glyph count, bytes per glyph, height and width; glyphs start
// at the header size, rows of (width + 7) / 8 bytes, MSB first, which is already
// OneBitFont's layout. Its Unicode table holds, per glyph, UTF-8 code points ended by
// byte FF; byte FE starts the glyph's sequences.
//
// A glyph listed under several code points becomes one OneBitGlyph per code point, all
// sharing one copy of the bits. Sequences (a base character and combining marks the
// console draws with one glyph) have no single code point and are passed over: they are
// not glyphs, so glyphsSkipped does not count them. A glyph the table gives no code point
// is left out and counted in glyphsSkipped. A font without a table gets code point i for
// glyph i: such fonts are rare and mostly CP437-like, but there is no telling which code
// page they follow, and identity keeps ASCII right for nearly all of them.
//
// Console fonts have no baseline: a glyph fills its cell, and the console stacks cells
// with no gap. So the whole cell stands above the baseline (ascent = height, descent 0),
// every glyph sits at 0, 0 and advances by the width, and lines are the height apart. The
// replacement is the glyph of U+FFFD when the table lists one (most console fonts do, for
// the console's own unknown-character box); PSF names none of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/detail/byte_view.h"
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

namespace {

constexpr std::uint32_t Psf2Magic = 0x864AB572u;  // 72 B5 4A 86, little-endian
constexpr std::uint64_t Psf2HeaderSize = 32;

bool fail(OneBitProblem& problem, std::uint64_t offset, std::string place, std::string sentence) {
    problem.sentence = std::move(sentence);
    problem.offset = offset;
    problem.place = std::move(place);
    return false;
}

// What the header says, in PSF 1 and 2 alike.
struct PsfHeader {
    int version = 0;
    std::uint64_t glyphs = 0;
    std::uint64_t charSize = 0;  // bytes per glyph
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t glyphsAt = 0;  // where the first glyph starts
    bool hasTable = false;
};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, OneBitFont& out, OneBitProblem& problem)
        : file_(bytes), out_(out), problem_(problem) {}

    bool run() {
        if (!readHeader() || !checkGlyphData()) return false;
        // Glyph i's code points are points_[firstOf_[i]] up to points_[firstOf_[i + 1]], from
        // the table or by identity.
        firstOf_.reserve(static_cast<std::size_t>(h_.glyphs) + 1);
        if (h_.hasTable) {
            if (!(h_.version == 1 ? readTable1() : readTable2())) return false;
        } else {
            points_.reserve(static_cast<std::size_t>(h_.glyphs));
            for (std::uint64_t i = 0; i < h_.glyphs; ++i) {
                firstOf_.push_back(points_.size());
                points_.push_back(static_cast<char32_t>(i));
            }
        }
        firstOf_.push_back(points_.size());
        build();
        return true;
    }

private:
    bool readHeader() {
        if (file_.has(0, 4) && file_.u32(0, false) == Psf2Magic) return readHeader2();
        if (file_.has(0, 2) && file_.u8(0) == 0x36 && file_.u8(1) == 0x04) return readHeader1();
        if (file_.size() < 4)
            return fail(problem_, file_.size(), "PSF header",
                        "the file ends at byte " + std::to_string(file_.size()) + ", before a PSF header");
        return fail(problem_, 0, "PSF header", "the file starts with neither PSF 1's bytes 36 04 nor PSF 2's 72 B5 4A 86");
    }

    bool readHeader1() {
        if (!file_.has(0, 4))
            return fail(problem_, file_.size(), "PSF header",
                        "the file ends at byte " + std::to_string(file_.size()) + ", inside the 4-byte PSF 1 header");
        const std::uint8_t mode = file_.u8(2);
        if (mode > 0x07)
            return fail(problem_, 2, "PSF header",
                        "the PSF 1 header's mode byte at byte 2 is " + std::to_string(mode) +
                            "; only the bits 0x01, 0x02 and 0x04 have a meaning");
        h_.version = 1;
        h_.glyphs = (mode & 0x01) ? 512 : 256;
        h_.hasTable = (mode & 0x06) != 0;
        h_.width = 8;
        h_.height = file_.u8(3);
        h_.charSize = h_.height;
        h_.glyphsAt = 4;
        if (h_.height == 0)
            return fail(problem_, 3, "PSF header", "the PSF 1 header at byte 3 gives glyphs of height 0");
        return true;
    }

    bool readHeader2() {
        if (!file_.has(0, Psf2HeaderSize))
            return fail(problem_, file_.size(), "PSF header",
                        "the file ends at byte " + std::to_string(file_.size()) + ", inside the 32-byte PSF 2 header");
        const std::uint32_t version = file_.u32(4, false);
        const std::uint64_t headerSize = file_.u32(8, false);
        const std::uint32_t flags = file_.u32(12, false);
        h_.version = 2;
        h_.glyphs = file_.u32(16, false);
        h_.charSize = file_.u32(20, false);
        h_.height = file_.u32(24, false);
        h_.width = file_.u32(28, false);
        h_.glyphsAt = headerSize;
        h_.hasTable = (flags & 0x01) != 0;
        if (version != 0)
            return fail(problem_, 4, "PSF header",
                        "the PSF 2 header gives version " + std::to_string(version) + " at byte 4; only version 0 exists");
        if (headerSize < Psf2HeaderSize || headerSize > file_.size())
            return fail(problem_, 8, "PSF header",
                        "the PSF 2 header at byte 8 gives a header size of " + std::to_string(headerSize) +
                            " bytes; it must be at least 32 and inside the file's " + std::to_string(file_.size()));
        if (h_.width == 0 || h_.height == 0 || h_.width > OneBitMaxSide || h_.height > OneBitMaxSide)
            return fail(problem_, 24, "PSF header",
                        "the PSF 2 header at byte 24 gives glyphs of " + std::to_string(h_.width) + " x " +
                            std::to_string(h_.height) + " pixels; each side must be 1 to " +
                            std::to_string(OneBitMaxSide));
        const std::uint64_t expected = oneBitRowBytes(static_cast<std::int32_t>(h_.width)) * h_.height;
        if (h_.charSize != expected)
            return fail(problem_, 20, "PSF header",
                        "the PSF 2 header at byte 20 gives " + std::to_string(h_.charSize) +
                            " bytes per glyph, but glyphs of " + std::to_string(h_.width) + " x " +
                            std::to_string(h_.height) + " pixels take " + std::to_string(expected));
        if (h_.glyphs == 0 || h_.glyphs > static_cast<std::uint64_t>(OneBitMaxGlyphs))
            return fail(problem_, 16, "PSF header",
                        "the PSF 2 header at byte 16 gives " + std::to_string(h_.glyphs) + " glyphs; a font has 1 to " +
                            std::to_string(OneBitMaxGlyphs));
        return true;
    }

    bool checkGlyphData() {
        // glyphs <= 2^21 and charSize <= 4096 * 512: the product fits in uint64.
        const std::uint64_t total = h_.glyphs * h_.charSize;
        if (total > OneBitMaxBitsBytes)
            return fail(problem_, h_.glyphsAt, "glyphs",
                        "the glyphs at byte " + std::to_string(h_.glyphsAt) + " take " + std::to_string(total) +
                            " bytes of bits, more than the " + std::to_string(OneBitMaxBitsBytes) + " a font may have");
        if (!file_.has(h_.glyphsAt, total)) {
            const std::uint64_t glyph = (file_.size() - h_.glyphsAt) / h_.charSize;
            return fail(problem_, file_.size(), "glyph " + std::to_string(glyph),
                        "the file ends at byte " + std::to_string(file_.size()) + ", inside glyph " +
                            std::to_string(glyph) + "'s bitmap (the " + std::to_string(h_.glyphs) +
                            " glyphs take bytes " + std::to_string(h_.glyphsAt) + " to " +
                            std::to_string(h_.glyphsAt + total) + ")");
        }
        tableAt_ = h_.glyphsAt + total;
        return true;
    }

    bool tableEnds(std::uint64_t glyph) {
        return fail(problem_, file_.size(), "Unicode table",
                    "the file ends at byte " + std::to_string(file_.size()) + ", inside glyph " +
                        std::to_string(glyph) + "'s list in the Unicode table (which starts at byte " +
                        std::to_string(tableAt_) + " and needs a list for each of the " +
                        std::to_string(h_.glyphs) + " glyphs)");
    }

    // 16-bit entries; in sequences only the FFFF that ends the glyph's list matters.
    bool readTable1() {
        std::uint64_t at = tableAt_;
        for (std::uint64_t glyph = 0; glyph < h_.glyphs; ++glyph) {
            firstOf_.push_back(points_.size());
            bool inSequences = false;
            for (;;) {
                if (!file_.has(at, 2)) return tableEnds(glyph);
                const std::uint16_t value = file_.u16(at, false);
                if (value == 0xFFFF) {
                    at += 2;
                    break;
                }
                if (value == 0xFFFE) {
                    inSequences = true;
                } else if (value >= 0xD800 && value <= 0xDFFF) {
                    return fail(problem_, at, "Unicode table",
                                "the Unicode table entry at byte " + std::to_string(at) + " (glyph " +
                                    std::to_string(glyph) + ") is a UTF-16 surrogate, not a character");
                } else if (!inSequences) {
                    points_.push_back(value);
                }
                at += 2;
            }
        }
        return true;
    }

    // UTF-8 code points; bytes FE and FF are never part of UTF-8, so they mark without doubt.
    bool readTable2() {
        std::uint64_t at = tableAt_;
        for (std::uint64_t glyph = 0; glyph < h_.glyphs; ++glyph) {
            firstOf_.push_back(points_.size());
            bool inSequences = false;
            for (;;) {
                if (!file_.has(at, 1)) return tableEnds(glyph);
                const std::uint8_t lead = file_.u8(at);
                if (lead == 0xFF) {
                    ++at;
                    break;
                }
                if (lead == 0xFE) {
                    inSequences = true;
                    ++at;
                    continue;
                }
                const Utf8 c = decodeUtf8(at);
                if (c.status == Utf8::Ends) return tableEnds(glyph);
                if (c.status == Utf8::Bad)
                    return fail(problem_, at, "Unicode table",
                                "the Unicode table entry at byte " + std::to_string(at) + " (glyph " +
                                    std::to_string(glyph) + ") is not UTF-8");
                if (!inSequences) points_.push_back(c.value);
                at += c.length;
            }
        }
        return true;
    }

    struct Utf8 {
        enum Status { Ok, Bad, Ends } status = Bad;
        char32_t value = 0;
        std::uint64_t length = 0;
    };
    // One strict UTF-8 character at `at` (no overlong forms, surrogates or values past
    // U+10FFFF). Ends: the file ends inside it.
    Utf8 decodeUtf8(std::uint64_t at) const {
        const std::uint8_t lead = file_.u8(at);
        std::uint32_t value = 0, least = 0;
        std::uint64_t more = 0;
        if (lead < 0x80) return {Utf8::Ok, lead, 1};
        if ((lead & 0xE0) == 0xC0) {
            value = lead & 0x1F, more = 1, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            value = lead & 0x0F, more = 2, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            value = lead & 0x07, more = 3, least = 0x10000;
        } else {
            return {};
        }
        for (std::uint64_t i = 1; i <= more; ++i) {
            if (!file_.has(at + i, 1)) return {Utf8::Ends};
            const std::uint8_t next = file_.u8(at + i);
            if ((next & 0xC0) != 0x80) return {};
            value = value << 6 | (next & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
        return {Utf8::Ok, static_cast<char32_t>(value), 1 + more};
    }

    void build() {
        std::size_t used = 0;
        for (std::size_t i = 0; i + 1 < firstOf_.size(); ++i) used += firstOf_[i] != firstOf_[i + 1] ? 1 : 0;
        out_.ascent = static_cast<std::int32_t>(h_.height);
        out_.descent = 0;
        out_.pointSize = static_cast<std::int32_t>(h_.height);
        out_.glyphs.reserve(points_.size());
        out_.bits.reserve(static_cast<std::size_t>(used * h_.charSize));  // at most the file's glyph bytes
        const std::size_t rowBytes = oneBitRowBytes(static_cast<std::int32_t>(h_.width));
        const auto lastMask = static_cast<std::uint8_t>(h_.width % 8 == 0 ? 0xFF : 0xFF << (8 - h_.width % 8));
        for (std::size_t i = 0; i + 1 < firstOf_.size(); ++i) {
            if (firstOf_[i] == firstOf_[i + 1]) {
                ++out_.glyphsSkipped;
                continue;
            }
            const std::uint64_t at = h_.glyphsAt + i * h_.charSize;
            const std::size_t bitsAt = out_.bits.size();
            const std::span<const std::uint8_t> glyph = file_.sub(at, h_.charSize);
            for (std::size_t b = 0; b < glyph.size(); ++b)  // padding bits past the width cleared
                out_.bits.push_back((b + 1) % rowBytes == 0 ? glyph[b] & lastMask : glyph[b]);
            for (std::size_t k = firstOf_[i]; k < firstOf_[i + 1]; ++k) {
                const char32_t codePoint = points_[k];
                OneBitGlyph g;
                g.codePoint = codePoint;
                g.width = static_cast<std::int32_t>(h_.width);
                g.height = static_cast<std::int32_t>(h_.height);
                g.advance = g.width;
                g.bitsAt = bitsAt;
                g.offset = at;
                out_.glyphs.push_back(g);
                if (codePoint == 0xFFFD && !out_.replacement) out_.replacement = codePoint;
            }
        }
    }

    ByteView file_;
    OneBitFont& out_;
    OneBitProblem& problem_;
    PsfHeader h_;
    std::uint64_t tableAt_ = 0;
    std::vector<std::size_t> firstOf_;
    std::vector<char32_t> points_;
};

}  // namespace

bool looksLikePsf(std::span<const std::uint8_t> head) {
    if (head.size() >= 4 && head[0] == 0x72 && head[1] == 0xB5 && head[2] == 0x4A && head[3] == 0x86) return true;
    // PSF 1's magic is two bytes only; a mode byte past the three known bits is no PSF 1.
    return head.size() >= 2 && head[0] == 0x36 && head[1] == 0x04 && (head.size() < 3 || head[2] <= 0x07);
}

bool readPsf(std::span<const std::uint8_t> bytes, OneBitFont& out, OneBitProblem& problem) {
    return Reader(bytes, out, problem).run();
}

}  // namespace gridfont::detail
