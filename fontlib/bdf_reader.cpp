// BDF files (versions 2.1 to 2.3) into a OneBitFont (see one_bit_font.h).
//
// One pass over the lines (detail/bdf_text.h): the header up to CHARS (STARTFONT, FONT,
// SIZE, FONTBOUNDINGBOX, a font-wide DWIDTH, the properties), then one glyph after the
// other from STARTCHAR to ENDCHAR, then ENDFONT. When CHARS is reached the font's
// placement (ascent, descent) and its charset's map to Unicode are settled, so that
// every glyph is placed, mapped and stored the moment its ENDCHAR is read; its bitmap
// rows go straight from the hex text into `out.bits`.
//
// What the reader decides where the BDF standard leaves room (tests/fontlib/bdf_reader_test.cpp
// holds each):
// - Every glyph needs its own ENCODING and BBX; FONTBOUNDINGBOX is required, checked
//   against the limits and used for the ascent and descent when FONT_ASCENT or
//   FONT_DESCENT is missing. Glyphs reaching past it are kept: real fonts have them.
// - A glyph without DWIDTH advances by the font-wide DWIDTH, else by its BBX width.
// - CHARS must equal the number of STARTCHAR blocks: more glyphs than CHARS says, or fewer,
//   is a damaged file either way (a cut-off file, or a header that undercounts what the
//   reader reserved for).
// - Unencoded glyphs (a negative ENCODING without an alternative code) and codes the
//   charset has no code point for are left out and counted in glyphsSkipped; they are
//   checked like any other glyph all the same.
// - Without CHARSET_REGISTRY and CHARSET_ENCODING properties, an XLFD font name's last
//   two fields name the charset; with neither, codes are kept as they are.
// - Without PIXEL_SIZE, the pixel size is SIZE's point size at its vertical resolution.
//   A SIZE naming more than one bit per pixel (BDF 2.3 grey fonts) is refused.
// - A glyph whose BBX has no pixels (width or height 0) is stored as 0 x 0; hex lines in
//   its BITMAP, if any, are ignored.
// - Blank lines are skipped wherever they stand, between bitmap rows too. The count on
//   STARTPROPERTIES is not held to the lines that follow.
// - Numbers are plain decimal integers; a property whose value this reader does not use
//   is never looked at, so its form does not matter.
#include "fontlib/detail/one_bit_font.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "fontlib/detail/bdf_text.h"
#include "fontlib/detail/charset_map.h"

namespace gridfont::detail {

namespace {

using bdf::Lines;
using bdf::nextWord;
using bdf::trim;

// No glyph takes fewer bytes than "STARTCHAR\nENCODING 0\nBBX 0 0 0 0\nENDCHAR\n": CHARS is
// held to what the file can hold before glyphs are reserved.
constexpr std::size_t MinGlyphBytes = 40;

// File text in a message: short and printable.
std::string printable(std::string_view text) {
    constexpr std::size_t Longest = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < Longest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (text.size() > Longest) out += "...";
    return out;
}

std::string quoted(std::string_view text) {
    std::string out(1, '"');
    out += printable(text);
    out += '"';
    return out;
}

struct Box {
    std::int64_t width = 0, height = 0, x = 0, y = 0;
};

// What the header says, as far as the glyphs need it.
struct Header {
    bool haveBox = false;
    Box box;
    std::optional<std::int64_t> ascent, descent, pixelSize, defaultChar, advance;
    std::int64_t sizePoints = 0, sizeResolutionY = 0;
    bool haveSize = false;
    std::string registry, encoding;
    bool haveRegistry = false, haveEncoding = false;
    std::int32_t registryLine = 0, encodingLine = 0, fontLine = 0;
};

// The glyph being read, between STARTCHAR and ENDCHAR.
struct GlyphText {
    std::string_view name;
    std::int32_t line = 0;
    std::int32_t number = 0;  // counted from 1 in file order
    std::int32_t boxLine = 0;
    bool haveEncoding = false, haveBox = false, haveBitmap = false;
    std::optional<std::int64_t> advance;
    std::int64_t code = -1;
    Box box;
    std::size_t bitsAt = 0;
};

class Reader {
public:
    Reader(std::string_view bytes, OneBitFont& out, OneBitProblem& problem)
        : bytes_(bytes), lines_(bytes), out_(out), problem_(problem) {}

