// Writing a loaded font as a BDF 2.1 file: one bit per pixel, Unicode code points.
//
// Every glyph of the record becomes a STARTCHAR block named "uniXXXX" with ENCODING its
// code point. Its BBX is its image's own size and placement (nothing is trimmed), so that
// reading the file back gives the same box: the image's top stands offsetY below the
// line's top, FONT_ASCENT (the record's baseline) above the baseline. DWIDTH is the
// glyph's advance plus the font's spacing, so that text keeps its width. A pixel is ink
// when it is not the mask colour of its depth and, for a font drawn with alpha, its alpha
// is at least 128 (what Alpha drawing shows more than half); every other pixel is clear.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/records.h>

namespace gridfont::fontconv {

struct BdfWriteResult {
    bool ok = false;
    std::string why;  // when not ok
    std::int32_t characters = 0;
    // Glyphs left out: a negative size, a code that is not a Unicode scalar value, or a
    // size or offset past what a BDF reader of this library takes (one_bit_font.h).
    std::int32_t skipped = 0;
    // The font has a replacement glyph that is no code point's glyph: BDF can only name a
    // default character among the font's own, so it was left out.
    bool replacementLeftOut = false;
};

// Writes `path`. The replacement glyph becomes DEFAULT_CHAR when some code point's glyph
// is the same glyph (size, placement, advance and ink).
BdfWriteResult writeBdf(const BitmapFont& font, const std::string& path);

}  // namespace gridfont::fontconv
