// Grid detection and trimming (see grid_detect.h). Each axis is a one-dimensional
// problem over prefix sums of ink per column (or row): trying every model costs
// O(length^2 x gaps) additions, and only the models that keep the ink inside their cells
// are held against the ink components.
#include "wizard/grid_detect.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include <gridfont/bmp.h>
#include <gridfont/png.h>
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/surface.h"

namespace gridfont::wizard {

namespace {

constexpr std::int32_t MinCell = 3;
constexpr std::int32_t MaxGap = 16;
constexpr std::int32_t MaxSide = 8192;  // longer axes are not searched
constexpr double MaxInkOutside = 0.002; // of all ink
constexpr double MaxStraddleShare = 0.3;  // of the ink components
constexpr std::int64_t MaxArea = std::int64_t{1} << 24;  // larger pictures are not searched

struct AxisModel {
    bool found = false;
    std::int32_t origin = 0, cell = 0, gap = 0, count = 0;
    std::int64_t inkOutside = 0;
    double straddleShare = 0;
    std::int32_t leftOver = 0;  // lines before the first cell and after the last
    std::int32_t pitch() const { return cell + gap; }
};

// ink[i]: ink pixels in column (row) i; spans: every ink component's first and last
// column (row); lines[i]: 1 when column (row) i is a whole grid line, which no cell may
// hold. A model is acceptable when almost no ink lies outside its cells, no cell holds a
// grid line, and few ink components (a glyph's strokes, or a touching pair) straddle a
// boundary: a boundary through glyphs splits most of them. Of the acceptable models the
// smallest pitch wins; a slightly larger pitch with as many cells that fills the picture
// more exactly is the same grid measured better and wins instead.
AxisModel solveAxis(const std::vector<std::int64_t>& ink, const std::vector<std::pair<std::int32_t, std::int32_t>>& spans,
                    const std::vector<std::int64_t>& lines) {
    const auto length = static_cast<std::int32_t>(ink.size());
    std::vector<std::int64_t> prefix(ink.size() + 1, 0), linePrefix(ink.size() + 1, 0);
    for (std::size_t i = 0; i < ink.size(); ++i) {
        prefix[i + 1] = prefix[i] + ink[i];
        linePrefix[i + 1] = linePrefix[i] + lines[i];
    }
    const std::int64_t total = prefix.back();
    if (total == 0 || length > MaxSide || spans.empty()) return {};
    const auto allowedOutside = static_cast<std::int64_t>(static_cast<double>(total) * MaxInkOutside);
    std::vector<AxisModel> bestOfPitch(static_cast<std::size_t>(length) + MaxGap + 1);
    std::int32_t smallest = 0;  // the smallest pitch with an acceptable model
    // At one pitch the empty lines between glyphs may go to the gap or into the cells.
    // A grid from the picture's corner without gaps is the plainest reading; failing
    // that, the widest gap (cells that start where the glyphs do); then the least origin.
    const auto better = [](const AxisModel& a, const AxisModel& b) {
        const auto key = [](const AxisModel& m) {
            return std::tuple{m.straddleShare, m.inkOutside, m.origin == 0 && m.gap == 0 ? 0 : 1, -m.gap, m.origin};
        };
        return key(a) < key(b);
    };
    for (std::int32_t cell = MinCell; cell <= length; ++cell) {
        if (smallest > 0 && cell > smallest + smallest / 4) break;
        for (std::int32_t gap = 0; gap <= MaxGap && gap < cell; ++gap) {
            const std::int32_t pitch = cell + gap;
            for (std::int32_t origin = 0; origin < pitch && origin + cell <= length; ++origin) {
                const std::int32_t count = (length - origin + gap) / pitch;
                std::int64_t inside = 0, linesInside = 0;
                for (std::int32_t k = 0; k < count; ++k) {
                    const std::int32_t a = origin + k * pitch;
                    inside += prefix[static_cast<std::size_t>(a + cell)] - prefix[static_cast<std::size_t>(a)];
                    linesInside += linePrefix[static_cast<std::size_t>(a + cell)] - linePrefix[static_cast<std::size_t>(a)];
                }
                const std::int64_t outside = total - inside;
                if (outside > allowedOutside || linesInside > 0) continue;
                std::int64_t straddling = 0;
                for (const auto& [lo, hi] : spans) {
                    const std::int32_t k = lo < origin ? -1 : (lo - origin) / pitch;
                    if (k < 0 || k >= count || hi > origin + k * pitch + cell - 1) ++straddling;
                }
                const double share = static_cast<double>(straddling) / static_cast<double>(spans.size());
                if (share > MaxStraddleShare) continue;
                AxisModel model{true, origin, cell, gap, count, outside, share, length - (count * pitch - gap)};
                AxisModel& kept = bestOfPitch[static_cast<std::size_t>(pitch)];
                if (!kept.found || better(model, kept)) kept = model;
                if (smallest == 0 || pitch < smallest) smallest = pitch;
            }
        }
    }
    if (smallest == 0) return {};
    AxisModel best = bestOfPitch[static_cast<std::size_t>(smallest)];
    for (std::size_t p = static_cast<std::size_t>(smallest) + 1; p < bestOfPitch.size(); ++p) {
        const AxisModel& m = bestOfPitch[p];
        if (m.found && m.count == best.count && m.leftOver < best.leftOver) best = m;
    }
    return best;
}

std::uint32_t mostCommon(const std::vector<std::uint32_t>& pixels) {
    std::unordered_map<std::uint32_t, std::int64_t> counts;
    for (std::uint32_t p : pixels) ++counts[p];
    std::uint32_t best = 0;
    std::int64_t bestCount = -1;
    for (const auto& [colour, n] : counts)
        if (n > bestCount || (n == bestCount && colour < best)) best = colour, bestCount = n;
    return best;
}

// A colour other than the background that fills whole columns and whole rows: grid
// lines. Both directions are needed, since a glyph's stem can line up down a whole sheet.
bool findGridLines(const SheetPicture& p, std::uint32_t background, std::uint32_t& colour) {
    std::unordered_map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> lines;  // columns, rows
    for (std::int32_t x = 0; x < p.width; ++x) {
        const std::uint32_t c = p.argb[static_cast<std::size_t>(x)];
        bool whole = c != background;
        for (std::int32_t y = 1; y < p.height && whole; ++y) whole = p.argb[static_cast<std::size_t>(y) * p.width + x] == c;
        if (whole) ++lines[c].first;
    }
    for (std::int32_t y = 0; y < p.height; ++y) {
        const std::uint32_t c = p.argb[static_cast<std::size_t>(y) * p.width];
        bool whole = c != background;
        for (std::int32_t x = 1; x < p.width && whole; ++x) whole = p.argb[static_cast<std::size_t>(y) * p.width + x] == c;
        if (whole) ++lines[c].second;
    }
    std::int32_t most = 0;
    for (const auto& [c, n] : lines)
        if (n.first > 0 && n.second > 0 && n.first + n.second > most) colour = c, most = n.first + n.second;
    return most > 0;
}

bool isInk(std::uint32_t pixel, const DetectedGrid& colours) {
    return pixel != colours.background && !(colours.hasGridLines && pixel == colours.gridLineColour);
}

bool copyImage(ImageBuffer* image, SheetPicture& picture) {
    ImageLayout l;
    if (!detail::readImageLayout(image, l, detail::CompactDefaultBytesPerPixel) || l.bytesPerPixel != 4) return false;
    picture.width = l.width;
    picture.height = l.height;
    picture.argb.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height));
    for (std::int32_t y = 0; y < l.height; ++y)
        std::memcpy(picture.argb.data() + static_cast<std::size_t>(y) * l.width,
                    l.pixels + static_cast<std::size_t>(y) * l.pitch, static_cast<std::size_t>(l.width) * 4);
    return true;
}

}  // namespace