    bool read() {
        if (!startFont() || !header() || !glyphsSetUp()) return false;
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            if (keyword == "STARTCHAR") {
                if (!glyph(trim(rest))) return false;
            } else if (keyword == "ENDFONT") {
                return endFont();
            } else if (keyword == "ENCODING" || keyword == "BBX" || keyword == "BITMAP" || keyword == "ENDCHAR") {
                return fail(std::string(keyword) + " stands outside a glyph (no STARTCHAR before it)");
            }
            // COMMENT, blank lines and keywords this reader does not use.
        }
        return fail("ENDFONT is missing (the file ends after " + std::to_string(glyphsSeen_) + " of the " +
                        std::to_string(chars_) + " glyphs CHARS names)",
                    std::max<std::int32_t>(1, lines_.number()));
    }

private:
    bool fail(std::string sentence, std::int32_t line = -1) {
        problem_.sentence = std::move(sentence);
        problem_.line = line < 0 ? lines_.number() : line;
        problem_.place =
            glyph_ ? "glyph " + std::to_string(glyph_->number) + " (STARTCHAR " + printable(glyph_->name) + ")"
                   : std::string(section_);
        return false;
    }

    // What a message is about, put into words only when it is needed: prefix + name, or
    // prefix + the current glyph when name is empty ("the BBX of " + "glyph \"A\"").
    struct Subject {
        std::string_view prefix, name;
    };
    std::string said(Subject s) const {
        return std::string(s.prefix) + (s.name.empty() && glyph_ ? glyphName() : std::string(s.name));
    }
    std::string glyphName() const {
        return glyph_->name.empty() ? "glyph " + std::to_string(glyph_->number) : "glyph " + quoted(glyph_->name);
    }

    // A number in a range; what names the field for the message ("the BBX of glyph
    // \"A\"", "width").
    bool number(std::string_view word, Subject about, const char* field, std::int64_t low, std::int64_t high,
                std::int64_t& value) {
        const auto subject = [&] { return said(about); };
        switch (bdf::readInteger(word, value)) {
        case bdf::Number::Missing:
            return fail(subject() + " has no " + field);
        case bdf::Number::NotANumber:
            return fail(subject() + " has " + quoted(word) + " for its " + field + ", which is not a number");
        case bdf::Number::Huge:
            return fail(subject() + ": the " + field + " " + printable(word) + " is far past what a font can hold");
        case bdf::Number::Ok:
            break;
        }
        if (low == 0 && value < 0) return fail(subject() + " has a negative " + field);
        if (value < low || value > high)
            return fail(subject() + ": the " + field + " " + std::to_string(value) + " is outside " +
                        std::to_string(low) + " to " + std::to_string(high));
        return true;
    }

    // Four numbers of a bounding box: width and height up to OneBitMaxSide, offsets up
    // to OneBitMaxOffset either way.
    bool box(std::string_view rest, Subject subject, Box& b) {
        return number(nextWord(rest), subject, "width", 0, OneBitMaxSide, b.width) &&
               number(nextWord(rest), subject, "height", 0, OneBitMaxSide, b.height) &&
               number(nextWord(rest), subject, "x offset", -OneBitMaxOffset, OneBitMaxOffset, b.x) &&
               number(nextWord(rest), subject, "y offset", -OneBitMaxOffset, OneBitMaxOffset, b.y);
    }

    // The first line that is not blank must be STARTFONT with a version this reader takes.
    bool startFont() {
        section_ = "header";
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            if (keyword.empty()) continue;
            if (keyword != "STARTFONT") return fail("the file does not start with STARTFONT");
            const std::string_view version = nextWord(rest);
            if (version == "2.1" || version == "2.2" || version == "2.3") return true;
            if (version.empty()) return fail("STARTFONT has no version");
            return fail("STARTFONT " + printable(version) + ": only BDF versions 2.1 to 2.3 are read");
        }
        return fail("the file is empty: it does not start with STARTFONT", 1);
    }

