// GlyphSource on FreeType: a library and a face per source, the Unicode character map,
// FT_Load_Char with rendering, and the rendered bitmap copied out row by row (8-bit grey
// as it is, 1-bit expanded to 0 and 255).
#include "tools/fontbake/glyph_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace gridfont::fontbake {

namespace {

// FreeType's own error sentences, from its error list.
struct ErrorText {
    int code;
    const char* text;
};
#undef FTERRORS_H_
// With these macros set, including FT_ERRORS_H expands FreeType's list into one {code, text} entry
// per error, and the end macro adds a null entry and closes the array.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
constexpr ErrorText FreeTypeErrors[] =
#include FT_ERRORS_H

std::string errorText(FT_Error error) {
    // The null test keeps the closing entry, whose code is 0, from being turned into a string.
    for (const ErrorText& e : FreeTypeErrors)
        if (e.text != nullptr && e.code == error) return e.text;
    return "FreeType error " + std::to_string(error);
}

// FreeType positions here are in 64ths of a pixel: 650 is 10.16 and becomes 10. Halves round away
// from zero, so 96 gives 2 and -96 gives -2.
std::int32_t wholePixels(FT_Pos v) { return static_cast<std::int32_t>(std::lround(v / 64.0)); }

FT_Int32 loadFlags(Hinting hinting) {
    switch (hinting) {
    case Hinting::None: return FT_LOAD_RENDER | FT_LOAD_NO_HINTING;
    case Hinting::Normal: return FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;
    // Light leaves the switch for the return below, which also catches any value without a case.
    case Hinting::Light: break;
    }
    return FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
}

}  // namespace

struct GlyphSource::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Int32 flags = 0;
    // The face must go first, because closing the library destroys its faces as well. The tests
    // allow for an open that failed halfway, with one or both still null.
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphSource::GlyphSource(std::unique_ptr<FreeType> freeType) : ft_(std::move(freeType)) {}
// Defined here, where FreeType is a complete type, as the unique_ptr needs that to delete it.
GlyphSource::~GlyphSource() = default;

std::unique_ptr<GlyphSource> GlyphSource::open(const std::string& fontFile, std::int32_t pixelSize,
                                               Hinting hinting, std::string& error) {
    // Owns the handles from the start, so each early return below releases whatever was opened.
    auto ft = std::make_unique<FreeType>();
    ft->flags = loadFlags(hinting);
    if (FT_Error e = FT_Init_FreeType(&ft->library)) {
        error = errorText(e);
        return nullptr;
    }
    // Index 0 takes the first face when the file holds several.
    if (FT_Error e = FT_New_Face(ft->library, fontFile.c_str(), 0, &ft->face)) {
        error = errorText(e);
        return nullptr;
    }
    // Codes are read as Unicode; a font without a Unicode map keeps the map it has.
    FT_Select_Charmap(ft->face, FT_ENCODING_UNICODE);
    // A width of 0 means the same as the height.
    if (FT_Error e = FT_Set_Pixel_Sizes(ft->face, 0, static_cast<FT_UInt>(pixelSize))) {
        error = errorText(e) + " at " + std::to_string(pixelSize) + " px";
        return nullptr;
    }
    return std::unique_ptr<GlyphSource>(new GlyphSource(std::move(ft)));
}

LineMetrics GlyphSource::lineMetrics() const {
    // These metrics are scaled to the size set in open, so they hold for that pixel size only.
    const FT_Size_Metrics& m = ft_->face->size->metrics;
    LineMetrics line;
    // Both are rounded away from the baseline so that the line is not cut: 14.2 becomes 15, and a
    // descender of -3.3, negative below the baseline, becomes -4.
    line.ascender = static_cast<std::int32_t>(std::ceil(m.ascender / 64.0));
    line.descender = static_cast<std::int32_t>(std::floor(m.descender / 64.0));
    line.name = ft_->face->family_name ? ft_->face->family_name : "unnamed";
    if (ft_->face->style_name) line.name += std::string(" ") + ft_->face->style_name;
    return line;
}

bool GlyphSource::render(std::uint32_t code, GlyphBitmap& glyph, std::string& error) {
    // Clears whatever the caller's glyph held, so the early returns leave no old metrics or pixels
    // behind.
    glyph = GlyphBitmap{};
    const FT_UInt index = FT_Get_Char_Index(ft_->face, code);
    glyph.inFont = index != 0;
    // A missing character keeps the missing-glyph's advance but none of its ink.
    if (FT_Error e = FT_Load_Glyph(ft_->face, index, ft_->flags)) {
        error = errorText(e);
        return false;
    }
    // The slot belongs to the face and is overwritten by the next load, which is why the pixels
    // are copied out below.
    const FT_GlyphSlot slot = ft_->face->glyph;
    glyph.advance = wholePixels(slot->advance.x);
    // Width and rows are still 0 here, so the caller draws nothing for this character but has its
    // advance.
    if (!glyph.inFont) return true;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        error = "its glyph is a colour bitmap, which the baker cannot use";
        return false;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<std::int32_t>(bitmap.width);
    glyph.rows = static_cast<std::int32_t>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    // The pitch is the distance between stored rows in bytes and may exceed the row's own pixels,
    // so rows are found by pitch, not by width.
    const std::size_t pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
    for (std::int32_t r = 0; r < glyph.rows; ++r) {
        // A negative pitch stores the rows bottom-up.
        const std::size_t stored = bitmap.pitch < 0 ? static_cast<std::size_t>(glyph.rows - 1 - r)
                                                    : static_cast<std::size_t>(r);
        const unsigned char* row = bitmap.buffer + stored * pitch;
        std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(r) * glyph.width;
        // One-bit rows hold eight pixels a byte, leftmost in the highest bit: column 10 is bit 5
        // of byte 1.
        for (std::int32_t c = 0; c < glyph.width; ++c) {
            out[c] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                         ? row[c]
                         : static_cast<std::uint8_t>((row[c / 8] >> (7 - c % 8)) & 1 ? 255 : 0);
        }
    }
    return true;
}

bool GlyphSource::hasKerning() const { return FT_HAS_KERNING(ft_->face); }

std::int32_t GlyphSource::kerning(std::uint32_t first, std::uint32_t second) const {
    FT_Vector v{};
    const FT_UInt a = FT_Get_Char_Index(ft_->face, first), b = FT_Get_Char_Index(ft_->face, second);
    // A character the font lacks, or a failed lookup, counts as no kerning instead of an error.
    if (a == 0 || b == 0 || FT_Get_Kerning(ft_->face, a, b, FT_KERNING_DEFAULT, &v) != 0) return 0;
    // An amount under half a pixel rounds to 0, and bake then leaves the pair out.
    return wholePixels(v.x);
}

}  // namespace gridfont::fontbake
