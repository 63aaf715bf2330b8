// Which pictures the baked characters go to, so that every font fontbake writes loads
// under the limits of <gridfont/limits.h>: the grid's rows are dealt out to pages, each
// page one picture and one description of its own, as many rows to a page as its picture
// (read the way the loader reads it: a PNG as a compact image, a BMP decoded at the
// description's depth) and its glyphs (fontGlyphBytes, charged as the glyph builder
// charges them, glyph_cost.h) allow. When not even one row fits, nothing is written and
// the refusal says which limit and what to change.
//
// Data flow: the whole grid (layout.h) + the options + the limits -> PagePlan -> bake.cpp
// draws and writes each page in turn, so only one page's picture is held at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gridfont/limits.h>
#include "tools/fontbake/layout.h"
#include "tools/fontbake/options.h"

namespace gridfont::fontbake {

struct BakePage {
    std::int32_t firstGlyph = 0;  // index into the layout's glyphs
    std::int32_t glyphCount = 0;
    std::int32_t top = 0;         // the page's first row in the whole grid, in pixels
    std::int32_t height = 0;      // the page picture's height (its width is the grid's)
};

struct PagePlan {
    std::vector<BakePage> pages;  // empty when refused
    // Set when nothing can be written: which limit a single row (or character) passes, and
    // what to change.
    std::string refusal;
    // With more than one page: the limit that ended the first page, for the report.
    std::string splitBy;
};

// The first limit (or format bound) by which the loader refuses a description picture of
// width x height from these options, as a sentence ("a picture of 1792 x 31920 is 219 MiB
// decoded, past the 192 MiB pngOutputBytes limit"); empty when it loads.
std::string pictureRefusal(std::int32_t width, std::int32_t height, const BakeOptions& options,
                           const ResourceLimits& limits);

// The pages of a grid; one page when the whole picture loads.
PagePlan planPages(const GridLayout& layout, const BakeOptions& options, const ResourceLimits& limits);

}  // namespace gridfont::fontbake