    // FONT to CHARS.
    bool header() {
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            if (keyword == "FONT") {
                out_.name = std::string(trim(rest));
                header_.fontLine = lines_.number();
            } else if (keyword == "SIZE") {
                std::int64_t bits = 1, xResolution = 0;
                if (!number(nextWord(rest), {"", "SIZE"}, "point size", 0, 1'000'000, header_.sizePoints) ||
                    !number(nextWord(rest), {"", "SIZE"}, "horizontal resolution", 0, 1'000'000, xResolution) ||
                    !number(nextWord(rest), {"", "SIZE"}, "vertical resolution", 0, 1'000'000, header_.sizeResolutionY))
                    return false;
                const std::string_view depth = nextWord(rest);  // BDF 2.3: bits per pixel
                if (!depth.empty() && !number(depth, {"", "SIZE"}, "bits per pixel", 1, 32, bits)) return false;
                if (bits != 1)
                    return fail("SIZE says " + std::to_string(bits) +
                                " bits per pixel: only one-bit BDF fonts are read");
                header_.haveSize = true;
            } else if (keyword == "FONTBOUNDINGBOX") {
                if (!box(rest, {"", "FONTBOUNDINGBOX"}, header_.box)) return false;
                header_.haveBox = true;
            } else if (keyword == "DWIDTH") {
                std::int64_t dx = 0;
                if (!number(nextWord(rest), {"", "the font's DWIDTH"}, "x advance", -OneBitMaxOffset, OneBitMaxOffset,
                            dx))
                    return false;
                header_.advance = dx;
            } else if (keyword == "STARTPROPERTIES") {
                if (!properties()) return false;
            } else if (keyword == "CHARS") {
                return chars(nextWord(rest));
            } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
                return fail(std::string(keyword) + " comes before CHARS (CHARS is missing)");
            }
        }
        return fail("the file ends before CHARS", std::max<std::int32_t>(1, lines_.number()));
    }

    // A property's string value: "quoted" with "" for a quote inside, or a bare word.
    bool stringValue(std::string_view name, std::string_view value, std::string& text) {
        text.clear();
        if (value.empty() || value[0] != '"') {
            text = std::string(nextWord(value));
            return true;
        }
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] != '"') {
                text += value[i];
            } else if (i + 1 < value.size() && value[i + 1] == '"') {
                text += '"';
                ++i;
            } else {
                return true;
            }
        }
        return fail("the property " + std::string(name) + " has a string without its closing quote");
    }

    // STARTPROPERTIES to ENDPROPERTIES. The count on STARTPROPERTIES is not held to the
    // lines: it only ever served readers that allocate up front, and hand-edited files get
    // it wrong.
    bool properties() {
        section_ = "properties";
        const std::int32_t start = lines_.number();
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view name = nextWord(rest);
            const std::string_view value = trim(rest);
            const Subject subject{"the property ", name};
            if (name == "ENDPROPERTIES") {
                section_ = "header";
                return true;
            }
            if (name == "CHARS" || name == "STARTCHAR" || name == "ENDFONT")
                return fail("ENDPROPERTIES is missing (STARTPROPERTIES is on line " + std::to_string(start) + ")");
            std::int64_t v = 0;
            if (name == "FONT_ASCENT") {
                if (!number(value, subject, "value", -OneBitMaxOffset, OneBitMaxOffset, v)) return false;
                header_.ascent = v;
            } else if (name == "FONT_DESCENT") {
                if (!number(value, subject, "value", -OneBitMaxOffset, OneBitMaxOffset, v)) return false;
                header_.descent = v;
            } else if (name == "PIXEL_SIZE") {
                if (!number(value, subject, "value", 0, OneBitMaxOffset, v)) return false;
                header_.pixelSize = v;
            } else if (name == "DEFAULT_CHAR") {
                // -1 and other negative numbers: no default character.
                if (!number(value, subject, "value", -(std::int64_t{1} << 32), 0xFFFFFFFF, v)) return false;
                if (v >= 0) header_.defaultChar = v;
            } else if (name == "CHARSET_REGISTRY") {
                if (!stringValue(name, value, header_.registry)) return false;
                header_.haveRegistry = true;
                header_.registryLine = lines_.number();
            } else if (name == "CHARSET_ENCODING") {
                if (!stringValue(name, value, header_.encoding)) return false;
                header_.haveEncoding = true;
                header_.encodingLine = lines_.number();
            }
        }
        return fail("ENDPROPERTIES is missing (STARTPROPERTIES is on line " + std::to_string(start) + ")",
                    std::max<std::int32_t>(1, lines_.number()));
    }

    bool chars(std::string_view count) {
        std::int64_t n = 0;
        if (!number(count, {"", "CHARS"}, "count", 0, OneBitMaxGlyphs, n)) return false;
        chars_ = n;
        charsLine_ = lines_.number();
        return true;
    }

    // Placement, charset and room for the glyphs, once the header is read.
    bool glyphsSetUp() {
        if (!header_.haveBox) return fail("FONTBOUNDINGBOX is missing before CHARS", charsLine_);
        const Box& fbb = header_.box;
        // Both sums stay within twice the limits; the checks keep them to the limits.
        const std::int64_t ascent = header_.ascent.value_or(fbb.height + fbb.y);
        const std::int64_t descent = header_.descent.value_or(-fbb.y);
        if (ascent < -OneBitMaxOffset || ascent > OneBitMaxOffset)
            return fail("the ascent FONTBOUNDINGBOX gives, " + std::to_string(ascent) + ", passes " +
                            std::to_string(OneBitMaxOffset),
                        charsLine_);
        out_.ascent = static_cast<std::int32_t>(ascent);
        out_.descent = static_cast<std::int32_t>(descent);

        if (header_.pixelSize) {
            out_.pointSize = static_cast<std::int32_t>(*header_.pixelSize);
        } else if (header_.haveSize) {
            const std::int64_t pixels = (header_.sizePoints * header_.sizeResolutionY + 36) / 72;
            out_.pointSize = pixels <= OneBitMaxOffset ? static_cast<std::int32_t>(pixels) : 0;
        }

        std::string registry = header_.registry, encoding = header_.encoding;
        std::int32_t charsetLine = header_.registryLine ? header_.registryLine : header_.encodingLine;
        if (!header_.haveRegistry && !header_.haveEncoding && xlfdCharset(out_.name, registry, encoding))
            charsetLine = header_.fontLine;
        std::string why;
        map_ = CharsetMap::forCharset(registry, encoding, why);
        if (!map_) return fail(why, charsetLine);

        // CHARS can reserve no more glyphs than the bytes can hold, and the bits never
        // take more bytes than their hex digits.
        const std::size_t room = bytes_.size() / MinGlyphBytes + 1;
        out_.glyphs.reserve(static_cast<std::size_t>(std::min<std::int64_t>(chars_, static_cast<std::int64_t>(room))));
        out_.bits.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes_.size() / 2, OneBitMaxBitsBytes)));
        section_ = "glyphs";
        return true;
    }

    // The charset of an XLFD name "-foundry-family-...-registry-encoding" (14 hyphens).
    static bool xlfdCharset(std::string_view name, std::string& registry, std::string& encoding) {
        if (name.empty() || name[0] != '-' || std::count(name.begin(), name.end(), '-') != 14) return false;
        const std::size_t last = name.rfind('-');
        const std::size_t before = name.rfind('-', last - 1);
        const std::string_view fromName = name.substr(before + 1, last - before - 1);
        if (fromName.empty()) return false;  // "...--": the name says nothing of its charset
        registry = std::string(fromName);
        encoding = std::string(name.substr(last + 1));
        return true;
    }

    // STARTCHAR (already read) to ENDCHAR.
    bool glyph(std::string_view name) {
        GlyphText g;
        g.name = name;
        g.line = lines_.number();
        g.number = static_cast<std::int32_t>(std::min<std::int64_t>(glyphsSeen_ + 1, OneBitMaxGlyphs + 1));
        if (glyphsSeen_ >= chars_) return tooManyGlyphs();
        ++glyphsSeen_;
        glyph_ = &g;
        const bool ok = glyphBody(g);  // a failure has put the glyph in its place already
        glyph_ = nullptr;
        return ok;
    }

    bool glyphBody(GlyphText& g) {
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            if (keyword == "ENCODING") {
                if (!encodingOf(g, rest)) return false;
            } else if (keyword == "DWIDTH") {
                std::int64_t dx = 0;
                if (!number(nextWord(rest), {"the DWIDTH of ", {}}, "x advance", -OneBitMaxOffset,
                            OneBitMaxOffset, dx))
                    return false;
                g.advance = dx;
            } else if (keyword == "BBX") {
                if (g.haveBitmap) return fail("the BBX of " + glyphName() + " comes after its BITMAP");
                if (!box(rest, {"the BBX of ", {}}, g.box)) return false;
                g.haveBox = true;
                g.boxLine = lines_.number();
            } else if (keyword == "BITMAP") {
                if (!bitmap(g)) return false;
                // bitmap() has read ENDCHAR too.
                return finishGlyph(g);
            } else if (keyword == "ENDCHAR") {
                return finishGlyph(g);
            } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
                return fail("the ENDCHAR of " + glyphName() + " is missing (STARTCHAR is on line " +
                            std::to_string(g.line) + ")");
            }
            // COMMENT, SWIDTH, blank lines, SWIDTH1/DWIDTH1/VVECTOR and the like.
        }
        return fail("the file ends inside " + glyphName() + " (STARTCHAR is on line " + std::to_string(g.line) + ")",
                    std::max<std::int32_t>(1, lines_.number()));
    }

    // ENCODING code [alternative]: a negative code with an alternative takes the
    // alternative as the font's code; without one the glyph is unencoded.
    bool encodingOf(GlyphText& g, std::string_view rest) {
        const Subject subject{"the ENCODING of ", {}};
        std::int64_t code = 0;
        if (!number(nextWord(rest), subject, "code", -(std::int64_t{1} << 32), 0xFFFFFFFF, code)) return false;
        if (code < 0) {
            const std::string_view alternative = nextWord(rest);
            if (!alternative.empty() &&
                !number(alternative, subject, "alternative code", -(std::int64_t{1} << 32), 0xFFFFFFFF, code))
                return false;
            if (alternative.empty()) code = -1;
        }
        g.code = code < 0 ? -1 : code;
        g.haveEncoding = true;
        return true;
    }

    // BITMAP (already read): the BBX's height in hex rows, then ENDCHAR.
    bool bitmap(GlyphText& g) {
        if (!g.haveBox) return fail("the BITMAP of " + glyphName() + " comes before its BBX");
        g.haveBitmap = true;
        const bool pixels = g.box.width > 0 && g.box.height > 0;
        const std::size_t rowBytes = pixels ? oneBitRowBytes(static_cast<std::int32_t>(g.box.width)) : 0;
        const std::size_t rows = pixels ? static_cast<std::size_t>(g.box.height) : 0;
        const std::uint64_t need = static_cast<std::uint64_t>(rowBytes) * rows;  // at most 2 MiB
        if (out_.bits.size() + need > OneBitMaxBitsBytes)
            return fail("the glyphs' bitmaps pass " + std::to_string(OneBitMaxBitsBytes >> 20) + " MiB at " +
                        glyphName());
        g.bitsAt = out_.bits.size();
        out_.bits.resize(out_.bits.size() + static_cast<std::size_t>(need));
        // Bits past the width in a row's last byte are not pixels.
        const unsigned spare = static_cast<unsigned>(rowBytes * 8 - static_cast<std::uint64_t>(g.box.width));
        const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFFu << (pixels ? spare : 0));
        std::size_t row = 0;  // hex rows seen, within the height or past it
        std::string_view line;
        while (lines_.next(line)) {
            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            if (keyword == "ENDCHAR") {
                if (pixels && row != rows)
                    return fail("the BITMAP of " + glyphName() + " has " + std::to_string(row) +
                                " rows, its BBX says " + std::to_string(rows));
                return true;
            }
            if (keyword.empty()) continue;  // a blank line between rows
            if (!pixels) {
                if (bdf::isHexLine(line)) continue;
            } else if (row < rows) {
                std::uint8_t* out = out_.bits.data() + g.bitsAt + row * rowBytes;
                switch (bdf::readHexRow(line, rowBytes, out)) {
                case bdf::Row::Ok:
                    out[rowBytes - 1] &= lastMask;
                    ++row;
                    continue;
                case bdf::Row::Short:
                    return fail("row " + std::to_string(row + 1) + " of the BITMAP of " + glyphName() + " has only " +
                                std::to_string(trim(line).size()) + " of the " + std::to_string(2 * rowBytes) +
                                " hex digits its BBX width needs");
                case bdf::Row::NotHex:
                    break;
                }
            } else if (bdf::isHexLine(line)) {
                ++row;
                continue;
            }
            if (keyword == "STARTCHAR" || keyword == "ENDFONT")
                return fail("the ENDCHAR of " + glyphName() + " is missing (STARTCHAR is on line " +
                            std::to_string(g.line) + ")");
            return fail("row " + std::to_string(row + 1) + " of the BITMAP of " + glyphName() + " is not hex: " +
                        quoted(trim(line)));
        }
        return fail("the file ends inside the BITMAP of " + glyphName(), std::max<std::int32_t>(1, lines_.number()));
    }

    // ENDCHAR read: the glyph is checked, placed, mapped and kept, or left out.
    bool finishGlyph(GlyphText& g) {
        if (!g.haveEncoding) return fail(glyphName() + " has no ENCODING", g.line);
        if (!g.haveBox) return fail(glyphName() + " has no BBX", g.line);
        const bool pixels = g.box.width > 0 && g.box.height > 0;
        if (pixels && !g.haveBitmap) return fail(glyphName() + " has no BITMAP", g.line);
        if (!g.haveBitmap) g.bitsAt = out_.bits.size();
        // ascent is within OneBitMaxOffset, y + height within OneBitMaxOffset + OneBitMaxSide.
        const std::int64_t offsetY = out_.ascent - (g.box.y + g.box.height);
        if (offsetY < -OneBitMaxOffset || offsetY > OneBitMaxOffset)
            return fail(glyphName() + " lies " + std::to_string(offsetY) + " pixels below the line's top, past " +
                            std::to_string(OneBitMaxOffset),
                        g.boxLine);
        const std::optional<char32_t> codePoint =
            g.code < 0 ? std::nullopt : map_->map(static_cast<std::uint32_t>(g.code));
        if (!codePoint) {
            out_.bits.resize(g.bitsAt);  // its rows go with it
            ++out_.glyphsSkipped;
            return true;
        }
        OneBitGlyph glyph;
        glyph.codePoint = *codePoint;
        glyph.width = pixels ? static_cast<std::int32_t>(g.box.width) : 0;
        glyph.height = pixels ? static_cast<std::int32_t>(g.box.height) : 0;
        glyph.offsetX = static_cast<std::int32_t>(g.box.x);
        glyph.offsetY = static_cast<std::int32_t>(offsetY);
        glyph.advance = static_cast<std::int32_t>(g.advance.value_or(header_.advance.value_or(g.box.width)));
        glyph.bitsAt = g.bitsAt;
        glyph.line = g.line;
        out_.glyphs.push_back(glyph);
        if (header_.defaultChar && !out_.replacement && g.code == *header_.defaultChar) out_.replacement = *codePoint;
        return true;
    }

    // A STARTCHAR past CHARS: the rest of the file is counted for the message.
    bool tooManyGlyphs() {
        const std::int32_t line = lines_.number();
        std::int64_t total = glyphsSeen_ + 1;
        std::string_view text;
        while (lines_.next(text)) {
            std::string_view rest = text;
            const std::string_view keyword = nextWord(rest);
            if (keyword == "STARTCHAR") ++total;
            if (keyword == "ENDFONT") break;
        }
        return fail("CHARS says " + std::to_string(chars_) + ", the file has " + std::to_string(total) + " glyphs",
                    line);
    }

    bool endFont() {
        section_ = "ENDFONT";
        if (glyphsSeen_ != chars_)
            return fail("CHARS says " + std::to_string(chars_) + ", the file has " + std::to_string(glyphsSeen_) +
                        " glyphs");
        return true;
    }

    std::string_view bytes_;
    Lines lines_;
    OneBitFont& out_;
    OneBitProblem& problem_;
    std::string_view section_;
    const GlyphText* glyph_ = nullptr;  // the glyph being read, for messages
    Header header_;
    std::optional<CharsetMap> map_;
    std::int64_t chars_ = 0;
    std::int32_t charsLine_ = 0;
    std::int64_t glyphsSeen_ = 0;
};

}  // namespace

bool looksLikeBdf(std::span<const std::uint8_t> head) {
    std::size_t i = 0;
    if (head.size() >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) i = 3;
    // Blank lines and blanks, as the reader skips them before STARTFONT.
    const auto blank = [&](std::size_t k) {
        return bdf::isBlank(static_cast<char>(head[k])) || head[k] == '\r' || head[k] == '\n';
    };
    while (i < head.size() && blank(i)) ++i;
    constexpr std::string_view Word = "STARTFONT";
    if (head.size() - i < Word.size()) return false;
    for (std::size_t k = 0; k < Word.size(); ++k)
        if (head[i + k] != static_cast<std::uint8_t>(Word[k])) return false;
    // "STARTFONTS" is not it; the word may end the head.
    const std::size_t after = i + Word.size();
    return after == head.size() || blank(after);
}

bool readBdf(std::string_view bytes, OneBitFont& out, OneBitProblem& problem) {
    try {
        return Reader(bytes, out, problem).read();
    } catch (const std::bad_alloc&) {
        problem.sentence = "memory ran out while the BDF file was read";
        return false;
    } catch (const std::length_error&) {
        problem.sentence = "memory ran out while the BDF file was read";
        return false;
    }
}

}  // namespace gridfont::detail
