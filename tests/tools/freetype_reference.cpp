// FreeType opened once per call; every glyph rendered to 8-bit grey and copied out.
#include "tests/tools/freetype_reference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace gridfont::testing {

// Entry i of the result belongs to code first + i; first > last gives an empty vector, not
// nullopt.
std::optional<std::vector<ReferenceGlyph>> referenceGlyphs(const std::filesystem::path& font,
                                                           std::int32_t pixelSize, std::uint32_t first,
                                                           std::uint32_t last) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library)) return std::nullopt;
    std::optional<std::vector<ReferenceGlyph>> glyphs;
    // A width of 0 tells FreeType to use the height for both.
    if (FT_New_Face(library, font.c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        glyphs.emplace();
        for (std::uint32_t code = first; code <= last; ++code) {
            ReferenceGlyph g;
            if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
                const FT_GlyphSlot slot = face->glyph;
                // Advances come in 26.6 fixed point, 64 units to a pixel: 620 / 64 = 9.6875 rounds
                // to 10.
                g.advance = static_cast<std::int32_t>(std::lround(slot->advance.x / 64.0));
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = static_cast<std::int32_t>(slot->bitmap.width);
                g.rows = static_cast<std::int32_t>(slot->bitmap.rows);
                // Source rows are pitch bytes apart, which may exceed the width; coverage is
                // packed without padding, as at() indexes it.
                for (std::int32_t y = 0; y < g.rows; ++y)
                    for (std::int32_t x = 0; x < g.width; ++x)
                        g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
            }
            // Pushed even when loading failed, as a zero-sized glyph, so later codes keep their
            // index.
            glyphs->push_back(std::move(g));
        }
        FT_Done_Face(face);
    }
    // Also frees a face left open when setting the size failed.
    FT_Done_FreeType(library);
    return glyphs;
}

std::filesystem::path dejaVuSans() {
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    // With the error code, a failed lookup yields false instead of throwing.
    return std::filesystem::is_regular_file(font, ec) ? font : std::filesystem::path();
}

}  // namespace gridfont::testing
