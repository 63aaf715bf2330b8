// One bake from options to files: every character measured (glyph_source), placed
// (layout), the grid's rows dealt out to pictures the library loads under the limits of
// <gridfont/limits.h> (pages), then page by page each character rendered again, styled
// (effects) and pasted into the page's picture (picture), the picture written as PNG or
// BMP row by row and its description through the shared writer (describeGlyphs). Only one
// page's picture is held at a time, and no glyph's pixels outlive its paste.
//
// One page (the usual case) is OUT.png (or .bmp) and OUT.ini, as always. More pages are
// OUT_0.png and OUT_0.ini, OUT_1.png and OUT_1.ini, ...: each a font of its own, the
// characters in their order (--first/--last: each page's first code is its first
// character's; --ranges: each page a version 2 description of its own code points, with
// the kerning pairs between its own characters: pairs across pages cannot be written).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/fontbake/layout.h"
#include "tools/fontbake/options.h"

namespace gridfont::fontbake {

// One picture and its description as written.
struct BakeOutput {
    std::string pictureFile;
    std::string descriptionFile;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t characters = 0;
};

struct BakeReport {
    std::string fontName;
    std::string pictureFile;      // the first page's
    std::string descriptionFile;  // the first page's
    std::vector<BakeOutput> pages;
    std::string splitBy;  // with more than one page: the limit that ended the first
    std::int32_t characters = 0;
    std::int32_t missing = 0;  // codes the font has no glyph for, left empty (--ranges: left out)
    std::int32_t kerningPairs = 0;
    GridLayout layout;
};

// Called after each character with how many are done of how many.
using Progress = std::function<void(std::int32_t done, std::int32_t total)>;

// How far the options' outline and shadow reach past a glyph's shape.
EffectReach effectReach(const BakeOptions& options);

// The spacing written when none is asked for: the advances grow by the outline's width
// once and by nothing else. That is the least growth at which no character's outline can
// cover its neighbour's fill; the shadow may fall under the next character.
std::int32_t automaticSpacing(const BakeOptions& options);

// False with a sentence naming the file when the font cannot be read or an output cannot
// be written, or naming the limit and what to change when no picture of the grid would
// load under the limits in force (resourceLimits(): the library's defaults in the
// program); nothing is written then.
bool bake(const BakeOptions& options, BakeReport& report, std::string& error,
          const Progress& progress = {});

}  // namespace gridfont::fontbake
