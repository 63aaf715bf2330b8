// The bake's steps in order, and the output files of every page.
#include "tools/fontbake/bake.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <gridfont/limits.h>
#include "fontlib/detail/description_format.h"
#include "fontlib/detail/size_words.h"
#include "runtime/detail/png_writer.h"
#include "tools/fontbake/bmp_file.h"
#include "tools/fontbake/effects.h"
#include "tools/fontbake/glyph_source.h"
#include "tools/fontbake/pages.h"
#include "tools/fontbake/picture.h"

namespace gridfont::fontbake {

namespace {

// One style serves every cell of every page, so it is built once, after the layout. The gradient
// rows come from the layout and count from a rectangle's top row, the same rows compose hands to
// fillColourAt, so a colour sits at the same height beside the baseline in each character, however
// tall its ink.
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
    // Rectangle corners are inclusive, hence the + 1: x1 = 10 and x2 = 19 make a plane 10 pixels
    // wide.
    Plane shape(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    // glyph.top counts upwards from the baseline while rows count downwards: baseline 20 and top
    // 14 put the first ink row on row 6.
    const std::int32_t left = place.penX + glyph.left, top = layout.baseline - glyph.top;
    // These writes are not bounds-checked, so the layout must have given the rectangle room for
    // all the ink. A glyph without ink has no rows and leaves the plane at zero.
    for (std::int32_t y = 0; y < glyph.rows; ++y)
        for (std::int32_t x = 0; x < glyph.width; ++x)
            shape(left + x, top + y) =
                static_cast<float>(glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x]) / 255.0f;
    return shape;
}

// Binary mode keeps the line ends exactly as the text holds them on every platform.
bool writeText(const std::string& fileName, const std::string& text) {
    std::ofstream out(fileName, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// The page's picture row by row: Alpha pictures as they are, Trans ones converted a row at
// a time, so no second copy of the picture is made.
bool writePicture(const BakeOptions& o, const Picture& picture, const std::string& fileName) {
    const TransRule rule{o.background, o.threshold, o.depth};
    const bool alpha = o.kind == PictureKind::Alpha;
    const auto width = static_cast<std::size_t>(picture.width);
    // Called once for each row by the writer, which owns the row buffer. It captures locals by
    // reference, so it must not be kept past this call.
    const auto rowOf = [&](std::int32_t y, std::uint32_t* row) {
        const std::uint32_t* from = picture.argb.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) row[x] = alpha ? from[x] : transPixel(from[x], rule);
    };
    // The picture kind also decides the pixel format: Alpha needs the fourth channel, Trans is
    // written without one.
    return o.bmp ? writeBmpRows(fileName, picture.width, picture.height, alpha ? 32 : 24, rowOf)
                 : writePngRows(fileName, picture.width, picture.height, alpha, rowOf);
}

// The files a bake has written, removed again unless the bake ends well: a bake that
// fails leaves nothing that would not load.
class WrittenFiles {
public:
    // Runs on every way out of bake. The error_code form of remove is used because a destructor
    // must not throw; a listed file that was never created is simply passed over.
    ~WrittenFiles() {
        if (kept_) return;
        std::error_code ec;
        for (const std::string& f : files_) std::filesystem::remove(f, ec);
    }
    // To be called before the file is opened, so that a half-written one is removed too.
    void add(const std::string& file) { files_.push_back(file); }
    void keep() { kept_ = true; }

private:
    std::vector<std::string> files_;
    bool kept_ = false;
};

}  // namespace

EffectReach effectReach(const BakeOptions& o) {
    EffectReach reach{o.outline, o.outline, o.outline, o.outline};
    // The shadow is cast from the outlined silhouette, so its reach comes on top of the outline's.
    // Outline 2, offset (3, 3) and blur 4 give left and up 2 + 1 = 3, right and down 2 + 7 = 9.
    if (o.shadow) {
        // Held at zero because a shadow moved further than it blurs ends inside the silhouette on
        // that side and must not shrink the outline's margin.
        reach.left += std::max(0, o.shadowBlur - o.shadowDx);
        reach.right += std::max(0, o.shadowBlur + o.shadowDx);
        reach.up += std::max(0, o.shadowBlur - o.shadowDy);
        reach.down += std::max(0, o.shadowBlur + o.shadowDy);
    }
    return reach;
}

std::int32_t automaticSpacing(const BakeOptions& o) {
    const EffectReach reach = effectReach(o);
    // The advances written by bake include both side reaches; this takes them out again and leaves
    // one outline width. With outline 2 and reaches 3 and 9 it is 2 - 3 - 9 = -10.
    return o.outline - reach.left - reach.right;
}

bool bake(const BakeOptions& o, BakeReport& report, std::string& error, const Progress& progress) {
    std::string reason;
    const std::unique_ptr<GlyphSource> source = GlyphSource::open(o.fontFile, o.size, o.hinting, reason);
    if (!source) {
        error = "cannot open font " + o.fontFile + ": " + reason;
        return false;
    }
    // Reset only once the font is open: a font that cannot be opened leaves the caller's report as
    // it was.
    report = BakeReport{};
    const LineMetrics line = source->lineMetrics();
    report.fontName = line.name;
    // The codes baked: --first..--last, or the --ranges list less what the font lacks.
    std::vector<std::uint32_t> codes = o.codes;
    const bool extended = !codes.empty();
    if (!extended)
        for (std::int32_t c = o.first; c <= o.last; ++c) codes.push_back(static_cast<std::uint32_t>(c));

    // First every character is measured: the grid needs every glyph's metrics, and only
    // the metrics are kept (each glyph is rendered again when its page is drawn).
    std::vector<GlyphBitmap> glyphs;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t code : codes) {
        GlyphBitmap glyph;
        if (!source->render(code, glyph, reason)) {
            error = "cannot render character " + std::to_string(code) + " of " + o.fontFile + ": " + reason;
            return false;
        }
        // In a first-to-last range the missing character keeps its place, since the description
        // gives only a first code and the rest follow by counting. A code list names each code, so
        // there it can be dropped.
        if (!glyph.inFont) {
            ++report.missing;
            if (extended) continue;
        }
        glyph.coverage = {};
        // glyphs and kept grow together: index k means the same character in both, and in
        // layout.glyphs below.
        glyphs.push_back(std::move(glyph));
        kept.push_back(code);
    }
    report.characters = static_cast<std::int32_t>(glyphs.size());

