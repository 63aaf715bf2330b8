// Font loading and release.
//
// loadFont reads a description (description.h), checks its colour depth against the
// screen's, brings the picture in (a BMP through the screen, a PNG through the decoder
// in the build with PNG support) and cuts every character's rectangle into an image of
// its own. The outcome is only the record's status. freeFont releases what a load made;
// probeFontDepth reads only a description's colour depth.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/records.h>

namespace gridfont {

void loadFont(const std::string& fileName, BitmapFont& font);
void freeFont(BitmapFont& font);
// The description's colour depth setting; -5 when the file is empty or cannot be opened.
[[nodiscard]] std::int32_t probeFontDepth(const std::string& fileName);

}  // namespace gridfont
