// Writing the finished description to the file the user named.
#pragma once

#include <string>
#include <string_view>

#include "fontlib/detail/description_format.h"

namespace gridfont::wizard {

// Creates or replaces the file named exactly `name` (no extension added) with the grid's
// description, untranslated, written piece by piece as it is worked out (memory does not
// grow with the grid). False when it cannot be created or a write fails; the wizard stays
// silent either way.
bool writeFontFile(const std::string& name, const GridDescription& grid);

// The same with the description's bytes already made (fontwiz --trim's proportional
// rectangles).
bool writeFontFile(const std::string& name, std::string_view bytes);

}  // namespace gridfont::wizard
