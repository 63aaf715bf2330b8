// DejaVu Sans rendered once by FreeType for the text benchmark.
#include "bench/text_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace gridfont::bench {

namespace {

// The bitmap cut to the glyph's cell (advance x line height, its top at the line's top)
// and then to the ink left inside it: what our glyph image holds, so that no side draws a
// pixel the other does not (FreeType's bitmaps may hang past the advance).
void cutToCell(RenderedGlyph& g, int ascender, int lineHeight) {
    const auto at = [&](int x, int y) { return g.coverage[static_cast<std::size_t>(y * g.width + x)]; };
    int x0 = g.advance, y0 = lineHeight, x1 = -1, y1 = -1;  // ink bounds in cell coordinates
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const int cx = g.left + x, cy = ascender - g.top + y;
            if (at(x, y) == 0 || cx < 0 || cy < 0 || cx >= g.advance || cy >= lineHeight) continue;
            x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
        }
    RenderedGlyph cut = g;
    cut.width = x1 < 0 ? 0 : x1 - x0 + 1;
    cut.height = x1 < 0 ? 0 : y1 - y0 + 1;
    cut.left = x0;
    cut.top = ascender - y0;
    cut.coverage.assign(static_cast<std::size_t>(cut.width) * static_cast<std::size_t>(cut.height), 0);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            const int bx = x0 + x - g.left, by = y0 + y - (ascender - g.top);
            if (bx >= 0 && by >= 0 && bx < g.width && by < g.height)
                cut.coverage[static_cast<std::size_t>(y * cut.width + x)] = at(bx, by);
        }
    g = std::move(cut);
}

bool render(RenderedFont& font) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face;
    bool ok = FT_New_Face(library, TextFontFile, 0, &face) == 0;
    if (ok) {
        ok = FT_Set_Pixel_Sizes(face, 0, TextPixelSize) == 0;
        font.ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        font.lineHeight = font.ascender - static_cast<int>(face->size->metrics.descender >> 6);
        for (int c = 32; c < 127 && ok; ++c) {
            ok = FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) == 0;
            const FT_Bitmap& b = face->glyph->bitmap;
            RenderedGlyph& g = font.glyphs[c];
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.width = static_cast<int>(b.width);
            g.height = static_cast<int>(b.rows);
            g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
            g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.coverage[static_cast<std::size_t>(y * g.width + x)] = b.buffer[y * b.pitch + x];
            cutToCell(g, font.ascender, font.lineHeight);
        }
        FT_Done_Face(face);
    }
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    std::snprintf(font.version, sizeof font.version, "FreeType %d.%d.%d", major, minor, patch);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace

const RenderedFont* renderedTextFont() {
    static const RenderedFont* font = [] {
        static RenderedFont f;
        return std::filesystem::exists(TextFontFile) && render(f) ? &f : nullptr;
    }();
    return font;
}

}  // namespace gridfont::bench
