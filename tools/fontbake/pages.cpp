// The limits a baked picture and its glyphs are held to, as the loader holds them, and the
// rows dealt out to pages under them (see pages.h).
#include "tools/fontbake/pages.h"

#include <algorithm>

#include <gridfont/image.h>
#include "fontlib/detail/glyph_cost.h"
#include "fontlib/detail/size_words.h"
#include "runtime/detail/png_writer.h"
#include "tools/fontbake/bmp_file.h"

namespace gridfont::fontbake {

namespace {

using detail::limitValue;
using detail::sizeRoundedUp;

// The bounds of the formats themselves, which no limit lifts: a PNG description picture is
// decoded as a compact image, and the runtime reads no BMP side past 32768.
constexpr std::uint64_t CompactWidest = 8191, CompactTallest = 65535;
// Applied to both sides alike, where a PNG has a separate bound for each.
constexpr std::uint64_t BmpLongestSide = 32768;
constexpr std::uint64_t Uint32Bytes = 0xFFFFFFFFull;

std::string pixelLimit(std::uint64_t limit, const char* name) {
    return "past the " + std::to_string(limit) + "-pixel " + name + " limit";
}
std::string byteLimit(std::uint64_t limit, const char* name) {
    return "past the " + limitValue(limit) + " " + name + " limit";
}

// The checks run from the format's own bounds to the configurable limits, and the first one failed
// supplies the whole sentence. An empty string means the picture passed them all.
std::string pngRefusal(std::uint64_t w, std::uint64_t h, const BakeOptions& o, const ResourceLimits& limits,
                       const std::string& what) {
    if (w > CompactWidest) return what + " is wider than the 8191 pixels a description's PNG picture can be";
    if (h > CompactTallest) return what + " is taller than the 65535 pixels a description's PNG picture can be";
    if (!withinLimit(w, limits.pngWidth)) return what + " is " + pixelLimit(limits.pngWidth, "pngWidth");
    if (!withinLimit(h, limits.pngHeight)) return what + " is " + pixelLimit(limits.pngHeight, "pngHeight");
    if (!withinLimit(w * h, limits.pngPixels))
        return what + " has " + std::to_string(w * h) + " pixels, " + pixelLimit(limits.pngPixels, "pngPixels");
    // The writer's rows: a filter byte, then RGBA for Alpha pictures, RGB for Trans.
    const std::uint64_t channels = o.kind == PictureKind::Alpha ? 4 : 3;
    // The filter byte is counted once a row, so a 100 x 10 Alpha picture inflates to (1 + 400) *
    // 10 = 4010 bytes and a Trans one to (1 + 300) * 10 = 3010.
    const std::uint64_t inflated = (1 + w * channels) * h;
    if (!withinLimit(inflated, limits.pngInflatedBytes))
        return what + " has " + sizeRoundedUp(inflated) + " of image data inflated, " +
               byteLimit(limits.pngInflatedBytes, "pngInflatedBytes");
    // Four bytes a pixel whatever the kind, so a Trans picture of 100 x 10 also counts 4004 bytes
    // here although its file holds three channels.
    const std::uint64_t output = 4 + w * h * 4;  // the compact image the loader decodes it into
    if (!withinLimit(output, limits.pngOutputBytes))
        return what + " is " + sizeRoundedUp(output) + " decoded, " + byteLimit(limits.pngOutputBytes, "pngOutputBytes");
    if (!withinLimit(output, limits.imageBytes))
        return what + " is " + sizeRoundedUp(output) + " decoded, " + byteLimit(limits.imageBytes, "imageBytes");
    // This depends on the writer's chunk size alone, not on the picture, so the message leaves out
    // the measurements. When it fails, it fails for a single row too, and planPages refuses the
    // grid.
    if (!withinLimit(PngIdatBytes, limits.pngChunkBytes))
        return "the image data is written in chunks of " + sizeRoundedUp(PngIdatBytes) + ", " +
               byteLimit(limits.pngChunkBytes, "pngChunkBytes");
    return "";
}

std::string bmpRefusal(std::uint64_t w, std::uint64_t h, const BakeOptions& o, const ResourceLimits& limits,
                       const std::string& what) {
    // Must come before the casts below: sides up to 32768 fit a signed 32-bit integer, larger ones
    // might not.
    if (w > BmpLongestSide || h > BmpLongestSide)
        return what + " is larger than the 32768 pixels a BMP picture's side can be";
    const std::int32_t bits = o.kind == PictureKind::Alpha ? 32 : 24;
    const std::uint64_t file = bmpFileBytes(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), bits);
    // Two sides within bounds can still pass this: 32768 x 32768 at 32 bits is 4294967296 bytes of
    // pixels alone, one more than Uint32Bytes.
    if (file > Uint32Bytes) return what + " is too large for a BMP file's 32-bit sizes";
    if (!withinLimit(file, limits.bmpFileBytes))
        return what + " is a " + sizeRoundedUp(file) + " BMP file, " + byteLimit(limits.bmpFileBytes, "bmpFileBytes");
    // Loaded without a screen, the picture is decoded into an image at the font's depth.
    const std::int64_t pitch = fullHeaderPitch(static_cast<std::int32_t>(w), bytesPerPixelForDepth(o.depth));
    // The row size follows the font's depth, not the file's 24 or 32 bits, so this total can be
    // smaller or larger than the file checked above.
    const std::uint64_t image = FullHeaderBytes + static_cast<std::uint64_t>(pitch) * h;
    if (!withinLimit(image, limits.imageBytes))
        return what + " is " + sizeRoundedUp(image) + " at " + std::to_string(o.depth) + " bits, " +
               byteLimit(limits.imageBytes, "imageBytes");
    return "";
}

// What a glyph costs the font that loads it, or 0 when its image cannot be made at all.
std::uint64_t costOf(const GlyphPlace& place, const GridLayout& layout, const BakeOptions& o) {
    // Rectangle edges are inclusive, hence the added one: x1 = 10 and x2 = 17 make 8 pixels. The
    // height is the layout's, the same for every glyph.
    return detail::glyphCost(place.rectangle.x2 - place.rectangle.x1 + 1, layout.glyphHeight,
                             bytesPerPixelForDepth(o.depth), o.kind == PictureKind::Alpha, false);
}

std::string characters(std::int64_t n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); }

}  // namespace

