// The real-font tests' yardsticks (see real_font_reference.h): FreeType for X11 fonts, the
// PSF file's own header and table for console fonts.
#include "tests/fontlib/real_font_reference.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include <zlib.h>

#include <algorithm>
#include <map>

namespace gridfont::testing {

// Two readers fill a ReferenceFont independently: freeTypeReference copies glyphs out of
// FreeType's rendered slots, and psfReference decodes header, rows and table by hand from the
// bytes gunzippedBytes returns. Both report trouble through font.failure, so a caller checks it
// before using the glyphs, which can be a partial list when FreeType fails midway. Glyphs are
// appended in ascending code point order, and find's binary search depends on that. The pointer
// find returns leads into the glyphs vector and lasts only until that vector changes.
const ReferenceGlyph* ReferenceFont::find(char32_t codePoint) const {
    const auto at = std::lower_bound(glyphs.begin(), glyphs.end(), codePoint,
                                     [](const ReferenceGlyph& g, char32_t c) { return g.codePoint < c; });
    return at != glyphs.end() && at->codePoint == codePoint ? &*at : nullptr;
}

std::optional<std::vector<std::uint8_t>> gunzippedBytes(const std::filesystem::path& file) {
    // gzread passes a file without a gzip header through as it is.
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    // gzread ends the loop with 0 at the end of the data and a negative number on an error, so
    // bytes gathered before an error are dropped rather than returned as a short file.
    const bool ok = n == 0;
    gzclose(in);
    if (!ok) return std::nullopt;
    return out;
}

namespace {

// One glyph from FreeType's slot after FT_LOAD_RENDER | FT_LOAD_MONOCHROME.
bool glyphFromSlot(FT_GlyphSlot slot, std::int32_t ascent, char32_t codePoint, ReferenceGlyph& g,
                   std::string& failure) {
    const FT_Bitmap& b = slot->bitmap;
    g.codePoint = codePoint;
    g.width = static_cast<std::int32_t>(b.width);
    g.height = static_cast<std::int32_t>(b.rows);
    g.offsetX = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, offsetY downwards from the line's top: ascent
    // 12 and bitmap_top 9 give 3. A glyph rising above the ascent gets a negative offset.
    g.offsetY = ascent - slot->bitmap_top;
    // Advances are in 64ths of a pixel: 448 >> 6 is 7.
    g.advance = static_cast<std::int32_t>(slot->advance.x >> 6);
    g.ink.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    // A blank glyph, such as a space, succeeds here with its advance and empty ink, before its
    // pixel mode can matter.
    if (g.width == 0 || g.height == 0) return true;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) {
        failure = "FreeType did not render U+" + std::to_string(codePoint) + " in one bit";
        return false;
    }
    // Rows lie b.pitch bytes apart, padding included, so the width cannot give the step. The
    // leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    for (std::int32_t y = 0; y < g.height; ++y) {
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (std::int32_t x = 0; x < g.width; ++x)
            g.ink[static_cast<std::size_t>(y * g.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
}

// Fills font from an open face; a null only means the whole charmap. The ascent has to be set
// before any glyph loads, because each offsetY is measured from it.
void readFace(FT_Face face, const std::vector<char32_t>* only, ReferenceFont& font) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        font.failure = "FreeType gives the font no Unicode charmap";
        return;
    }
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
        font.failure = "FreeType has no size to select";
        return;
    }
    font.ascent = static_cast<std::int32_t>(face->size->metrics.ascender >> 6);
    // The descender is negative below the baseline: -192 >> 6 is -3, stored as 3.
    font.descent = static_cast<std::int32_t>(-(face->size->metrics.descender >> 6));
    BDF_PropertyRec property;
    if (FT_Get_BDF_Property(face, "DEFAULT_CHAR", &property) == 0) {
        if (property.type == BDF_PROPERTY_TYPE_CARDINAL) font.defaultChar = property.u.cardinal;
        if (property.type == BDF_PROPERTY_TYPE_INTEGER && property.u.integer >= 0)
            font.defaultChar = static_cast<char32_t>(property.u.integer);
    }
    // Each load overwrites face->glyph, so the pixels are copied out before the next one. False
    // means font.failure is set and the walk must stop.
    const auto load = [&](char32_t codePoint, FT_UInt index) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) {
            font.failure = "FreeType cannot load U+" + std::to_string(codePoint);
            return false;
        }
        ReferenceGlyph g;
        if (!glyphFromSlot(face->glyph, font.ascent, codePoint, g, font.failure)) return false;
        font.glyphs.push_back(std::move(g));
        return true;
    };
    if (only != nullptr) {
        // Sorting and removing duplicates in a copy keeps the glyphs ascending and unique whatever
        // order the caller used.
        std::vector<char32_t> wanted(*only);
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        for (const char32_t c : wanted) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            if (index != 0 && !load(c, index)) return;
        }
        return;
    }
    FT_UInt index = 0;
    // The glyph index, not the code, signals the end, since 0 can be a real character code.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
        if (!load(static_cast<char32_t>(code), index)) return;
}

// Little-endian numbers of the PSF header and tables; 0 past the end (the caller checks
// sizes first).
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 2 <= b.size() ? std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 : 0;
}
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The low half comes first: bytes 72 B5 4A 86 give 0xB572 and 0x864A, together 0x864AB572.
    return at + 4 <= b.size() ? le16(b, at) | le16(b, at + 2) << 16 : 0;
}

