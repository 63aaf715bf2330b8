// FreeType's PCF driver against a OneBitFont (see freetype_bitmaps.h).
#include "tests/fontlib/freetype_bitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <map>

namespace gridfont::testing {

namespace {

// Only the stored messages are capped: a ninth mismatch is dropped while the walk goes on, so
// `compared` still grows past it.
constexpr std::size_t MostDifferences = 8;

// The walk goes over FreeType's codes, not the reader's glyphs, so a glyph only the reader has
// shows up just in the count at the end. A mismatch is noted and the walk carries on; only a face
// without a usable charmap or size ends it early.
void compareFace(FT_Face face, const detail::OneBitFont& font, const CodeToCodePoint& toCodePoint,
                 FreeTypeComparison& result) {
    const auto differ = [&](std::string what) {
        if (result.differences.size() < MostDifferences) result.differences.push_back(std::move(what));
    };
    const char* encoding = nullptr;
    const char* registry = nullptr;
    // The two strings belong to the face, so they are copied before compare() closes it. A font
    // without them leaves both fields empty, which is not a difference.
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0) {
        result.registry = registry ? registry : "";
        result.encoding = encoding ? encoding : "";
    }
    // FreeType keeps the font's own codes in its one charmap, Unicode or not.
    if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0 || FT_Select_Size(face, 0) != 0) {
        differ("FreeType has no charmap or size to select");
        return;
    }
    // FreeType's metrics are in 64ths of a pixel with the descender negative below the baseline:
    // -64 >> 6 is -1, negated to match a descent of 1.
    if (face->size->metrics.ascender >> 6 != font.ascent || -(face->size->metrics.descender >> 6) != font.descent)
        differ("FreeType's ascent and descent are " + std::to_string(face->size->metrics.ascender >> 6) + " and " +
               std::to_string(-(face->size->metrics.descender >> 6)) + ", the reader's " +
               std::to_string(font.ascent) + " and " + std::to_string(font.descent));
    std::map<char32_t, const detail::OneBitGlyph*> byCodePoint;
    for (const detail::OneBitGlyph& g : font.glyphs) byCodePoint.emplace(g.codePoint, &g);  // first wins

    std::size_t expected = 0;
    FT_UInt index = 0;
    // The end of the charmap is told by index 0, not by the code, since 0 can itself be a font
    // code.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        const std::optional<char32_t> codePoint = toCodePoint(static_cast<std::uint32_t>(code));
        // Skipped before it is counted, so if the reader did keep a glyph for this code, the
        // totals at the end disagree.
        if (!codePoint) continue;
        ++expected;
        const std::string name = "code " + std::to_string(code);
        const auto found = byCodePoint.find(*codePoint);
        if (found == byCodePoint.end()) {
            differ(name + ": FreeType has it, the reader has no glyph for its code point");
            continue;
        }
        const detail::OneBitGlyph& g = *found->second;
        // The face has one glyph slot that each load overwrites, so everything read from it below
        // must be read before the next turn.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) {
            differ(name + ": FreeType cannot load it");
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        ++result.compared;
        if (static_cast<std::int32_t>(b.width) != g.width || static_cast<std::int32_t>(b.rows) != g.height) {
            differ(name + ": FreeType " + std::to_string(b.width) + " x " + std::to_string(b.rows) + ", reader " +
                   std::to_string(g.width) + " x " + std::to_string(g.height));
            continue;
        }
        // bitmap_top counts up from the baseline and offsetY down from the top of the line: with
        // ascent 5 and bitmap_top 4 the offset is 1.
        if (slot->bitmap_left != g.offsetX || font.ascent - slot->bitmap_top != g.offsetY ||
            slot->advance.x >> 6 != g.advance)
            differ(name + ": FreeType places it at " + std::to_string(slot->bitmap_left) + ", " +
                   std::to_string(font.ascent - slot->bitmap_top) + " advancing " +
                   std::to_string(slot->advance.x >> 6) + "; the reader at " + std::to_string(g.offsetX) + ", " +
                   std::to_string(g.offsetY) + " advancing " + std::to_string(g.advance));
        // A blank glyph, such as a space, has no bits to compare; its placement and advance were
        // checked above.
        if (g.width == 0 || g.height == 0) continue;
        if (b.pixel_mode != FT_PIXEL_MODE_MONO) {
            differ(name + ": FreeType did not render it in one bit");
            continue;
        }
        const std::size_t rowBytes = detail::oneBitRowBytes(g.width);
        for (std::int32_t y = 0; y < g.height; ++y)
            for (std::int32_t x = 0; x < g.width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                // FreeType's rows are stepped by its own pitch, the reader's by rowBytes, as the
                // two may pad differently.
                const bool theirs = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
                const bool ours = (font.bits.at(g.bitsAt + y * rowBytes + x / 8) >> (7 - x % 8)) & 1;
                if (theirs != ours) {
                    differ(name + ": pixel " + std::to_string(x) + ", " + std::to_string(y) + " differs");
                    // Ends the outer loop too, so a glyph adds at most one pixel message.
                    y = g.height;
                    break;
                }
            }
    }
    if (expected != font.glyphs.size())
        differ("FreeType has " + std::to_string(expected) + " codes with code points, the reader " +
               std::to_string(font.glyphs.size()) + " glyphs");
}

// `open` returns FreeType's error code, 0 for success. A failed open leaves `differences` empty as
// well, so a caller must check `opened` before taking an empty list as agreement.
template <typename Open>
FreeTypeComparison compare(Open open, const detail::OneBitFont& font, const CodeToCodePoint& toCodePoint) {
    FreeTypeComparison result;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return result;
    FT_Face face = nullptr;
    if (open(library, &face) == 0) {
        result.opened = true;
        compareFace(face, font, toCodePoint, result);
        // The face is closed before the library that owns it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return result;
}

}  // namespace

FreeTypeComparison compareWithFreeType(const std::filesystem::path& file, const detail::OneBitFont& font,
                                       const CodeToCodePoint& toCodePoint) {
    return compare([&](FT_Library library, FT_Face* face) { return FT_New_Face(library, file.c_str(), 0, face); },
                   font, toCodePoint);
}

FreeTypeComparison compareWithFreeType(const std::vector<std::uint8_t>& bytes, const detail::OneBitFont& font,
                                       const CodeToCodePoint& toCodePoint) {
    return compare(
        [&](FT_Library library, FT_Face* face) {
            // FreeType reads from `bytes` in place without copying, so they must outlive the face;
            // compare() closes it before returning.
            return FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, face);
        },
        font, toCodePoint);
}

}  // namespace gridfont::testing
