// Character sheets drawn in the tests in the styles real sheets come in: glyphs placed at
// the top left of their cells or centred in them, cells edge to edge or with padding
// between them, grid lines of their own colour around every cell, margins around the
// grid, glyphs that touch their neighbours. The glyph shapes come from the runtime's
// built-in 8 x 16 characters (scaled, or cut down) or from a font on the machine, loaded
// with loadFont; the sheet goes to memory, or to a BMP or PNG file that the detector reads
// back. A style also says where its true grid is, which is what the tests hold detection to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wizard/grid_detect.h"

namespace gridfont::wizard::testing {

// Glyph shapes of one size: ink[code] is width x height bytes, 1 for ink, row by row;
// empty for a code the source has no glyph for.
struct GlyphShapes {
    std::int32_t width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> ink;  // 256 codes
};

// The built-in characters: every column repeated scaleX times and every row scaleY times;
// rowStep 2 keeps every second row (8 x 8 shapes from the 8 x 16 ones); firstRow and rows
// cut the shapes to a band of rows (before scaling).
struct BuiltinCut {
    std::int32_t scaleX = 1, scaleY = 1, rowStep = 1, firstRow = 0, rows = 16;
};
GlyphShapes builtinShapes(const BuiltinCut& cut = {});

// A bitmap font file's glyphs for codes 0-255 on the font's line (its ascent and descent),
// each at its own offsets; nullopt when the file is absent or does not load.
std::optional<GlyphShapes> fontShapes(const std::filesystem::path& file);

enum class SheetFile { Memory, Bmp24, Bmp8, Png };

// Two cells whose glyphs are joined across their common edge by a stroke of ink: the
// sheet's "touching" glyphs (a descender that meets the glyph below, a wide glyph that
// meets its neighbour).
struct Touch {
    std::int32_t cell = 0;
    bool down = true;  // with the cell below; false: with the cell to the right
};

struct SheetStyle {
    const char* what = "";
    std::int32_t columns = 16, rows = 6;
    std::int32_t cellWidth = 8, cellHeight = 16;
    // Pixels between cells; with grid lines, the lines' thickness. The first cell starts
    // at (left, top); with padding or lines, left and top count the one before it.
    std::int32_t gapX = 0, gapY = 0, left = 0, top = 0;
    std::int32_t right = 0, bottom = 0;  // pixels after the last cell (a closing line or pad counts)
    // The glyph's place in its cell; -1: centred (rounded down).
    std::int32_t glyphX = 0, glyphY = 0;
    std::int32_t firstCode = 32;
    bool gridLines = false;
    std::vector<Touch> touches{};
    std::uint32_t background = 0xFF000000, ink = 0xFFFFFFFF, lineColour = 0xFF4080C0;
};

// The sheet in memory, pixel for pixel as it would be in a file of that kind.
SheetPicture drawSheet(const SheetStyle& style, const GlyphShapes& shapes);

// Writes the picture as a 24-bit BMP, an 8-bit BMP (a palette of its colours; at most
// 256) or an RGBA PNG; false when it could not.
bool writeSheet(const SheetPicture& picture, SheetFile kind, const std::filesystem::path& file);

}  // namespace gridfont::wizard::testing
