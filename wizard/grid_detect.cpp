// Grid detection and trimming (see grid_detect.h). The picture is measured once
// (detail/sheet_measure.h); each axis is then read from its grid lines when it has regular
// ones (detail/grid_lines.h), else chosen from the ink (detail/axis_choice.h, which
// scores every pitch with detail/pitch_score.h).
#include "wizard/grid_detect.h"

#include <algorithm>
#include <cstring>

#include <gridfont/bmp.h>
#include <gridfont/png.h>
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/surface.h"
#include "wizard/detail/axis_choice.h"
#include "wizard/detail/grid_lines.h"
#include "wizard/detail/sheet_measure.h"

namespace gridfont::wizard {

namespace {

// The limit is 2^24 = 16,777,216 pixels; a 4096 x 4096 picture is exactly that and is still
// searched, because the test is for more than this.
constexpr std::int64_t MaxArea = std::int64_t{1} << 24;  // larger pictures are not searched

// Drops the geometry and keeps just what the ink test needs, so colours found by detectGrid can be
// applied to a grid with other measurements.
sheet::SheetColours coloursOf(const DetectedGrid& g) {
    return sheet::SheetColours{g.background, g.hasGridLines, g.gridLineColour};
}

bool isInk(std::uint32_t pixel, const DetectedGrid& colours) { return sheet::isInk(pixel, coloursOf(colours)); }

// Accepts only layouts of 4 bytes per pixel, and leaves picture untouched when it refuses one.
bool copyImage(ImageBuffer* image, SheetPicture& picture) {
    ImageLayout l;
    if (!detail::readImageLayout(image, l, detail::CompactDefaultBytesPerPixel) || l.bytesPerPixel != 4) return false;
    picture.width = l.width;
    picture.height = l.height;
    picture.argb.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height));
    // Rows are copied one at a time because the source rows start pitch bytes apart, while argb is
    // packed with no padding between rows.
    for (std::int32_t y = 0; y < l.height; ++y)
        std::memcpy(picture.argb.data() + static_cast<std::size_t>(y) * l.width,
                    l.pixels + static_cast<std::size_t>(y) * l.pitch, static_cast<std::size_t>(l.width) * 4);
    return true;
}

// Grid lines settle an axis when they are regular; otherwise the ink does, with the lines
// kept out of every cell.
sheet::AxisModel solveAxis(const sheet::AxisProfile& axis) {
    const sheet::AxisModel fromLines = sheet::axisFromGridLines(axis.gridLine);
    return fromLines.found ? fromLines : sheet::chooseAxis(axis);
}

}  // namespace

bool readSheetPicture(const std::string& fileName, SheetPicture& picture, std::string& why) {
    // The font loader's own reader and decoder: the same caps, BMP or PNG told by content.
    const detail::DecodedPicture decoded = detail::decodePicture(fileName, 32);
    // Set before the failure test below, because the wording for an undecodable picture depends on
    // isPng.
    picture.isPng = decoded.kind == detail::PictureKind::Png;
    picture.bitsPerPixel = picture.isPng ? 32 : decoded.bmpBits;
    if (!decoded.image) {
        switch (decoded.problem) {
        case detail::PictureProblem::Missing: why = "does not exist or cannot be read"; break;
        case detail::PictureProblem::NotAPicture: why = "is neither a BMP nor a PNG picture"; break;
        case detail::PictureProblem::Undecodable:
            why = picture.isPng ? "cannot be decoded as a PNG picture"
                                : "is not a BMP picture that can be read (uncompressed, 1 to 32 bits per pixel)";
            break;
        default: why = detail::describePictureProblem(decoded, 32); break;
        }
        return false;
    }
    if (!copyImage(decoded.image.get(), picture)) {
        why = "cannot be decoded";
        return false;
    }
    return true;
}

