// One bake from options to files: every character rendered (glyph_source), placed
// (layout), styled (effects), pasted into the picture (picture), then the picture written
// as PNG or BMP and the description through the shared writer (describeGlyphs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/fontbake/layout.h"
#include "tools/fontbake/options.h"

namespace gridfont::fontbake {

struct BakeReport {
    std::string fontName;
    std::string pictureFile;
    std::string descriptionFile;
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
// be written.
bool bake(const BakeOptions& options, BakeReport& report, std::string& error,
          const Progress& progress = {});

}  // namespace gridfont::fontbake
