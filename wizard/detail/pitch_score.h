// Scoring the grids of one axis at one pitch, from the ink alone. A grid at pitch p is a
// first cell's start (origin), a gap (the rest of the pitch is the cell) and as many cells
// as fit. A gap is background between cells: a grid whose gaps hold ink or whose cells
// hold a grid line is no grid. Its cost is the ink it loses: ink in its margins, plus,
// where cells meet without a gap, the places where its boundaries cut touching ink apart
// (touching glyphs are cut by the true grid too, but only where they touch). Of the grids
// at one pitch the cheapest is kept; among equally cheap ones, the one that frames the
// picture best (see FrameFit), then the widest gap (cells that start where their glyphs
// do, when the background between them is clean), then the smaller origin.
#pragma once

#include <cstdint>
#include <vector>

#include "wizard/detail/axis_model.h"
#include "wizard/detail/sheet_measure.h"

namespace gridfont::wizard::sheet {

// How a grid sits in the picture, best first. Sheets are drawn as whole tiles: either the
// cells fill the picture, or every cell has a gap before it and the last one after it
// (padding or lines all round). A grid that tiles the picture is the one its author drew,
// whatever background the cells hold at their edges: 8 x 16 cells on a 9 x 17 pitch from
// (1, 1), not 9 x 17 cells from (0, 0); 16 x 16 cells with their glyphs centred, not 8 x 8
// cells with 8-pixel gaps. Failing that, cells from the picture's corner without gaps
// (the picture has a margin after the last) are the plainest reading.
enum class FrameFit : std::uint8_t {
    Tiles,       // as much before the first cell and after the last as a gap (0 included)
    FromCorner,  // no gap, the first cell at 0
    Other,
};

struct PitchCandidate {
    AxisModel model;
    FrameFit frame = FrameFit::Other;
    // Places in the pitch (line index mod pitch) where no line of the axis holds any ink:
    // the background every cell shares at the same place.
    std::int32_t cleanPlaces = 0;
};

class PitchScorer {
public:
    explicit PitchScorer(const AxisProfile& axis);
    // The best grid at this pitch, with gaps of at most maxGap lines; not found when no
    // cell of at least minCell lines fits or every grid puts ink in a gap or a grid line
    // inside a cell.
    PitchCandidate best(std::int32_t pitch, std::int32_t minCell, std::int32_t maxGap) const;

private:
    const AxisProfile& axis_;
    std::vector<std::int64_t> inkBefore_;   // ink in lines [0, i)
    std::vector<std::int64_t> lineBefore_;  // grid lines in [0, i)
};

}  // namespace gridfont::wizard::sheet
