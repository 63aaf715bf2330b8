// Loading a BMFont file into a BitmapFont: the file is read through the one capped reader
// (ResourceLimits::fontFileBytes), parsed and validated (bmfont_model.h); then the pages
// are decoded one at a time (PNG, or BMP at the font's depth; page names resolve against
// the BMFont file's own folder and must stay inside it unless FontLoadOptions::namedFiles
// allows more, named_file.h), every character of a page is checked against it and cut
// through the glyph builder, and the page is released before the next is decoded. The
// record gets code points, offsets, advances, line height, base line, kerning, the
// invalid-char glyph as its replacement glyph and the size the font was made at. A
// malformed file leaves no glyphs; past the glyph budget the glyphs cut so far stay. The
// loader itself is detail::loadBmfont (font_load.h); the report, when given, says why and
// where.
#pragma once

#include <string>

namespace gridfont::detail {

// Where a page's picture is: its name against the BMFont file's folder (absolute names
// stay as they are), with no check of where that leads (named_file.h checks).
std::string bmfontPagePath(const std::string& fontFile, const std::string& page);

}  // namespace gridfont::detail
