// Finding the grid of a character sheet, and tight rectangles inside its cells.
//
// A sheet is a picture of characters on a regular grid: cells of one size, in columns and
// rows, with gaps (padding, or grid lines) between them and an origin. detectGrid works on
// the picture's pixels alone:
//   1. grid lines are a colour found only in whole columns and rows; the background is the
//      most common other colour; every pixel that is neither is ink (detail/sheet_measure.h);
//   2. each axis is solved on its own. Regular grid lines settle it: the cells are the
//      spans between them, the gap their thickness (detail/grid_lines.h). Otherwise every
//      pitch, origin and gap is scored by the ink it cuts (detail/pitch_score.h), and the
//      pitch is chosen from those scores (detail/axis_choice.h): the grid that cuts no ink,
//      or only where glyphs touch, over a smaller one that cuts glyphs; not a fraction of
//      the real pitch; the one whose cells share their background at the same places; the
//      one that tiles the picture (8 x 16 cells on a 9 x 17 pitch from (1, 1)).
// trimCells then gives each cell its own rectangle: its ink's columns plus one column to
// the right, the cell's full height (so the base line stays), half a cell for an empty one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontlib/detail/description_format.h"

namespace gridfont::wizard {

// A picture as 0xAARRGGBB pixels, row by row.
struct SheetPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> argb;
    std::int32_t bitsPerPixel = 32;  // the file's own (BMP 1-32, PNG 32)
    bool isPng = false;
};

// Reads a BMP or PNG picture; false with why when it cannot.
bool readSheetPicture(const std::string& fileName, SheetPicture& picture, std::string& why);

struct DetectedGrid {
    bool found = false;
    std::int32_t columns = 0, rows = 0;
    std::int32_t cellWidth = 0, cellHeight = 0;
    std::int32_t gapX = 0, gapY = 0;
    std::int32_t left = 0, top = 0;
    std::uint32_t background = 0;  // 0xAARRGGBB
    bool hasGridLines = false;
    std::uint32_t gridLineColour = 0;
    std::vector<std::int32_t> emptyCells;  // indices, row by row
};

DetectedGrid detectGrid(const SheetPicture& picture);

// One rectangle per cell of grid (row by row), trimmed to the cell's ink as described
// above; background and grid-line pixels are not ink.
std::vector<GlyphRectangle> trimCells(const SheetPicture& picture, const GridDescription& grid,
                                      const DetectedGrid& colours);

}  // namespace gridfont::wizard
