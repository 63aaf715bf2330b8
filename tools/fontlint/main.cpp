// fontlint: checks a gridfont description or a BMFont file the way the loader reads it and
// prints every problem in the compilers' style ("file:line: error: ..."), optionally with
// an overlay picture of every rectangle. Exit status 0 clean (warnings allowed), 1 errors,
// 2 bad arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/fontlint/lint.h"
#include "tools/fontlint/overlay.h"
#include "programs/options/guarded_main.h"

namespace {

// The options and exit statuses told here repeat what runProgram does, so the two must change
// together.
constexpr const char* Usage =
    "Usage: fontlint FILE [--overlay OUT.png]\n"
    "Checks a font: a gridfont description file or a BMFont file (text, XML or binary),\n"
    "read the way the font library loads it, and prints every problem as\n"
    "  FILE:LINE: error: ...    or    FILE:LINE: warning: ...\n"
    "Pictures named by a description are looked for in the current directory, as the\n"
    "loader does (a name that is absolute or climbs out with .. is warned about); BMFont\n"
    "pages beside the BMFont file, and a page outside its folder is an error, as the\n"
    "loader refuses it.\n"
    "  --overlay OUT.png  also write the picture with every rectangle outlined (green: fine,\n"
    "                     red: named by a message) and its code written at its corner\n"
    "  --help             this text\n"
    "Exit status: 0 no errors (warnings may be printed), 1 errors found, 2 bad arguments.\n";

// Returns the exit status for bad arguments, so that callers can print and leave in one statement.
int usageError(const char* text) {
    std::fprintf(stderr, "fontlint: %s\n%s", text, Usage);
    return 2;
}

}  // namespace

// All arguments are read before the font is touched, and the first one that settles the matter
// wins: "--help --bad" prints the help and returns 0, while "--bad --help" returns 2.
static int runProgram(int argc, char** argv) {
    std::string file, overlay;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == "--overlay") {
            // The next argument is taken as the name whatever it looks like, even with a leading
            // dash.
            if (i + 1 >= argc) return usageError("--overlay needs a file name");
            overlay = argv[++i];
        } else if (a.rfind("--overlay=", 0) == 0) {
            // 10 is the length of "--overlay=".
            overlay = a.substr(10);
            if (overlay.empty()) return usageError("--overlay needs a file name");
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" lands here too, so it cannot stand for standard input.
            return usageError(("unknown option " + a).c_str());
        } else if (!file.empty()) {
            return usageError("give one font file");
        } else {
            file = a;
        }
    }
    if (file.empty()) return usageError("no font file given");
    gridfont::programs::setProgramFile(file.c_str());

    const gridfont::lint::LintResult result = gridfont::lint::lintFont(file);
    for (const std::string& line : result.lines()) std::printf("%s\n", line.c_str());
    // The overlay comes after the messages, and failing to write it is told on stderr without
    // changing the exit status, which speaks only of the font.
    if (!overlay.empty()) {
        std::string why;
        if (gridfont::lint::writeOverlay(result, overlay, why))
            std::printf("fontlint: overlay written to %s\n", overlay.c_str());
        else
            std::fprintf(stderr, "fontlint: %s: no overlay written: %s\n", overlay.c_str(), why.c_str());
    }
    // Warnings alone still give 0.
    return result.hasErrors() ? 1 : 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fontlint", [&] { return runProgram(argc, argv); });
}
