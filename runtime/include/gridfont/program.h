// The process around the program: directories and the way out.
#pragma once

#include <cstdint>
#include <string>

namespace gridfont {

[[nodiscard]] bool changeDirectory(const std::string& path);
// The directory that holds the running program file, without a trailing separator.
std::string programDirectory();
// Ends the program: headless screenshots are written, the window closes, the process exits.
[[noreturn]] void endProgram(std::int32_t exitCode = 0);

}  // namespace gridfont
