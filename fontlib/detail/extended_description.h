// The extended data of a description (version 2 and above): read after the rectangles,
// all or nothing, and put into the font record. Internal to the loader.
#pragma once

#include <cstdint>

#include <gridfont/description.h>
#include <gridfont/records.h>
#include "fontlib/detail/description_format.h"

namespace gridfont::detail {

// Reads the block that follows the last rectangle. False, with out unspecified, when the
// block is absent (no marker line) or faulty in any way: cut short, a code-point count
// other than glyphCount, a malformed line, codes not strictly ascending, a code past
// U+10FFFF, a negative line height or baseline, more than MaxKerningPairs pairs.
bool readExtendedData(SettingFile& file, std::int32_t glyphCount, ExtendedData& out);

// Gives the font its code points, glyph offsets and advances, line height, baseline and
// kerning. Pairs naming a code point the font has no glyph for are dropped; pairs are
// sorted, and of two pairs for the same codes the first in the file is kept.
void applyExtendedData(const ExtendedData& data, BitmapFont& font);

}  // namespace gridfont::detail
