// Choosing one axis's grid from the ink, over every pitch (pitch_score.h scores each one
// and keeps its best origin and gap). The rules, in the order they apply:
//   1. A pitch whose strips take turns (one strip in every two, three, ... holds next to
//      no ink) is a fraction of the real pitch, or splits the glyphs: it is no candidate.
//      Glyphs centred in 16-pixel cells are not 8-pixel cells with every other one empty.
//   2. A candidate's boundaries must cut little: per boundary, at most half of what a
//      line at a random place cuts; on sheets where glyphs touch across every boundary,
//      close to the least any pitch cuts. The grid that cuts no ink (or only where glyphs
//      touch) wins over a smaller pitch that cuts them.
//   3. A multiple of a smaller candidate (or a pitch within a pixel per cell of one) is
//      that grid taken several cells at a time, unless it shares more background than the
//      exact multiple does.
//   4. Of the rest the smallest pitch is taken, unless a pitch under twice its own fits
//      the glyphs better (drawnOn in axis_choice.cpp): more background at the same place
//      in every cell, far fewer cuts, or a grid that tiles the picture. A pitch a pixel
//      too small fits a few rows of centred glyphs, but their place in the cell drifts.
//   5. No candidate: the whole axis is one cell.
#pragma once

#include "wizard/detail/axis_model.h"
#include "wizard/detail/sheet_measure.h"

namespace gridfont::wizard::sheet {

AxisModel chooseAxis(const AxisProfile& axis);

}  // namespace gridfont::wizard::sheet
