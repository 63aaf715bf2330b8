// The bake's steps in order, and the two output files.
#include "tools/fontbake/bake.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fontlib/detail/description_format.h"
#include "runtime/detail/png_writer.h"
#include "tools/fontbake/bmp_file.h"
#include "tools/fontbake/effects.h"
#include "tools/fontbake/glyph_source.h"
#include "tools/fontbake/picture.h"

namespace gridfont::fontbake {

namespace {

CellStyle cellStyle(const BakeOptions& o, const GridLayout& layout) {
    CellStyle style;
    style.fill = o.fill;
    style.gradientTop = layout.textTop;
    style.gradientBottom = layout.textBottom;
    style.outline = o.outline;
    style.outlineColour = o.outlineColour;
    style.shadow = o.shadow;
    style.shadowDx = o.shadowDx;
    style.shadowDy = o.shadowDy;
    style.shadowBlur = o.shadowBlur;
    style.shadowColour = o.shadowColour;
    style.shadowAlpha = static_cast<float>(o.shadowAlpha) / 255.0f;
    return style;
}

// The glyph's coverage in a plane the size of its rectangle, pen on the baseline.
Plane shapeInRectangle(const GlyphBitmap& glyph, const GlyphPlace& place, const GridLayout& layout) {
    const GlyphRectangle& r = place.rectangle;
    Plane shape(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    const std::int32_t left = place.penX + glyph.left, top = layout.baseline - glyph.top;
    for (std::int32_t y = 0; y < glyph.rows; ++y)
        for (std::int32_t x = 0; x < glyph.width; ++x)
            shape(left + x, top + y) =
                static_cast<float>(glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x]) / 255.0f;
    return shape;
}

bool writeText(const std::string& fileName, const std::string& text) {
    std::ofstream out(fileName, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

bool writePicture(const BakeOptions& o, const Picture& picture, const std::string& fileName) {
    if (o.kind == PictureKind::Alpha)
        return o.bmp ? writeBmp(fileName, picture.width, picture.height, picture.argb, 32)
                     : writePngRgba(fileName, picture.width, picture.height, picture.argb);
    const TransRule rule{o.background, o.threshold, o.depth};
    const std::vector<std::uint32_t> rgb = transPixels(picture, rule);
    return o.bmp ? writeBmp(fileName, picture.width, picture.height, rgb, 24)
                 : writePngRgb(fileName, picture.width, picture.height, rgb);
}

}  // namespace

EffectReach effectReach(const BakeOptions& o) {
    EffectReach reach{o.outline, o.outline, o.outline, o.outline};
    if (o.shadow) {
        reach.left += std::max(0, o.shadowBlur - o.shadowDx);
        reach.right += std::max(0, o.shadowBlur + o.shadowDx);
        reach.up += std::max(0, o.shadowBlur - o.shadowDy);
        reach.down += std::max(0, o.shadowBlur + o.shadowDy);
    }
    return reach;
}

std::int32_t automaticSpacing(const BakeOptions& o) {
    const EffectReach reach = effectReach(o);
    return o.outline - reach.left - reach.right;
}

bool bake(const BakeOptions& o, BakeReport& report, std::string& error, const Progress& progress) {
    std::string reason;
    const std::unique_ptr<GlyphSource> source = GlyphSource::open(o.fontFile, o.size, o.hinting, reason);
    if (!source) {
        error = "cannot open font " + o.fontFile + ": " + reason;
        return false;
    }
    report = BakeReport{};
    const LineMetrics line = source->lineMetrics();
    report.fontName = line.name;
    // The codes baked: --first..--last, or the --ranges list less what the font lacks.
    std::vector<std::uint32_t> codes = o.codes;
    const bool extended = !codes.empty();
    if (!extended)
        for (std::int32_t c = o.first; c <= o.last; ++c) codes.push_back(static_cast<std::uint32_t>(c));

    std::vector<GlyphBitmap> glyphs;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t code : codes) {
        GlyphBitmap glyph;
        if (!source->render(code, glyph, reason)) {
            error = "cannot render character " + std::to_string(code) + " of " + o.fontFile + ": " + reason;
            return false;
        }
        if (!glyph.inFont) {
            ++report.missing;
            if (extended) continue;
        }
        glyphs.push_back(std::move(glyph));
        kept.push_back(code);
    }
    report.characters = static_cast<std::int32_t>(glyphs.size());

    report.layout = layOutGrid(glyphs, line, effectReach(o), o.columns, o.padding);
    const GridLayout& layout = report.layout;
    const CellStyle style = cellStyle(o, layout);
    Picture picture(layout.pictureWidth, layout.pictureHeight);
    for (std::int32_t k = 0; k < report.characters; ++k) {
        const GlyphPlace& place = layout.glyphs[static_cast<std::size_t>(k)];
        const Plane shape = shapeInRectangle(glyphs[static_cast<std::size_t>(k)], place, layout);
        paste(picture, place.rectangle.x1, place.rectangle.y1, shape.width, shape.height, compose(shape, style));
        if (progress) progress(k + 1, report.characters);
    }

    report.pictureFile = o.outBase + (o.bmp ? ".bmp" : ".png");
    report.descriptionFile = o.outBase + ".ini";
    DescriptionHeader header;
    header.pictureName = std::filesystem::path(report.pictureFile).filename().string();
    header.format = formatForPicture(header.pictureName);
    header.depth = o.depth;
    header.modeWord = o.kind == PictureKind::Alpha ? "Alpha" : "Trans";
    header.spacing = o.spacing.value_or(automaticSpacing(o));
    header.firstCode = extended ? static_cast<std::int32_t>(kept.empty() ? 0 : kept.front()) : o.first;
    std::vector<GlyphRectangle> rectangles;
    for (const GlyphPlace& place : layout.glyphs) rectangles.push_back(place.rectangle);

    if (!writePicture(o, picture, report.pictureFile)) {
        error = "cannot write " + report.pictureFile;
        return false;
    }
    std::string text;
    if (extended) {
        header.version = 2;
        const EffectReach reach = effectReach(o);
        ExtendedData data;
        data.lineHeight = layout.glyphHeight;
        data.baseline = layout.baseline;
        for (std::size_t k = 0; k < kept.size(); ++k)
            data.glyphs.push_back({kept[k], -layout.glyphs[k].penX, 0, glyphs[k].advance + reach.left + reach.right});
        if (source->hasKerning())
            for (std::uint32_t a : kept)
                for (std::uint32_t b : kept)
                    if (const std::int32_t amount = source->kerning(a, b); amount != 0)
                        data.kerning.push_back({a, b, amount});
        report.kerningPairs = static_cast<std::int32_t>(data.kerning.size());
        text = describeGlyphs(header, rectangles) + describeExtended(data);
    } else {
        text = describeGlyphs(header, rectangles);
    }
    if (!writeText(report.descriptionFile, text)) {
        error = "cannot write " + report.descriptionFile;
        return false;
    }
    return true;
}

}  // namespace gridfont::fontbake