DetectedGrid detectGrid(const SheetPicture& p) {
    DetectedGrid grid;
    // The pixel count must match the stated size, since the loops below index argb by y * width +
    // x.
    if (p.width <= 0 || p.height <= 0 || p.argb.size() != static_cast<std::size_t>(p.width) * p.height) return grid;
    const sheet::SheetColours colours = sheet::classifyColours(p);
    // The colours are stored before any of the later early returns, so a result with found false
    // can still tell trimCells what counts as ink.
    grid.background = colours.background;
    grid.hasGridLines = colours.hasGridLines;
    grid.gridLineColour = colours.gridLineColour;
    if (std::int64_t{p.width} * p.height > MaxArea) return grid;

    const sheet::SheetMeasure measure = sheet::measureSheet(p, colours);
    const sheet::AxisModel across = solveAxis(measure.across);
    const sheet::AxisModel down = solveAxis(measure.down);
    // One cell holding the whole picture is no grid: nothing to offer.
    if (!across.found || !down.found || (across.count == 1 && down.count == 1)) return grid;
    grid.found = true;
    grid.columns = across.count, grid.cellWidth = across.cell, grid.gapX = across.gap, grid.left = across.origin;
    grid.rows = down.count, grid.cellHeight = down.cell, grid.gapY = down.gap, grid.top = down.origin;
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            // Cells repeat every cell size plus gap: with 8 pixel cells, a gap of 1 and left 1,
            // column 2 starts at 1 + 2 * 9 = 19.
            const std::int32_t x0 = grid.left + c * (grid.cellWidth + grid.gapX);
            const std::int32_t y0 = grid.top + r * (grid.cellHeight + grid.gapY);
            bool ink = false;
            // Both loop conditions test ink, so the scan of a cell stops at its first ink pixel.
            for (std::int32_t y = y0; y < y0 + grid.cellHeight && !ink; ++y)
                for (std::int32_t x = x0; x < x0 + grid.cellWidth && !ink; ++x)
                    ink = isInk(p.argb[static_cast<std::size_t>(y) * p.width + x], grid);
            if (!ink) grid.emptyCells.push_back(r * grid.columns + c);
        }
    return grid;
}

// The grid may come from typed answers and need not match the detected one; only the colours of
// the last argument are used. Rectangle k belongs to cell k, so empty cells get one too. A grid
// with a size or count below 1, or with more than 2^20 cells, gives an empty list.
std::vector<GlyphRectangle> trimCells(const SheetPicture& p, const GridDescription& g, const DetectedGrid& colours) {
    std::vector<GlyphRectangle> out;
    if (g.columns <= 0 || g.rows <= 0 || g.width <= 0 || g.height <= 0) return out;
    const std::int64_t cells = std::int64_t{g.columns} * g.rows;
    if (cells > 1 << 20) return out;
    for (std::int64_t k = 0; k < cells; ++k) {
        const auto column = static_cast<std::int32_t>(k % g.columns), row = static_cast<std::int32_t>(k / g.columns);
        const std::int64_t x0 = g.left + std::int64_t{column} * (g.width + g.gapX);
        const std::int64_t y0 = g.top + std::int64_t{row} * (g.height + g.gapY);
        std::int64_t first = -1, last = -1;
        // Columns are scanned left to right, so first stays at the leftmost ink and last ends at
        // the rightmost; one ink pixel settles a column. Parts of a cell outside the picture are
        // skipped, and a cell wholly outside counts as empty.
        for (std::int64_t x = x0; x < x0 + g.width; ++x) {
            if (x < 0 || x >= p.width) continue;
            for (std::int64_t y = std::max<std::int64_t>(y0, 0); y < std::min<std::int64_t>(y0 + g.height, p.height); ++y)
                if (isInk(p.argb[static_cast<std::size_t>(y * p.width + x)], colours)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        }
        GlyphRectangle r;
        r.y1 = static_cast<std::int32_t>(y0);
        // Both ends are inclusive: y0 = 1 with height 16 covers rows 1 to 16.
        r.y2 = static_cast<std::int32_t>(y0 + g.height - 1);
        if (first < 0) {  // an empty cell (a space): half a cell of advance
            r.x1 = static_cast<std::int32_t>(x0);
            // For width 8 at x0 = 1 this gives columns 1 to 4. The minimum of 1 keeps x2 from
            // falling below x1 in a cell one pixel wide.
            r.x2 = static_cast<std::int32_t>(x0 + std::max(g.width / 2, 1) - 1);
        } else {
            r.x1 = static_cast<std::int32_t>(first);
            // The extra column never leaves the cell: with x0 = 1 and width 8, last ink at 5 gives
            // 6, but last ink at 8 stays 8.
            r.x2 = static_cast<std::int32_t>(std::min(last + 1, x0 + g.width - 1));
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace gridfont::wizard
