/// \file
/// \brief The process around the program: directories and the way out.
///
/// Programs find their data files from the working directory or from the directory of the
/// program file, and end through endProgram so that the backend can finish first (a
/// headless run writes its GRIDFONT_SHOT screenshot, a window closes).
#pragma once

#include <cstdint>
#include <string>

namespace gridfont {

/// Makes path the working directory (relative paths are taken from the present one).
/// \return true when changed; false, the working directory unchanged, when the path does
///         not exist, is not a directory or may not be entered.
[[nodiscard]] bool changeDirectory(const std::string& path);

/// The directory that holds the running program file, without a trailing separator ("/"
/// for the root); "." when it cannot be found.
std::string programDirectory();

/// Ends the program: headless screenshots are written, the window closes, then the process
/// exits with exitCode (0 success, 1 failure, 2 usage). Does not return.
[[noreturn]] void endProgram(std::int32_t exitCode = 0);

}  // namespace gridfont
