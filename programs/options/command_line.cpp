// The graphical programs' shared command line: the help text and the usage errors.
#include "programs/options/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gridfont::programs {

namespace {

// Appended to each program's own help by helpText, so it has to hold for all of them; a change to
// a variable or exit code it describes needs a matching change here.
constexpr const char* EnvironmentHelp =
    "Window or headless, chosen by the environment:\n"
    "  GRIDFONT_VIDEO=window|headless   the backend; unset: a window when a display can be\n"
    "                                   opened, else headless with one notice on stderr\n"
    "  GRIDFONT_KEYS=\"T:+S T:-S T:close ...\"\n"
    "                                   headless key script: press (+) or release (-) PC\n"
    "                                   scan code S (1 Escape, 57 Space, 73 Page Up,\n"
    "                                   81 Page Down, ...) or click the close button, at\n"
    "                                   virtual time T seconds\n"
    "  GRIDFONT_SHOT=FILE.png           headless: the visible page as PNG at the end\n"
    "  GRIDFONT_SHOTS=\"T:FILE.png ...\"  headless: the visible page at virtual times\n"
    "  GRIDFONT_TIMEOUT=T               headless: stop at virtual time T (default: 60 s\n"
    "                                   after the last scripted key or shot)\n"
    "\n"
    "Exit codes: 0 ended normally; 2 bad command line, bad headless script, or\n"
    "GRIDFONT_VIDEO=window without a display; 3 headless run stopped (time limit reached,\n"
    "or a wait for a key that the script never presses).\n";

}  // namespace

std::string helpText(const std::string& name, const std::string& about) {
    // `about` ends its last line itself, so the "\n" after it makes the blank line before the
    // environment section.
    return "usage: " + name + " [--help]\n" + about + "\n" + EnvironmentHelp;
}

// The programs shown call this before initFontLibrary and setScreenMode, so both exits happen with
// no screen opened. std::exit flushes stdout but does not unwind the stack, so control never
// returns to guardedMain.
void handleCommandLine(int argc, char** argv, const std::string& name, const std::string& about) {
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) return;
    const auto isHelp = [](const char* arg) {
        return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
    };
    if (argc == 2 && isHelp(argv[1])) {
        std::fputs(helpText(name, about).c_str(), stdout);
        std::exit(0);
    }
    // The first argument that is not --help is the one to name.
    const char* wrong = nullptr;
    // For `--help foo` this picks foo; for `--help -h` it finds nothing and `wrong` stays null,
    // which here means two or more help flags.
    for (int i = 1; i < argc && wrong == nullptr; ++i)
        if (!isHelp(argv[i])) wrong = argv[i];
    // The null test must come first, as the next branch reads wrong[0]. An empty argument is not
    // null: its first character is the terminator, so it gets the last message.
    if (wrong == nullptr)
        std::fprintf(stderr, "%s: --help comes alone\n", name.c_str());
    else if (wrong[0] == '-')
        std::fprintf(stderr, "%s: unknown option '%s'\n", name.c_str(), wrong);
    else
        std::fprintf(stderr, "%s: takes no arguments, not '%s'\n", name.c_str(), wrong);
    std::fprintf(stderr, "usage: %s [--help]\n", name.c_str());
    std::exit(2);
}

}  // namespace gridfont::programs
