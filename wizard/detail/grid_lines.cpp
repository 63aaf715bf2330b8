// Reading an axis from its grid lines (see grid_lines.h): the runs of line pixels first,
// then the spans between them, then whether they make one regular grid.
#include "wizard/detail/grid_lines.h"

#include <utility>

namespace gridfont::wizard::sheet {

AxisModel axisFromGridLines(const std::vector<std::uint8_t>& gridLine) {
    const auto length = static_cast<std::int32_t>(gridLine.size());
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;  // first line, one past the last
    for (std::int32_t i = 0; i < length; ++i) {
        if (gridLine[static_cast<std::size_t>(i)] == 0) continue;
        if (!runs.empty() && runs.back().second == i) ++runs.back().second;
        else runs.emplace_back(i, i + 1);
    }
    if (runs.empty()) return {};
    // The spans between runs are the cells; they must all have one length.
    std::int32_t cell = 0;
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const std::int32_t span = runs[r].first - runs[r - 1].second;
        if (cell == 0) cell = span;
        else if (span != cell) return {};
    }
    // The runs between two cells are the gaps; they must all have one thickness. With a
    // single span between lines there is no inner run: the gap is the lines' thickness.
    std::int32_t gap = 0;
    for (std::size_t r = 1; r + 1 < runs.size(); ++r) {
        const std::int32_t thickness = runs[r].second - runs[r].first;
        if (gap == 0) gap = thickness;
        else if (thickness != gap) return {};
    }
    if (gap == 0) gap = runs.front().second - runs.front().first;
    const std::int32_t lead = runs.front().first, trail = length - runs.back().second;
    if (cell == 0) {
        // One run of lines: it separates two cells of one length, or there is no grid.
        if (lead == 0 || lead != trail) return {};
        cell = lead;
    }
    AxisModel m;
    m.found = true;
    m.cell = cell;
    m.gap = gap;
    m.origin = runs.front().second;
    m.count = static_cast<std::int32_t>(runs.size()) - 1;
    // Spans at the picture's edges of the cells' length are cells without an outer line.
    // The thickness next to them must be the gap too, or the grid is not regular.
    if (lead == cell && runs.front().second - runs.front().first == gap) m.origin = 0, ++m.count;
    if (trail == cell && runs.back().second - runs.back().first == gap) ++m.count;
    return m;
}

}  // namespace gridfont::wizard::sheet