std::string pictureRefusal(std::int32_t width, std::int32_t height, const BakeOptions& o,
                           const ResourceLimits& limits) {
    const std::string what = "a picture of " + std::to_string(width) + " x " + std::to_string(height);
    // A negative side would turn into a huge unsigned value here and be refused by the format
    // bounds.
    const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
    return o.bmp ? bmpRefusal(w, h, o, limits, what) : pngRefusal(w, h, o, limits, what);
}

// Charges every glyph to its row first, then fills pages greedily from the top: a page takes rows
// until the next one would break a limit. A refusal always leaves the page list empty.
PagePlan planPages(const GridLayout& layout, const BakeOptions& o, const ResourceLimits& limits) {
    PagePlan plan;
    const auto count = static_cast<std::int32_t>(layout.glyphs.size());
    // At least one column, since the row arithmetic divides by it.
    const std::int32_t columns = std::max(1, layout.columns);
    // Rounded up so that a short last row counts: 100 glyphs in 16 columns give (100 + 15) / 16 =
    // 7 rows, the last holding 4.
    const std::int32_t rows = count == 0 ? 0 : (count + columns - 1) / columns;
    // Each row's glyphs, charged as the loader will charge them.
    std::vector<std::uint64_t> rowCost(static_cast<std::size_t>(rows), 0);
    std::uint64_t dearest = 0;  // the most one glyph costs
    for (std::int32_t k = 0; k < count; ++k) {
        const GlyphPlace& place = layout.glyphs[static_cast<std::size_t>(k)];
        const std::uint64_t cost = costOf(place, layout, o);
        // One glyph that cannot be made refuses the whole grid, before any page is planned.
        if (cost == 0) {
            plan.refusal = "a character's rectangle of " + std::to_string(place.rectangle.x2 - place.rectangle.x1 + 1) +
                           " x " + std::to_string(layout.glyphHeight) + " is larger than an image may be (the " +
                           limitValue(limits.imageBytes) + " imageBytes limit); use a smaller --size";
            return plan;
        }
        // Glyphs lie row by row, so in 16 columns glyph 35 is charged to row 2.
        rowCost[static_cast<std::size_t>(k / columns)] += cost;
        dearest = std::max(dearest, cost);
    }
    const std::uint64_t budget = limits.fontGlyphBytes;
    // Used only when a page cannot take even its first row; it tries a single cell against the
    // same limits to choose which remedy to name.
    const auto advice = [&](const std::string& why, std::int32_t row) {
        // The last row may be short: row 6 of 100 glyphs in 16 columns has min(16, 100 - 96) = 4.
        const std::int32_t inRow = std::min(columns, count - row * columns);
        // When one cell alone passes the limits, fewer columns help; else only a smaller size.
        const bool cellFits =
            pictureRefusal(layout.cellWidth, layout.cellHeight, o, limits).empty() && withinLimit(dearest, budget);
        return "the font would not load: " + why + " (one row of " + characters(inRow) + "); use " +
               (cellFits && columns > 1 ? "fewer --columns (" + std::to_string(columns) + " to a row now) or a smaller --size"
                                        : "a smaller --size, less --padding or smaller effects");
    };
    // A grid without glyphs still gets one page, of the layout's own picture height, provided that
    // picture loads.
    if (rows == 0) {
        if (std::string why = pictureRefusal(layout.pictureWidth, layout.pictureHeight, o, limits); !why.empty()) {
            plan.refusal = "the font would not load: " + why;
            return plan;
        }
        plan.pages.push_back({0, 0, 0, layout.pictureHeight});
        return plan;
    }
    // No increment here: the inner loop moves row on, and a pass that took no row returns below,
    // so the loop cannot stall.
    for (std::int32_t row = 0; row < rows;) {
        const std::int32_t start = row;
        std::uint64_t cost = 0;
        std::string stop;
        for (; row < rows; ++row) {
            // The page's height if this row joined it: start 4 and row 6 make three cells.
            const std::int32_t height = (row - start + 1) * layout.cellHeight;
            stop = pictureRefusal(layout.pictureWidth, height, o, limits);
            if (!stop.empty()) break;
            const std::uint64_t more = rowCost[static_cast<std::size_t>(row)];
            // The first test keeps budget - more from wrapping below zero, and subtracting instead
            // of adding keeps the sum from overflowing. With a budget of 100 and a row of 30, the
            // page may already hold up to 70. A budget of 0 means no limit.
            if (budget != 0 && (more > budget || cost > budget - more)) {
                // Counts the row that did not fit as well, to match the cost + more given in the
                // message.
                const std::int32_t held = std::min(count, (row + 1) * columns) - start * columns;
                stop = "the glyphs of " + characters(held) + " need " + sizeRoundedUp(cost + more) +
                       " when loaded, " + byteLimit(budget, "fontGlyphBytes");
                break;
            }
            cost += more;
        }
        // The row fails even on a page of its own, so no split can help. Earlier pages may already
        // be planned, because rows differ in cost, and they are dropped so that nothing is
        // written.
        if (row == start) {
            plan.pages.clear();
            plan.refusal = advice(stop, row);
            return plan;
        }
        // Rows left over mean a limit ended this page; only the first page's reason is kept.
        if (plan.pages.empty() && row < rows) plan.splitBy = stop;
        const std::int32_t first = start * columns;
        // Here row is one past the page's last. With 100 glyphs in 16 columns, start 4 and row 7
        // give first glyph 64, min(100, 112) - 64 = 36 glyphs, and a height of three cells.
        plan.pages.push_back({first, std::min(count, row * columns) - first, start * layout.cellHeight,
                              (row - start) * layout.cellHeight});
    }
    return plan;
}

}  // namespace gridfont::fontbake