bool readSheetPicture(const std::string& fileName, SheetPicture& picture, std::string& why) {
    // The font loader's own reader and decoder: the same caps, BMP or PNG told by content.
    const detail::DecodedPicture decoded = detail::decodePicture(fileName, 32);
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
    if (p.width <= 0 || p.height <= 0 || p.argb.size() != static_cast<std::size_t>(p.width) * p.height) return grid;
    grid.background = mostCommon(p.argb);
    grid.hasGridLines = findGridLines(p, grid.background, grid.gridLineColour);

    if (std::int64_t{p.width} * p.height > MaxArea) return grid;
    std::vector<std::int64_t> colInk(static_cast<std::size_t>(p.width), 0), rowInk(static_cast<std::size_t>(p.height), 0);
    // Ink components (8-connected), by union-find over the pixels.
    const auto w = static_cast<std::size_t>(p.width);
    std::vector<std::int32_t> parent(p.argb.size(), -1);  // -1: not ink
    const auto find = [&](std::int32_t i) {
        while (parent[static_cast<std::size_t>(i)] != i) {
            parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
            i = parent[static_cast<std::size_t>(i)];
        }
        return i;
    };
    const auto unite = [&](std::int32_t a, std::int32_t b) {
        a = find(a), b = find(b);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
            if (!isInk(p.argb[at], grid)) continue;
            ++colInk[static_cast<std::size_t>(x)];
            ++rowInk[static_cast<std::size_t>(y)];
            parent[at] = static_cast<std::int32_t>(at);
            const std::pair<int, int> before[] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
            for (const auto& [dx, dy] : before) {
                const std::int32_t nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= p.width) continue;
                const std::size_t n = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
                if (parent[n] >= 0) unite(static_cast<std::int32_t>(at), static_cast<std::int32_t>(n));
            }
        }
    std::unordered_map<std::int32_t, std::array<std::int32_t, 4>> boxes;  // x1, x2, y1, y2
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
            if (parent[at] < 0) continue;
            auto [it, fresh] = boxes.try_emplace(find(static_cast<std::int32_t>(at)), std::array<std::int32_t, 4>{x, x, y, y});
            auto& b = it->second;
            b[0] = std::min(b[0], x), b[1] = std::max(b[1], x), b[2] = std::min(b[2], y), b[3] = std::max(b[3], y);
        }
    std::vector<std::pair<std::int32_t, std::int32_t>> colSpans, rowSpans;
    for (const auto& [root, b] : boxes) {
        colSpans.emplace_back(b[0], b[1]);
        rowSpans.emplace_back(b[2], b[3]);
    }
    std::vector<std::int64_t> colLine(colInk.size(), 0), rowLine(rowInk.size(), 0);
    if (grid.hasGridLines) {
        for (std::int32_t x = 0; x < p.width; ++x) {
            bool whole = true;
            for (std::int32_t y = 0; y < p.height && whole; ++y)
                whole = p.argb[static_cast<std::size_t>(y) * p.width + x] == grid.gridLineColour;
            colLine[static_cast<std::size_t>(x)] = whole ? 1 : 0;
        }
        for (std::int32_t y = 0; y < p.height; ++y) {
            bool whole = true;
            for (std::int32_t x = 0; x < p.width && whole; ++x)
                whole = p.argb[static_cast<std::size_t>(y) * p.width + x] == grid.gridLineColour;
            rowLine[static_cast<std::size_t>(y)] = whole ? 1 : 0;
        }
    }
    const AxisModel across = solveAxis(colInk, colSpans, colLine);
    const AxisModel down = solveAxis(rowInk, rowSpans, rowLine);
    // One cell holding the whole picture is no grid: nothing to offer.
    if (!across.found || !down.found || (across.count == 1 && down.count == 1)) return grid;
    grid.found = true;
    grid.columns = across.count, grid.cellWidth = across.cell, grid.gapX = across.gap, grid.left = across.origin;
    grid.rows = down.count, grid.cellHeight = down.cell, grid.gapY = down.gap, grid.top = down.origin;
    for (std::int32_t r = 0; r < grid.rows; ++r)
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            const std::int32_t x0 = grid.left + c * (grid.cellWidth + grid.gapX);
            const std::int32_t y0 = grid.top + r * (grid.cellHeight + grid.gapY);
            bool ink = false;
            for (std::int32_t y = y0; y < y0 + grid.cellHeight && !ink; ++y)
                for (std::int32_t x = x0; x < x0 + grid.cellWidth && !ink; ++x)
                    ink = isInk(p.argb[static_cast<std::size_t>(y) * p.width + x], grid);
            if (!ink) grid.emptyCells.push_back(r * grid.columns + c);
        }
    return grid;
}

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
        r.y2 = static_cast<std::int32_t>(y0 + g.height - 1);
        if (first < 0) {  // an empty cell (a space): half a cell of advance
            r.x1 = static_cast<std::int32_t>(x0);
            r.x2 = static_cast<std::int32_t>(x0 + std::max(g.width / 2, 1) - 1);
        } else {
            r.x1 = static_cast<std::int32_t>(first);
            r.x2 = static_cast<std::int32_t>(std::min(last + 1, x0 + g.width - 1));
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace gridfont::wizard
