// fontwiz: asks about a picture of characters laid out on a grid and writes the matching
// font description file. Answers come from standard input (typed, or piped in); the
// questions go to standard output; the file is named by the first answer. Whatever
// happens, it ends with exit code 0 and says nothing beyond the dialogue, except one line
// on stderr for each command-line argument it ignores.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>

#include "wizard/answers.h"
#include "wizard/dialogue.h"
#include "wizard/font_file.h"

namespace {

constexpr const char* usage =
    "Usage: fontwiz\n"
    "Asks about a picture of characters on a regular grid and writes the matching font\n"
    "description file (named by the first answer) in the current directory.\n"
    "Answers are read from standard input: one line each when typed; when piped in,\n"
    "each answer ends at a comma or a line end.\n"
    "It reads no files (the picture is only named in the description) and takes no\n"
    "arguments but --help: any other is ignored with a notice on stderr. The exit code\n"
    "is 0 whatever the answers.\n";

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gridfont::wizard;
    if (wantsHelp(argc, argv)) {
        std::cout << usage;
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        std::cerr << "fontwiz: ignoring '" << argv[i] << "' (fontwiz takes no arguments; fontwiz --help says more)\n";
    // A reader of the questions that goes away must not turn the exit code into a signal.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const AnswerSource source = isatty(0) ? AnswerSource::Console : AnswerSource::Stream;
        AnswerReader answers(std::cin, source);
        const WizardResult result = runDialogue(answers, std::cout, isatty(1) != 0);
        writeFontFile(result.fontName, result.grid);
    } catch (...) {
        // Out of memory is the only thing that can throw here; still no message.
    }
    return 0;
}
