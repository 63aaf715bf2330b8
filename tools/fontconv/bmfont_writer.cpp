// The BMFont writer (see bmfont_writer.h): shelf packing, pixel conversion, text lines.
#include "tools/fontconv/bmfont_writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "runtime/detail/png_writer.h"

namespace gridfont::fontconv {

namespace {

constexpr std::int32_t MinPageWidth = 256;
constexpr std::int32_t Padding = 1;
constexpr std::int64_t MaxPagePixels = std::int64_t{8192} * 8192;

struct Placed {
    char32_t code = 0;
    const GlyphEntry* glyph = nullptr;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t page = 0;
};

// A glyph pixel as straight 0xAARRGGBB.
std::uint32_t toArgb(const std::uint8_t* p, std::int32_t bytesPerPixel, bool alphaFont) {
    if (bytesPerPixel == 1) {
        if (p[0] == MaskColour8) return 0;
        return 0xFF000000u | screenPalette()[p[0]];
    }
    if (bytesPerPixel == 2) {
        const std::uint32_t v = static_cast<std::uint32_t>(p[0] | p[1] << 8);
        if (v == MaskColour16) return 0;
        return 0xFF000000u | rgbFrom565(v);
    }
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if ((v & 0xFFFFFF) == MaskColour32) return 0;
    return alphaFont ? v : (v | 0xFF000000u);
}

}  // namespace

BmfontWriteResult writeBmfont(const BitmapFont& font, const std::string& fntFile, std::int32_t pageSize) {
    BmfontWriteResult result;
    const std::int64_t entries = std::min<std::int64_t>(font.glyphCount, static_cast<std::int64_t>(font.glyphs.size()));
    std::vector<Placed> placed;
    std::int32_t widest = 0;
    for (std::int64_t i = 0; i < entries; ++i) {
        const GlyphEntry& g = font.glyphs[static_cast<std::size_t>(i)];
        const char32_t code = font.codePoints.empty() ? static_cast<char32_t>(font.firstCode + i)
                                                      : font.codePoints[static_cast<std::size_t>(i)];
        if (g.width < 0 || g.height < 0 || (font.codePoints.empty() && std::int64_t{font.firstCode} + i < 0)) {
            ++result.skipped;
            continue;
        }
        ImageLayout l;
        const bool hasImage = describeImage(g.image.get(), l);
        Placed p{code, &g, 0, 0, hasImage ? std::min(g.width, l.width) : 0, hasImage ? std::min(g.height, l.height) : 0, 0};
        widest = std::max(widest, p.width);
        placed.push_back(p);
    }
    // Shelves: left to right, a new row when the next glyph does not fit, a new page when
    // the next row does not.
    const std::int32_t pageWidth = pageSize > 0 ? pageSize : std::max(MinPageWidth, widest + 2 * Padding);
    std::int32_t x = Padding, y = Padding, rowHeight = 0, page = 0, tallest = 0;
    for (Placed& p : placed) {
        if (p.width == 0 || p.height == 0) continue;
        if (pageSize > 0 && (p.width + 2 * Padding > pageSize || p.height + 2 * Padding > pageSize)) {
            result.why = "a glyph of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                         " does not fit a page of " + std::to_string(pageSize);
            return result;
        }
        if (x + p.width + Padding > pageWidth) {
            x = Padding;
            y += rowHeight + Padding;
            rowHeight = 0;
        }
        if (pageSize > 0 && y + p.height + Padding > pageSize) {
            ++page;
            x = y = Padding;
            rowHeight = 0;
        }
        p.x = x, p.y = y, p.page = page;
        x += p.width + Padding;
        rowHeight = std::max(rowHeight, p.height);
        tallest = std::max(tallest, y + rowHeight + Padding);
    }
    const std::int32_t pageHeight = pageSize > 0 ? pageSize : std::max(1, tallest);
    if (std::int64_t{pageWidth} * pageHeight > MaxPagePixels) {
        result.why = "the glyphs do not fit one page of 8192 x 8192 pixels";
        return result;
    }
    const bool alphaFont = font.drawMode == modeNumber(FontDrawMode::Alpha);
    const std::filesystem::path fnt(fntFile);
    std::vector<std::string> pageNames;
    for (std::int32_t n = 0; n <= page; ++n) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pageWidth) * static_cast<std::size_t>(pageHeight), 0);
        for (const Placed& p : placed) {
            ImageLayout l;
            if (p.page != n || p.width == 0 || p.height == 0 || !describeImage(p.glyph->image.get(), l)) continue;
            for (std::int32_t gy = 0; gy < p.height; ++gy)
                for (std::int32_t gx = 0; gx < p.width; ++gx)
                    pixels[static_cast<std::size_t>(p.y + gy) * pageWidth + static_cast<std::size_t>(p.x + gx)] =
                        toArgb(l.pixels + static_cast<std::size_t>(gy) * l.pitch +
                                   static_cast<std::size_t>(gx) * l.bytesPerPixel,
                               l.bytesPerPixel, alphaFont);
        }
        pageNames.push_back(fnt.stem().string() + "_" + std::to_string(n) + ".png");
        const std::string pagePath = (fnt.parent_path() / pageNames.back()).string();
        if (!writePngRgba(pagePath, pageWidth, pageHeight, pixels)) {
            result.why = "cannot write the page " + pagePath;
            return result;
        }
    }
    result.pageFile = pageNames.front();
    result.pages = static_cast<std::int32_t>(pageNames.size());
    const std::int32_t lineHeight = font.lineHeight > 0 ? font.lineHeight : font.cellHeight;
    const std::int32_t base = font.baseline > 0 ? font.baseline : font.cellHeight;
    std::string text = "info face=\"" + fnt.stem().string() + "\" size=" + std::to_string(lineHeight) +
                       " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
                       "spacing=" + std::to_string(Padding) + "," + std::to_string(Padding) + "\n";
    text += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
            " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
            " pages=" + std::to_string(pageNames.size()) + " packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    for (std::size_t n = 0; n < pageNames.size(); ++n)
        text += "page id=" + std::to_string(n) + " file=\"" + pageNames[n] + "\"\n";
    text += "chars count=" + std::to_string(placed.size()) + "\n";
    for (const Placed& p : placed)
        text += "char id=" + std::to_string(p.code) + " x=" + std::to_string(p.x) + " y=" + std::to_string(p.y) +
                " width=" + std::to_string(p.width) + " height=" + std::to_string(p.height) +
                " xoffset=" + std::to_string(p.glyph->offsetX) + " yoffset=" + std::to_string(p.glyph->offsetY) +
                " xadvance=" + std::to_string(glyphAdvance(*p.glyph) + font.spacing) + " page=" + std::to_string(p.page) +
                " chnl=15\n";
    text += "kernings count=" + std::to_string(font.kerning.size()) + "\n";
    for (const KerningPair& k : font.kerning)
        text += "kerning first=" + std::to_string(k.first) + " second=" + std::to_string(k.second) +
                " amount=" + std::to_string(k.amount) + "\n";
    std::ofstream out(fntFile, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        result.why = "cannot write " + fntFile;
        return result;
    }
    result.ok = true;
    result.pageWidth = pageWidth, result.pageHeight = pageHeight;
    result.characters = static_cast<std::int32_t>(placed.size());
    return result;
}

}  // namespace gridfont::fontconv
