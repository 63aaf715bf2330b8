// Writing a loaded font as a BMFont: the text encoding and its PNG pages.
//
// Every glyph image of the record is packed into pages (rows of glyphs, one pixel apart;
// one page as wide as needed, or pages of a given size), turned into straight RGBA (mask
// colour and, for fonts not drawn with alpha, nothing else becomes transparent; 8-bit
// glyphs go through the screen's palette, 16-bit ones through 5:6:5), and described with
// its code point, offsets and advance; kerning pairs follow. The font's replacement glyph,
// when it has one, is packed too and written as char id -1 (AngelCode's invalid-char
// glyph), and info size is the size the font was made at (BitmapFont::pixelSize) when
// known, else the line height. Loading the written file gives back the same pixels,
// offsets, advances, kerning, replacement glyph and size.
#pragma once

#include <string>

#include <gridfont/records.h>

namespace gridfont::fontconv {

struct BmfontWriteResult {
    bool ok = false;
    std::string why;        // when not ok
    std::string pageFile;   // the first page's file name, beside the BMFont file
    std::int32_t pages = 0;
    std::int32_t pageWidth = 0, pageHeight = 0;
    std::int32_t characters = 0, skipped = 0;  // skipped: glyphs with a negative size
};

// Writes fntFile and, beside it, its pages "<stem>_0.png", "<stem>_1.png", ... xadvance is
// the glyph's advance plus the font's spacing, so that text keeps its width. pageSize 0:
// one page, as wide as needed and at least 256; otherwise pages of pageSize x pageSize,
// as many as the glyphs need (a glyph larger than that is refused).
BmfontWriteResult writeBmfont(const BitmapFont& font, const std::string& fntFile, std::int32_t pageSize = 0);

}  // namespace gridfont::fontconv
