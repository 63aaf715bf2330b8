// Writing a loaded font as an extended gridfont description (version 2) with one PNG
// picture: every glyph packed onto the picture (32-bit pixels exactly as they are; other
// depths through the palette or 5:6:5), one rectangle per glyph, and after the
// rectangles the extended block with each glyph's code point, offsets and advance, the
// line height, the base line and the kerning pairs. Loading the written description gives
// back the same pixels, offsets, advances and kerning; a version 1 reader loads its
// rectangles as codes firstCode + k.
#pragma once

#include <string>

#include <gridfont/records.h>

namespace gridfont::fontconv {

struct DescriptionWriteResult {
    bool ok = false;
    std::string why;          // when not ok
    std::string pictureFile;  // beside the description, named in it by file name alone
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    std::int32_t characters = 0, skipped = 0;
};

// Writes iniFile and "<stem>.png" beside it. The description names the picture by file
// name, so that it loads from the description's own folder (pictures are found from the
// current directory, as for every description).
DescriptionWriteResult writeDescription(const BitmapFont& font, const std::string& iniFile);

}  // namespace gridfont::fontconv
