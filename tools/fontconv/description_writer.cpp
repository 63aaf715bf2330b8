// The extended description writer (see description_writer.h).
#include "tools/fontconv/description_writer.h"

#include <filesystem>
#include <fstream>

#include "fontlib/detail/description_format.h"
#include "runtime/detail/png_writer.h"
#include "tools/fontconv/glyph_pages.h"

namespace gridfont::fontconv {

namespace {

// Where no glyph is: the mask colour, transparent, so that Trans and Alpha both skip it.
constexpr std::uint32_t Background = 0x00FF00FF;

// Modes other than Trans and PSet, unknown numbers included, are written as "Alpha".
std::string modeWordOf(std::int32_t drawMode) {
    if (drawMode == modeNumber(FontDrawMode::Trans)) return "Trans";
    if (drawMode == modeNumber(FontDrawMode::PSet)) return "PSet";
    return "Alpha";
}

}  // namespace

// Packs the glyphs, writes the picture, then the description. A picture that cannot be written
// ends the call before iniFile is opened, so an existing description is left as it was.
DescriptionWriteResult writeDescription(const BitmapFont& font, const std::string& iniFile) {
    DescriptionWriteResult result;
    // The first glyph that has an image decides the pixel mode for the whole picture: 4 bytes a
    // pixel selects Exact, which keeps colours and alpha as stored. With no image at all the empty
    // layout leads to Straight.
    const ImageLayout sample = [&] {
        ImageLayout l;
        for (const GlyphEntry& g : font.glyphs)
            if (describeImage(g.image.get(), l)) return l;
        return ImageLayout{};
    }();
    // Page size 0 asks for a single page, which is why pages.front() below is the entire picture.
    const GlyphPages packed = packGlyphPages(font, 0, sample.bytesPerPixel == 4 ? PagePixels::Exact : PagePixels::Straight,
                                             Background);
    result.skipped = packed.skipped;
    if (!packed.ok) {
        result.why = packed.why;
        return result;
    }
    const std::filesystem::path ini(iniFile);
    result.pictureFile = ini.stem().string() + ".png";
    const std::string picturePath = (ini.parent_path() / result.pictureFile).string();
    if (!writePngRgba(picturePath, packed.width, packed.height, packed.pages.front())) {
        result.why = "cannot write the picture " + picturePath;
        return result;
    }

    DescriptionHeader header;
    header.pictureName = result.pictureFile;
    header.format = "png";
    header.depth = 32;
    header.modeWord = modeWordOf(font.drawMode);
    header.spacing = font.spacing;
    // Taken from the first glyph packed, not from the font, because skipped glyphs get no
    // rectangle: with firstCode 30 and a negative size on glyph 0, the header says 31.
    header.firstCode = packed.glyphs.empty() ? font.firstCode : static_cast<std::int32_t>(packed.glyphs.front().code);
    header.version = 2;
    std::vector<GlyphRectangle> rectangles;
    ExtendedData extended;
    extended.lineHeight = font.lineHeight;
    extended.baseline = font.baseline;
    // One pass fills both lists, so that rectangle k and extended entry k belong to the same
    // glyph. Corners are inclusive: x 10 and width 8 give x2 = 17.
    for (const PlacedGlyph& p : packed.glyphs) {
        // A glyph without pixels (a space) gets a rectangle of width and height 0.
        if (p.width == 0)
            rectangles.push_back({p.x, p.y, p.x - 1, p.y - 1});
        else
            rectangles.push_back({p.x, p.y, p.x + p.width - 1, p.y + p.height - 1});
        extended.glyphs.push_back({p.code, p.glyph->offsetX, p.glyph->offsetY, glyphAdvance(*p.glyph)});
    }
    for (const KerningPair& k : font.kerning) extended.kerning.push_back({k.first, k.second, k.amount});
    std::ofstream out(iniFile, std::ios::binary | std::ios::trunc);
    // The extended block must come after the last rectangle, where a reader of version 2 looks for
    // its marker.
    out << describeGlyphs(header, rectangles) << describeExtended(extended);
    if (!out) {
        result.why = "cannot write " + iniFile;
        return result;
    }
    result.ok = true;
    result.pictureWidth = packed.width, result.pictureHeight = packed.height;
    result.characters = static_cast<std::int32_t>(packed.glyphs.size());
    return result;
}

}  // namespace gridfont::fontconv
