// fontwiz: asks about a picture of characters laid out on a grid and writes the matching
// font description file. Answers come from standard input (typed, or piped in); the
// questions go to standard output; the file is named by the first answer. It ends with
// exit code 0 and says nothing beyond the dialogue, except on stderr: one line for each
// command-line argument it ignores, and warnings about answers when stderr is a terminal.
// --detect PICTURE finds the picture's grid first and offers it as the answers Enter
// accepts, each shown in brackets after its question; --trim writes a tight rectangle per
// character.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>

#include "wizard/answers.h"
#include "wizard/dialogue.h"
#include "wizard/font_file.h"
#include "wizard/grid_detect.h"
#include "wizard/sheet_defaults.h"
#include "programs/options/guarded_main.h"

namespace {

constexpr const char* usage =
    "Usage: fontwiz\n"
    "Asks about a picture of characters on a regular grid and writes the matching font\n"
    "description file (named by the first answer) in the current directory.\n"
    "Answers are read from standard input: one line each when typed; when piped in,\n"
    "each answer ends at a comma or a line end.\n"
    "  --detect PICTURE  find the grid of PICTURE (a BMP or PNG character sheet) first and\n"
    "                    offer what was found as the answers Enter accepts, shown in\n"
    "                    brackets after each question\n"
    "  --trim            give each character its own rectangle, its ink plus one column,\n"
    "                    so that the font is proportional (reads the picture)\n"
    "  --warnings        warn on standard error even when it is not a terminal\n"
    "Without --detect or --trim it reads no files (the picture is only named in the\n"
    "description). Any other argument is ignored with a notice on stderr. Warnings (an\n"
    "answer that is not a number, a picture that does not exist) go to standard error\n"
    "when it is a terminal. The exit code is 0 whatever the answers; 1 when --detect\n"
    "cannot read its picture; 2 when --detect has no picture name.\n";

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

}  // namespace

// The description with one tight rectangle per cell, or the plain grid when the picture
// cannot be read (said on stderr).
std::string trimmedDescription(const gridfont::wizard::WizardResult& result) {
    using namespace gridfont::wizard;
    SheetPicture picture;
    std::string why;
    if (!readSheetPicture(result.grid.pictureName, picture, why)) {
        std::cerr << "fontwiz: warning: " << result.grid.pictureName << " " << why
                  << "; the cells are written untrimmed" << std::endl;
        return gridfont::describeGrid(result.grid);
    }
    const DetectedGrid colours = detectGrid(picture);
    gridfont::DescriptionHeader header;
    header.pictureName = result.grid.pictureName;
    header.format = result.grid.format;
    header.depth = result.grid.depth;
    header.modeWord = result.grid.modeWord;
    header.firstCode = result.grid.firstCode;
    return gridfont::describeGlyphs(header, trimCells(picture, result.grid, colours));
}

static int runProgram(int argc, char** argv) {
    using namespace gridfont::wizard;
    if (wantsHelp(argc, argv)) {
        std::cout << usage;
        return 0;
    }
    std::string detect;
    bool trim = false;
    // Warnings are for a person at a terminal; a run with its error output captured stays
    // as silent as ever unless asked.
    bool warnings = isatty(2) != 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trim") == 0) {
            trim = true;
        } else if (std::strcmp(argv[i], "--warnings") == 0) {
            warnings = true;
        } else if (std::strcmp(argv[i], "--detect") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << "fontwiz: --detect needs a picture name\n" << usage;
                return 2;
            }
            detect = argv[++i];
        } else {
            std::cerr << "fontwiz: ignoring '" << argv[i]
                      << "' (fontwiz takes --detect PICTURE, --trim, --warnings; fontwiz --help says more)\n";
        }
    }
    // A reader of the questions that goes away must not turn the exit code into a signal.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        DialogueOptions options;
        options.warnings = warnings ? &std::cerr : nullptr;
        DialogueDefaults defaults;
        if (!detect.empty()) {
            SheetPicture picture;
            std::string why;
            if (!readSheetPicture(detect, picture, why)) {
                std::cerr << "fontwiz: " << detect << ": " << why << std::endl;
                return 1;
            }
            const DetectedGrid grid = detectGrid(picture);
            defaults = defaultsFor(detect, picture, grid);
            options.defaults = &defaults;
            options.preface = describeFound(detect, grid, defaults);
        }
        const AnswerSource source = isatty(0) ? AnswerSource::Console : AnswerSource::Stream;
        AnswerReader answers(std::cin, source);
        const WizardResult result = runDialogue(answers, std::cout, isatty(1) != 0, options);
        if (trim)
            writeFontFile(result.fontName, trimmedDescription(result));
        else
            writeFontFile(result.fontName, result.grid);
    } catch (...) {
        // Out of memory is the only thing that can throw here; still no message.
    }
    return 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fontwiz", [&] { return runProgram(argc, argv); });
}
