// Loading a BMFont file into a BitmapFont: the file is parsed and validated
// (bmfont_model.h), every page picture is brought in (PNG through the decoder in the
// build with PNG support, BMP decoded into an image at the screen's depth; page names
// resolve against the BMFont file's own folder), every character's rectangle is checked
// against its page and cut into a glyph image of its own, and the record gets code
// points, offsets, advances, line height, base line and kerning. A failure leaves no
// glyphs; the report, when given, says why and where.
#pragma once

#include <string>

#include <gridfont/load_report.h>
#include <gridfont/records.h>
#include "fontlib/detail/bmfont_model.h"

namespace gridfont::detail {

// True when the file's first bytes are those of a BMFont file in any encoding.
bool isBmfontFile(const std::string& fileName);

// The whole file, read with a cap (BmfontMaxFileBytes); false when it cannot be read or
// is larger.
constexpr std::size_t BmfontMaxFileBytes = 64u << 20;
bool readBmfontBytes(const std::string& fileName, std::string& bytes);

// Where a page's picture is: its name against the BMFont file's folder (absolute names
// stay as they are).
std::string bmfontPagePath(const std::string& fontFile, const std::string& page);

// Loads into an Empty record (the caller has checked); report may be null.
void loadBmfont(const std::string& fileName, BitmapFont& font, LoadReport* report);

}  // namespace gridfont::detail
