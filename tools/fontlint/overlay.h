// fontlint's overlay picture: the font's picture (BMFont pages one below the other) with
// every rectangle outlined, green when nothing is wrong with it and red when a message
// names it, and its code written at its corner with the built-in characters; rectangles
// outside the picture are drawn on a grey margin so that they show too. The picture is
// scaled up by a whole factor so that the codes fit the cells.
#pragma once

#include <string>

#include "tools/fontlint/lint.h"

namespace gridfont::lint {

// Writes the overlay as a PNG; false with why when there is no picture to draw on or the
// file cannot be written.
bool writeOverlay(const LintResult& result, const std::string& pngFile, std::string& why);

}  // namespace gridfont::lint
