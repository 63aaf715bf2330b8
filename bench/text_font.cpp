// Our font for the text benchmark, made once from the FreeType bitmaps (or the built-in
// shapes when the font file is absent).
#include "bench/text_font.h"

#include <algorithm>
#include <cstring>

#include <gridfont/charset.h>
#include "bench/bench_require.h"
#include "bench/text_glyphs.h"
#include "fontlib/detail/glyph_blit.h"

namespace gridfont::bench {

namespace {

void setPixel(const ImageLayout& l, int x, int y, std::uint32_t value) {
    std::memcpy(l.pixels + y * l.pitch + x * 4, &value, 4);
}

GlyphEntry blankGlyph(std::int32_t width, std::int32_t height, ImageLayout& l) {
    GlyphEntry e;
    e.width = width;
    e.height = height;
    e.image.reset(imageCreate(width, height, 0, 32, ImageFillMask));
    bench::require(describeImage(e.image.get(), l), "a glyph image is refused");
    return e;
}

// The FreeType bitmaps as our glyphs: cells of advance x line height.
void fillFromRendered(BitmapFont& f, const RenderedFont& r) {
    f.cellHeight = r.lineHeight;
    for (int code = 32; code < 127; ++code) {
        const RenderedGlyph& g = r.glyphs[code];
        ImageLayout l;
        GlyphEntry e = blankGlyph(g.advance, r.lineHeight, l);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int cx = g.left + x, cy = r.ascender - g.top + y;
                const std::uint8_t v = g.coverage[static_cast<std::size_t>(y * g.width + x)];
                if (v != 0 && cx >= 0 && cy >= 0 && cx < g.advance && cy < r.lineHeight)
                    setPixel(l, cx, cy, std::uint32_t{v} << 24 | 0xFFFFFF);
            }
        f.cellWidth = std::max(f.cellWidth, g.advance);
        f.glyphs.push_back(std::move(e));
    }
}

// Without the font file: 9x16 glyphs drawn from the built-in shapes, white strokes with a
// soft alpha fringe.
void fillFromBuiltin(BitmapFont& f) {
    constexpr std::int32_t W = 9, H = 16;
    f.cellWidth = W;
    f.cellHeight = H;
    for (int code = 32; code < 127; ++code) {
        ImageLayout l;
        GlyphEntry e = blankGlyph(W, H, l);
        for (int r = 0; r < H; ++r)
            for (int b = 0; b < 8; ++b)
                if (builtinCharset[static_cast<std::size_t>(code)][static_cast<std::size_t>(r)] & (0x80 >> b)) {
                    setPixel(l, b, r, 0xFFFFFFFF);
                    std::uint32_t right;
                    std::memcpy(&right, l.pixels + r * l.pitch + (b + 1) * 4, 4);
                    if ((right & 0xFFFFFF) == 0xFF00FF) setPixel(l, b + 1, r, 0x60C0C0C0);
                }
        f.glyphs.push_back(std::move(e));
    }
}

}  // namespace

const BitmapFont& textBenchFont() {
    static BitmapFont font = [] {
        BitmapFont f;
        f.status = FontStatus::Loaded;
        f.depth = 32;
        f.firstCode = 32;
        if (const RenderedFont* r = renderedTextFont()) fillFromRendered(f, *r);
        else fillFromBuiltin(f);
        f.glyphCount = static_cast<std::int32_t>(f.glyphs.size());
        detail::describeGlyphs(f);  // what the loader does once a font's glyphs are cut
        return f;
    }();
    return font;
}

}  // namespace gridfont::bench
