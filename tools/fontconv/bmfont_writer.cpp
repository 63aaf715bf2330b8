// The BMFont writer (see bmfont_writer.h): shelf packing, pixel conversion, text lines.
#include "tools/fontconv/bmfont_writer.h"
#include "tools/fontconv/glyph_pages.h"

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

constexpr std::int32_t Padding = 1;  // between glyphs on a page (glyph_pages.cpp)

}  // namespace

BmfontWriteResult writeBmfont(const BitmapFont& font, const std::string& fntFile, std::int32_t pageSize) {
    BmfontWriteResult result;
    const GlyphPages packed = packGlyphPages(font, pageSize, PagePixels::Straight, 0x00FF00FF, true);
    // Copied before the success test, so a failed result also carries the count.
    result.skipped = packed.skipped;
    if (!packed.ok) {
        result.why = packed.why;
        return result;
    }
    // The descriptor's path supplies three things: the pages' folder, the stem of their names and
    // the face name.
    const std::filesystem::path fnt(fntFile);
    std::vector<std::string> pageNames;
    for (std::size_t n = 0; n < packed.pages.size(); ++n) {
        // Pages are numbered from 0, so out.fnt gets out_0.png, out_1.png and so on. The bare name
        // is kept for the descriptor, while the full path serves only for writing.
        pageNames.push_back(fnt.stem().string() + "_" + std::to_string(n) + ".png");
        const std::string pagePath = (fnt.parent_path() / pageNames.back()).string();
        // Pages go to disk before the descriptor, so a failure here returns without writing one
        // that names an absent page.
        if (!writePngRgba(pagePath, packed.width, packed.height, packed.pages[n])) {
            result.why = "cannot write the page " + pagePath;
            return result;
        }
    }
    // Relies on a successful packing having at least one page.
    result.pageFile = pageNames.front();
    result.pages = static_cast<std::int32_t>(pageNames.size());
    const std::int32_t pageWidth = packed.width, pageHeight = packed.height;
    const std::vector<PlacedGlyph>& placed = packed.glyphs;
    // Line height and baseline each fall back to the cell height on their own when the record
    // holds zero or less.
    const std::int32_t lineHeight = font.lineHeight > 0 ? font.lineHeight : font.cellHeight;
    const std::int32_t base = font.baseline > 0 ? font.baseline : font.cellHeight;
    // The size the font was made at when the record knows it; else its line height, the
    // nearest thing a bitmap font has.
    const std::int32_t size = font.pixelSize > 0 ? font.pixelSize : lineHeight;
    std::string text = "info face=\"" + fnt.stem().string() + "\" size=" + std::to_string(size) +
                       " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
                       "spacing=" + std::to_string(Padding) + "," + std::to_string(Padding) + "\n";
    // One scaleW and scaleH pair serves all pages, as the packer gives a single width and height
    // for them.
    text += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
            " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
            " pages=" + std::to_string(pageNames.size()) + " packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    for (std::size_t n = 0; n < pageNames.size(); ++n)
        text += "page id=" + std::to_string(n) + " file=\"" + pageNames[n] + "\"\n";
    // The id is passed as text so that the replacement's -1 and ordinary codes share one format.
    // The font's spacing is folded into xadvance, so an advance of 7 with spacing 1 is written as
    // 8 and text keeps its width.
    const auto charLine = [&](const std::string& id, const PlacedGlyph& p) {
        return "char id=" + id + " x=" + std::to_string(p.x) + " y=" + std::to_string(p.y) +
               " width=" + std::to_string(p.width) + " height=" + std::to_string(p.height) +
               " xoffset=" + std::to_string(p.glyph->offsetX) + " yoffset=" + std::to_string(p.glyph->offsetY) +
               " xadvance=" + std::to_string(glyphAdvance(*p.glyph) + font.spacing) + " page=" + std::to_string(p.page) +
               " chnl=15\n";
    };
    // The count must match the char lines that follow, so the replacement adds one: 95 placed
    // glyphs and a replacement give 96.
    text += "chars count=" + std::to_string(placed.size() + (packed.replacement ? 1 : 0)) + "\n";
    // The replacement glyph as AngelCode's generator writes its invalid-char glyph: id -1, first.
    if (packed.replacement) text += charLine("-1", *packed.replacement);
    for (const PlacedGlyph& p : placed) text += charLine(std::to_string(p.code), p);
    // Written even for a font without pairs, as a count of 0.
    text += "kernings count=" + std::to_string(font.kerning.size()) + "\n";
    for (const KerningPair& k : font.kerning)
        text += "kerning first=" + std::to_string(k.first) + " second=" + std::to_string(k.second) +
                " amount=" + std::to_string(k.amount) + "\n";
    // Binary mode keeps the line ends as plain newlines on every platform, and an existing file is
    // replaced.
    std::ofstream out(fntFile, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        result.why = "cannot write " + fntFile;
        return result;
    }
    result.ok = true;
    result.pageWidth = pageWidth, result.pageHeight = pageHeight;
    // With a replacement this is one less than the chars count in the file.
    result.characters = static_cast<std::int32_t>(placed.size());  // the replacement not counted
    return result;
}

}  // namespace gridfont::fontconv