    report.layout = layOutGrid(glyphs, line, effectReach(o), o.columns, o.padding);
    // A reference into the report, so the report must not be reset from here on.
    const GridLayout& layout = report.layout;
    // The pages are settled before anything is drawn, so a refusal returns with no file touched.
    const PagePlan plan = planPages(layout, o, resourceLimits());
    if (!plan.refusal.empty()) {
        error = plan.refusal;
        return false;
    }
    report.splitBy = plan.splitBy;
    const CellStyle style = cellStyle(o, layout);
    const bool split = plan.pages.size() > 1;
    // From here on each early return deletes what was written, earlier pages included.
    WrittenFiles written;
    std::int32_t done = 0;
    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        const BakePage& page = plan.pages[p];
        const std::string base = split ? o.outBase + "_" + std::to_string(p) : o.outBase;
        BakeOutput out;
        out.pictureFile = base + (o.bmp ? ".bmp" : ".png");
        out.descriptionFile = base + ".ini";
        out.width = layout.pictureWidth;
        out.height = page.height;
        out.characters = page.glyphCount;
        // first and end bound a half-open range of indexes into the whole bake: first glyph 96
        // with 48 glyphs covers 96 to 143.
        const auto first = static_cast<std::size_t>(page.firstGlyph);
        const std::size_t end = first + static_cast<std::size_t>(page.glyphCount);
        {
            // The block around the picture frees it once it is on disk, before the next page
            // allocates its own.
            Picture picture(layout.pictureWidth, page.height);
            for (std::size_t k = first; k < end; ++k) {
                GlyphBitmap glyph;
                // The same source, size and hinting as in the measuring pass, so the ink fits the
                // place laid out for it.
                if (!source->render(kept[k], glyph, reason)) {
                    error = "cannot render character " + std::to_string(kept[k]) + " of " + o.fontFile + ": " + reason;
                    return false;
                }
                const GlyphPlace& place = layout.glyphs[k];
                const Plane shape = shapeInRectangle(glyph, place, layout);
                // Rectangles are in rows of the whole grid; page.top makes them rows of this
                // picture. With page.top 512, y1 = 520 lands on row 8.
                paste(picture, place.rectangle.x1, place.rectangle.y1 - page.top, shape.width, shape.height,
                      compose(shape, style));
                if (progress) progress(++done, report.characters);
            }
            written.add(out.pictureFile);
            if (!writePicture(o, picture, out.pictureFile)) {
                error = "cannot write " + out.pictureFile;
                return false;
            }
        }
        // The one size known only once written: the compressed file.
        if (!o.bmp) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(out.pictureFile, ec);
            // If the size cannot be read, ec is set and the check is passed over rather than
            // failing the bake.
            if (const std::uint64_t limit = resourceLimits().pngFileBytes; !ec && !withinLimit(size, limit)) {
                error = out.pictureFile + " compresses to " + detail::sizeRoundedUp(size) + ", past the " +
                        detail::limitValue(limit) + " pngFileBytes limit; use a smaller --size or fewer characters";
                return false;
            }
        }

        DescriptionHeader header;
        // Only the name goes into the description, without its directory: out/font.png becomes
        // font.png.
        header.pictureName = std::filesystem::path(out.pictureFile).filename().string();
        header.format = formatForPicture(header.pictureName);
        header.depth = o.depth;
        header.modeWord = o.kind == PictureKind::Alpha ? "Alpha" : "Trans";
        // A spacing given in the options wins, even one of 0.
        header.spacing = o.spacing.value_or(automaticSpacing(o));
        // Adding the index is right for a plain range because no code was skipped there: --first
        // 32 and a page starting at glyph 96 give 128.
        header.firstCode = extended ? static_cast<std::int32_t>(first < end ? kept[first] : 0)
                                    : o.first + static_cast<std::int32_t>(first);
        std::vector<GlyphRectangle> rectangles;
        for (std::size_t k = first; k < end; ++k) {
            // A copy, so the layout in the report keeps its grid coordinates.
            GlyphRectangle r = layout.glyphs[k].rectangle;
            r.y1 -= page.top;
            r.y2 -= page.top;
            rectangles.push_back(r);
        }
        std::string text;
        if (extended) {
            header.version = 2;
            const EffectReach reach = effectReach(o);
            ExtendedData data;
            data.lineHeight = layout.glyphHeight;
            data.baseline = layout.baseline;
            // The rectangle starts penX pixels left of the pen, hence the negative offset. The
            // advance grows by both side reaches, which the automatic spacing takes back: 20 + 3 +
            // 9 = 32, and -10 leaves 22, the font's 20 plus the outline's 2.
            for (std::size_t k = first; k < end; ++k)
                data.glyphs.push_back({kept[k], -layout.glyphs[k].penX, 0, glyphs[k].advance + reach.left + reach.right});
            // Order matters in a pair, so (a, b) and (b, a) are both asked for: a page of 200
            // characters makes 40000 lookups. Pairs of amount zero are not stored.
            if (source->hasKerning())
                for (std::size_t a = first; a < end; ++a)
                    for (std::size_t b = first; b < end; ++b)
                        if (const std::int32_t amount = source->kerning(kept[a], kept[b]); amount != 0)
                            data.kerning.push_back({kept[a], kept[b], amount});
            report.kerningPairs += static_cast<std::int32_t>(data.kerning.size());
            text = describeGlyphs(header, rectangles) + describeExtended(data);
        } else {
            text = describeGlyphs(header, rectangles);
        }
        written.add(out.descriptionFile);
        if (!writeText(out.descriptionFile, text)) {
            error = "cannot write " + out.descriptionFile;
            return false;
        }
        report.pages.push_back(out);
    }
    // Relies on a plan without a refusal having at least one page.
    report.pictureFile = report.pages.front().pictureFile;
    report.descriptionFile = report.pages.front().descriptionFile;
    // Must stay the last step: any return before it discards the whole set.
    written.keep();
    return true;
}

}  // namespace gridfont::fontbake