// PSF 2's table: UTF-8 code points; nullopt for a malformed one (the walk then stops).
std::optional<char32_t> utf8At(const std::vector<std::uint8_t>& b, std::size_t& at) {
    const std::uint8_t lead = b[at];
    // A lead of 0x80 to 0xBF is a continuation byte and cannot start a character; 4 marks it as
    // malformed.
    std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 4;
    if (extra == 4 || at + extra >= b.size()) return std::nullopt;
    // The mask keeps the lead's payload bits: CE B1 gives 0x0E, then 0x0E << 6 | 0x31 = 0x3B1.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) c = c << 6 | (b[at + i] & 0x3F);
    at += extra + 1;
    return c;
}

}  // namespace

ReferenceFont freeTypeReference(const std::filesystem::path& file, const std::vector<char32_t>* only) {
    ReferenceFont font;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        font.failure = "FreeType does not start";
        return font;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        font.failure = "FreeType cannot open " + file.string();
    } else {
        readFace(face, only, font);
        // The face is released before the library that owns it, and only if it was opened.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return font;
}

ReferenceFont psfReference(const std::filesystem::path& file) {
    ReferenceFont font;
    const auto bytes = gunzippedBytes(file);
    if (!bytes) {
        font.failure = "cannot read " + file.string();
        return font;
    }
    const std::vector<std::uint8_t>& b = *bytes;
    // 64 bits keep the products of 32-bit header fields from wrapping, which the size check below
    // relies on.
    std::uint64_t count = 0, charSize = 0, glyphsAt = 0;
    std::uint32_t width = 0, height = 0;
    bool table = false, psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        count = (b[2] & 0x01) ? 512 : 256;
        charSize = b[3];
        height = b[3];
        width = 8;
        glyphsAt = 4;
        table = (b[2] & 0x06) != 0;
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
        psf2 = true;
        glyphsAt = le32(b, 8);
        table = (le32(b, 12) & 1) != 0;
        count = le32(b, 16);
        charSize = le32(b, 20);
        height = le32(b, 24);
        width = le32(b, 28);
    } else {
        font.failure = file.string() + " is not a PSF file";
        return font;
    }
    // Rows are padded to whole bytes: a 12 pixel wide glyph takes 2 bytes a row, so at height 24
    // charSize must be at least 48.
    const std::uint64_t rowBytes = (std::uint64_t{width} + 7) / 8;
    const std::uint64_t tableAt = glyphsAt + count * charSize;
    // This check keeps the pixel loop at the end within b. tableAt may equal b.size(), as when no
    // table follows the glyphs.
    if (width == 0 || height == 0 || charSize < rowBytes * height || tableAt > b.size()) {
        font.failure = file.string() + ": its header does not fit its bytes";
        return font;
    }
    font.ascent = static_cast<std::int32_t>(height);
    font.descent = 0;
    // Code point -> glyph index, the first glyph listing it kept.
    std::map<char32_t, std::uint64_t> glyphOf;
    if (!table) {
        for (std::uint64_t i = 0; i < count; ++i) glyphOf.emplace(static_cast<char32_t>(i), i);
    } else {
        std::size_t at = static_cast<std::size_t>(tableAt);
        // Entries follow glyph order, each closed by a terminator. If the bytes run out early, the
        // remaining glyphs get no code point.
        for (std::uint64_t i = 0; i < count && at < b.size(); ++i) {
            bool inSequences = false;
            for (;;) {
                if (psf2) {
                    if (at >= b.size()) break;
                    const std::uint8_t lead = b[at];
                    // 0xFF and 0xFE never occur in UTF-8, but utf8At would take them for four-byte
                    // leads, so they are tested first.
                    if (lead == 0xFF) { ++at; break; }
                    if (lead == 0xFE) { inSequences = true; ++at; continue; }
                    const std::optional<char32_t> c = utf8At(b, at);
                    if (!c) {
                        font.failure = file.string() + ": malformed UTF-8 in its table at byte " + std::to_string(at);
                        return font;
                    }
                    if (!inSequences) glyphOf.emplace(*c, i);
                } else {
                    // A leftover single byte cannot form a number; moving to the end stops the
                    // outer loop too.
                    if (at + 2 > b.size()) { at = b.size(); break; }
                    const std::uint32_t v = le16(b, at);
                    at += 2;
                    if (v == 0xFFFF) break;
                    if (v == 0xFFFE) { inSequences = true; continue; }
                    if (!inSequences) glyphOf.emplace(static_cast<char32_t>(v), i);
                }
            }
        }
    }
    // The console's own box for unknown characters, where the table lists it; PSF names
    // no default character of its own.
    if (table && glyphOf.count(0xFFFD) != 0) font.defaultChar = 0xFFFD;
    // The map iterates in ascending order, as find needs. Code points sharing a glyph each get
    // their own copy of its pixels.
    for (const auto& [codePoint, index] : glyphOf) {
        ReferenceGlyph g;
        g.codePoint = codePoint;
        g.width = static_cast<std::int32_t>(width);
        g.height = static_cast<std::int32_t>(height);
        g.advance = g.width;
        g.ink.resize(std::size_t{width} * height);
        const std::size_t glyph = static_cast<std::size_t>(glyphsAt + index * charSize);
        // With 12 pixel rows of 2 bytes, x = 9, y = 3 reads bit 6 of the glyph's byte 7.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                g.ink[y * width + x] = (b[glyph + y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

}  // namespace gridfont::testing
