// Colours and per-line measures of a sheet (see sheet_measure.h). One pass over the pixels
// for the ink, then one along every pair of neighbouring columns and rows for the places
// where they touch.
#include "wizard/detail/sheet_measure.h"

#include <unordered_map>

namespace gridfont::wizard::sheet {

namespace {

std::uint32_t at(const SheetPicture& p, std::int32_t x, std::int32_t y) {
    return p.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
}

bool wholeColumn(const SheetPicture& p, std::int32_t x, std::uint32_t colour) {
    for (std::int32_t y = 0; y < p.height; ++y)
        if (at(p, x, y) != colour) return false;
    return true;
}

bool wholeRow(const SheetPicture& p, std::int32_t y, std::uint32_t colour) {
    for (std::int32_t x = 0; x < p.width; ++x)
        if (at(p, x, y) != colour) return false;
    return true;
}

}  // namespace

SheetColours classifyColours(const SheetPicture& p) {
    SheetColours c;
    std::unordered_map<std::uint32_t, std::int64_t> counts;
    for (std::uint32_t v : p.argb) ++counts[v];
    // Whole columns and rows of one colour: (columns, rows) for each colour.
    std::unordered_map<std::uint32_t, std::pair<std::int64_t, std::int64_t>> lines;
    for (std::int32_t x = 0; x < p.width; ++x)
        if (const std::uint32_t v = at(p, x, 0); wholeColumn(p, x, v)) ++lines[v].first;
    for (std::int32_t y = 0; y < p.height; ++y)
        if (const std::uint32_t v = at(p, 0, y); wholeRow(p, y, v)) ++lines[v].second;
    // The grid-line colour lies (almost) only on its whole lines, both ways; the background
    // is everywhere between the glyphs too. Lines may even outnumber the background (thick
    // lines round small cells), so they are told apart before the background is chosen.
    // They are at most half the columns and rows: a picture of one colour with a few marks
    // on it is a background, not lines.
    std::int64_t mostLines = 0;
    if (counts.size() > 1)
        for (const auto& [colour, n] : lines) {
            const auto [columns, rows] = n;
            if (columns == 0 || rows == 0 || 2 * columns > p.width || 2 * rows > p.height) continue;
            const std::int64_t onLines = columns * p.height + rows * p.width - columns * rows;
            const std::int64_t stray = counts[colour] - onLines;
            if (stray * 50 <= counts[colour] && columns + rows > mostLines) {
                c.hasGridLines = true, c.gridLineColour = colour, mostLines = columns + rows;
            }
        }
    // The background is the most common other colour; ties go to the smaller value, so that
    // the answer does not hang on the map's order.
    std::int64_t bestCount = -1;
    for (const auto& [colour, n] : counts) {
        if (c.hasGridLines && colour == c.gridLineColour) continue;
        if (n > bestCount || (n == bestCount && colour < c.background)) c.background = colour, bestCount = n;
    }
    return c;
}

bool isInk(std::uint32_t pixel, const SheetColours& c) {
    return pixel != c.background && !(c.hasGridLines && pixel == c.gridLineColour);
}

SheetMeasure measureSheet(const SheetPicture& p, const SheetColours& colours) {
    SheetMeasure m;
    const auto w = static_cast<std::size_t>(p.width), h = static_cast<std::size_t>(p.height);
    m.across.ink.assign(w, 0), m.across.touching.assign(w, 0), m.across.gridLine.assign(w, 0);
    m.down.ink.assign(h, 0), m.down.touching.assign(h, 0), m.down.gridLine.assign(h, 0);
    std::vector<std::uint8_t> ink(w * h, 0);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            if (isInk(p.argb[y * w + x], colours)) {
                ink[y * w + x] = 1;
                ++m.across.ink[x], ++m.down.ink[y];
                ++m.across.totalInk, ++m.down.totalInk;
            }
    const auto inkAt = [&](std::size_t x, std::size_t y) { return ink[y * w + x] != 0; };
    // Across: pixel (x - 1, y) touches column x; a run goes on while y + 1 touches too.
    for (std::size_t x = 1; x < w; ++x) {
        bool before = false;
        for (std::size_t y = 0; y < h; ++y) {
            const bool touches = inkAt(x - 1, y) && (inkAt(x, y) || (y > 0 && inkAt(x, y - 1)) ||
                                                     (y + 1 < h && inkAt(x, y + 1)));
            if (touches && !before) ++m.across.touching[x];
            before = touches;
        }
    }
    // Down: pixel (x, y - 1) touches row y.
    for (std::size_t y = 1; y < h; ++y) {
        bool before = false;
        for (std::size_t x = 0; x < w; ++x) {
            const bool touches = inkAt(x, y - 1) && (inkAt(x, y) || (x > 0 && inkAt(x - 1, y)) ||
                                                     (x + 1 < w && inkAt(x + 1, y)));
            if (touches && !before) ++m.down.touching[y];
            before = touches;
        }
    }
    if (colours.hasGridLines) {
        for (std::int32_t x = 0; x < p.width; ++x)
            m.across.gridLine[static_cast<std::size_t>(x)] = wholeColumn(p, x, colours.gridLineColour) ? 1 : 0;
        for (std::int32_t y = 0; y < p.height; ++y)
            m.down.gridLine[static_cast<std::size_t>(y)] = wholeRow(p, y, colours.gridLineColour) ? 1 : 0;
    }
    return m;
}

}  // namespace gridfont::wizard::sheet
