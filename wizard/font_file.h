// Writing the finished description to the file the user named.
#pragma once

#include <string>

namespace gridfont::wizard {

// Creates or replaces the file named exactly `name` (no extension added) with `bytes`,
// untranslated. False when it cannot be created; the wizard stays silent either way.
bool writeFontFile(const std::string& name, const std::string& bytes);

}  // namespace gridfont::wizard
