// An axis read from its grid lines. Grid lines are whole columns (rows) of their own
// colour at every pitch; between two of them lies a cell, and a line is a gap, never
// part of a cell, however much background the cells hold next to it. So when the lines
// are regular the axis needs no guessing: the cells are exactly the spans between lines,
// the gap is the lines' thickness.
#pragma once

#include <cstdint>
#include <vector>

#include "wizard/detail/axis_model.h"

namespace gridfont::wizard::sheet {

// gridLine[i] = 1 where line i of the axis is a grid line. Found when the spans between
// consecutive runs of grid lines are all one length and the runs between cells all one
// thickness; a span before the first run or after the last counts as a cell only when it
// has that length too (a sheet without the outer lines), else it is a margin. Not found
// (left to the ink) when the lines are irregular.
AxisModel axisFromGridLines(const std::vector<std::uint8_t>& gridLine);

}  // namespace gridfont::wizard::sheet
