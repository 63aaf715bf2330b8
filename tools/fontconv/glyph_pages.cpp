// Packing glyph images onto pages (see glyph_pages.h).
#include "tools/fontconv/glyph_pages.h"

#include <algorithm>
#include <cstring>

#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "fontlib/detail/atlas_packer.h"

namespace gridfont::fontconv {

namespace {

constexpr std::int32_t MinPageWidth = 256;
constexpr std::int32_t Padding = 1;
constexpr std::int64_t MaxPagePixels = std::int64_t{8192} * 8192;

// The mask colour becomes magenta with alpha 0, which both Trans (by its colour) and Alpha
// (by its alpha) skip once the page is loaded again.
constexpr std::uint32_t TransparentMask = 0x00FF00FF;

std::uint32_t pagePixel(const std::uint8_t* p, std::int32_t bytesPerPixel, bool alphaFont, PagePixels mode) {
    if (bytesPerPixel == 1) {
        if (p[0] == MaskColour8) return TransparentMask;
        return 0xFF000000u | screenPalette()[p[0]];
    }
    if (bytesPerPixel == 2) {
        const std::uint32_t v = static_cast<std::uint32_t>(p[0] | p[1] << 8);
        if (v == MaskColour16) return TransparentMask;
        return 0xFF000000u | rgbFrom565(v);
    }
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if (mode == PagePixels::Exact) return v;
    if ((v & 0xFFFFFF) == MaskColour32) return TransparentMask;
    return alphaFont ? v : (v | 0xFF000000u);
}

// A glyph as placed before packing: its size is what its image holds.
PlacedGlyph unplaced(char32_t code, const GlyphEntry& g) {
    ImageLayout l;
    const bool hasImage = describeImage(g.image.get(), l);
    PlacedGlyph p{code, &g, 0, 0, hasImage ? std::min(g.width, l.width) : 0, hasImage ? std::min(g.height, l.height) : 0,
                  0};
    if (p.width == 0 || p.height == 0) p.width = p.height = 0;
    return p;
}

}  // namespace

GlyphPages packGlyphPages(const BitmapFont& font, std::int32_t pageSize, PagePixels mode, std::uint32_t background,
                          bool withReplacement) {
    GlyphPages result;
    const std::int64_t entries = std::min<std::int64_t>(font.glyphCount, static_cast<std::int64_t>(font.glyphs.size()));
    std::int32_t widest = 0;
    for (std::int64_t i = 0; i < entries; ++i) {
        const GlyphEntry& g = font.glyphs[static_cast<std::size_t>(i)];
        if (g.width < 0 || g.height < 0 || (font.codePoints.empty() && std::int64_t{font.firstCode} + i < 0)) {
            ++result.skipped;
            continue;
        }
        const char32_t code = font.codePoints.empty() ? static_cast<char32_t>(font.firstCode + i)
                                                      : font.codePoints[static_cast<std::size_t>(i)];
        result.glyphs.push_back(unplaced(code, g));
        widest = std::max(widest, result.glyphs.back().width);
    }
    // The replacement rides at the end of the list while the pages are made, and is taken
    // off it afterwards, so that it is placed and drawn like every other glyph.
    bool replacementLast = false;
    if (withReplacement && font.replacement) {
        if (font.replacement->width < 0 || font.replacement->height < 0) {
            ++result.skipped;
        } else {
            result.glyphs.push_back(unplaced(0, *font.replacement));
            widest = std::max(widest, result.glyphs.back().width);
            replacementLast = true;
        }
    }
    // Shelves in the record's order (the packer the atlas pages share): left to right, a
    // new row when the next glyph does not fit, a new page when the next row does not.
    const std::int32_t pageWidth = pageSize > 0 ? pageSize : std::max(MinPageWidth, widest + 2 * Padding);
    std::vector<detail::PackSize> sizes;
    sizes.reserve(result.glyphs.size());
    for (const PlacedGlyph& p : result.glyphs) sizes.push_back(detail::PackSize{p.width, p.height});
    const detail::ShelfPacking packed = detail::packShelves(sizes, pageWidth, pageSize, Padding);
    if (!packed.fits) {
        const PlacedGlyph& p = result.glyphs[static_cast<std::size_t>(packed.tooLarge)];
        result.why = pageSize > 0 ? "a glyph of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                        " does not fit a page of " + std::to_string(pageSize)
                                  : "the glyphs do not fit one page of 8192 x 8192 pixels";
        return result;
    }
    for (std::size_t i = 0; i < result.glyphs.size(); ++i) {
        PlacedGlyph& p = result.glyphs[i];
        if (p.width == 0) continue;
        p.x = packed.places[i].x, p.y = packed.places[i].y, p.page = packed.places[i].page;
    }
    const std::int32_t page = std::max(packed.pages, 1) - 1;  // the last page's index
    const std::int64_t tallest = packed.usedHeight;
    const std::int64_t pageHeight = pageSize > 0 ? pageSize : std::max<std::int64_t>(1, tallest);
    if (pageWidth * pageHeight > MaxPagePixels) {
        result.why = "the glyphs do not fit one page of 8192 x 8192 pixels";
        return result;
    }
    result.width = pageWidth;
    result.height = static_cast<std::int32_t>(pageHeight);
    const bool alphaFont = font.drawMode == modeNumber(FontDrawMode::Alpha);
    for (std::int32_t n = 0; n <= page; ++n) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pageWidth) * static_cast<std::size_t>(pageHeight),
                                          background);
        for (const PlacedGlyph& p : result.glyphs) {
            ImageLayout l;
            if (p.page != n || p.width == 0 || !describeImage(p.glyph->image.get(), l)) continue;
            for (std::int32_t gy = 0; gy < p.height; ++gy)
                for (std::int32_t gx = 0; gx < p.width; ++gx)
                    pixels[static_cast<std::size_t>(p.y + gy) * pageWidth + static_cast<std::size_t>(p.x + gx)] =
                        pagePixel(l.pixels + static_cast<std::size_t>(gy) * l.pitch +
                                      static_cast<std::size_t>(gx) * l.bytesPerPixel,
                                  l.bytesPerPixel, alphaFont, mode);
        }
        result.pages.push_back(std::move(pixels));
    }
    if (replacementLast) {
        result.replacement = result.glyphs.back();
        result.glyphs.pop_back();
    }
    result.ok = true;
    return result;
}

}  // namespace gridfont::fontconv
