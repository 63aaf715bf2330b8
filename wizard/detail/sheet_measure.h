// What grid detection measures in a character sheet before it tries any grid: which
// colour is the background, which (if any) draws grid lines, which pixels are ink, and
// along each axis the ink in every line of pixels and how much of it touches the next
// line. Everything after this step works on these numbers alone.
//
// picture -> classifyColours (background, grid-line colour) -> measureSheet (per column
// and per row: ink, touching ink, whole grid lines) -> the axis solvers.
#pragma once

#include <cstdint>
#include <vector>

#include "wizard/grid_detect.h"

namespace gridfont::wizard::sheet {

// One axis of a sheet: "lines" are the picture's columns (across) or rows (down).
struct AxisProfile {
    std::vector<std::int64_t> ink;  // ink pixels in line i
    // touching[i]: the places where ink of line i - 1 touches ink of line i (side by side
    // or diagonally), each run of touching pixels along the line counted once: how many
    // strokes a cell boundary between the two lines would cut. A pair of glyphs that meet
    // along their whole height is one place, as a stroke is. touching[0] = 0.
    std::vector<std::int64_t> touching;
    std::vector<std::uint8_t> gridLine;  // 1: line i is wholly the grid-line colour
    std::int64_t totalInk = 0;
    std::int32_t length() const { return static_cast<std::int32_t>(ink.size()); }
};

struct SheetColours {
    std::uint32_t background = 0;
    bool hasGridLines = false;
    std::uint32_t gridLineColour = 0;
};

// Grid lines are a colour that fills whole columns and whole rows and (almost) nowhere
// else: both directions are needed, since a glyph's stem can run down a whole one-row
// sheet. The background is the most common of the other colours.
SheetColours classifyColours(const SheetPicture& picture);

bool isInk(std::uint32_t pixel, const SheetColours& colours);

struct SheetMeasure {
    AxisProfile across, down;
};

SheetMeasure measureSheet(const SheetPicture& picture, const SheetColours& colours);

}  // namespace gridfont::wizard::sheet
