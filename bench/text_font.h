// The font every gridfont side of the text benchmark draws with: DejaVu Sans at 16 pixels
// from the FreeType bitmaps of bench/text_glyphs.h, each glyph image its advance wide and
// the font's line high, coverage as alpha over white, the mask colour where there is none
// (so all three modes do real work), described for drawing as the loader would. Without
// the font file, 9x16 glyphs drawn from the built-in shapes (white strokes with a soft
// alpha fringe) stand in. Printable ASCII, codes 32-126, at 32 bits.
#pragma once

#include <gridfont/records.h>

namespace gridfont::bench {

const BitmapFont& textBenchFont();

}  // namespace gridfont::bench
