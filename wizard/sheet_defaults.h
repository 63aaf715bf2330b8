// What fontwiz --detect offers: a found grid turned into the dialogue's defaults and the
// lines that tell the user about them.
#pragma once

#include <string>

#include "wizard/dialogue.h"
#include "wizard/grid_detect.h"

namespace gridfont::wizard {

// Defaults for every question the picture answers: the font name is the picture's file
// name with ".ini" in the current folder, unless such a file exists; depth 8 for BMPs of
// 8 bits or fewer, else 32; first code 32.
DialogueDefaults defaultsFor(const std::string& pictureName, const SheetPicture& picture, const DetectedGrid& grid);

// "Found in NAME: 16 columns and 6 rows of 10 x 18 pixel cells, ..." lines, ended by a
// line that says Enter accepts the values in brackets (and one that says so when no font
// name is offered, as a file of that name is already here).
std::string describeFound(const std::string& pictureName, const DetectedGrid& grid, const DialogueDefaults& offered);

}  // namespace gridfont::wizard
