// One axis of a grid as the detector reports it: where the first cell starts, how long
// a cell is, the gap after each cell (not after the last), and how many cells there are.
// Shared by the solvers of an axis (from grid lines, from ink) and grid_detect.cpp.
#pragma once

#include <cstdint>

namespace gridfont::wizard::sheet {

struct AxisModel {
    bool found = false;
    std::int32_t origin = 0, cell = 0, gap = 0, count = 0;
    std::int64_t cost = 0;  // ink left outside the cells plus ink cut between touching cells
    std::int32_t pitch() const { return cell + gap; }
    // Lines of the axis before the first cell and after the last one.
    std::int32_t before() const { return origin; }
    std::int32_t after(std::int32_t length) const { return length - (origin + count * pitch() - gap); }
};

}  // namespace gridfont::wizard::sheet
