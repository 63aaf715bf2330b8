// The command line of the graphical programs. They take no arguments: `--help` (or `-h`)
// prints what the program does, the data files it reads and from where, and the
// environment variables that choose the window or a headless run, then exits with 0;
// anything else prints a usage message and exits with 2. Without arguments it returns
// and the program runs as usual.
#pragma once

#include <string>

namespace gridfont::programs {

// `name` is the program's name as typed; `about` its own paragraphs (what it does, which
// files it reads and where from), each line ending in '\n'.
void handleCommandLine(int argc, char** argv, const std::string& name, const std::string& about);

// The help text: usage line, `about`, the window and headless variables, the exit codes.
std::string helpText(const std::string& name, const std::string& about);

}  // namespace gridfont::programs
