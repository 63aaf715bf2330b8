// Directories and the way out of the program.
#include <gridfont/program.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "runtime/detail/backend.h"

namespace gridfont {

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string programDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length n.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/tool" the slash is at 0 and substr would give an empty string; "/opt/bin/tool" gives
    // "/opt/bin".
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void endProgram(std::int32_t exitCode) {
    // This must come first because std::exit does not return.
    backend().programEnding(shownPage(), exitCode);
    std::exit(exitCode);
}

}  // namespace gridfont
