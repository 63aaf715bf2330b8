// fontbake: bakes a TrueType/OpenType font into a grid picture and its font description.
// Reads the arguments (options.h), runs the bake (bake.h) with a progress line on a
// terminal, and reports what it wrote. Exit status 0 written, 1 failed, 2 bad arguments.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fontbake/bake.h"
#include "tools/fontbake/options.h"
#include "programs/options/guarded_main.h"

namespace {

using gridfont::fontbake::ParsedArguments;

// A BMP font is cut from the screen it is drawn on, so its picture must fit the screen:
// 800x600 or 1024x768.
constexpr std::int32_t SmallScreenWidth = 800, SmallScreenHeight = 600;
constexpr std::int32_t LargeScreenWidth = 1024, LargeScreenHeight = 768;

// Prints one of three summaries: a list of pictures when the bake was split, the code range and
// grid when no code list was given, or the character and kerning counts for a code list. The
// report must hold at least one page, because front() is read before anything is checked.
void printReport(const gridfont::fontbake::BakeOptions& o, const gridfont::fontbake::BakeReport& r) {
    const auto& g = r.layout;
    const auto& first = r.pages.front();
    if (r.pages.size() > 1) {
        std::printf("fontbake: %s at %d px, %d characters, %d kerning pairs, on %zu pictures, each a font of its "
                    "own that loads under the library's limits (the whole would not: %s):\n",
                    r.fontName.c_str(), o.size, r.characters, r.kerningPairs, r.pages.size(), r.splitBy.c_str());
        for (const auto& page : r.pages)
            std::printf("  %s (%dx%d, %d characters) and %s\n", page.pictureFile.c_str(), page.width, page.height,
                        page.characters, page.descriptionFile.c_str());
    } else if (o.codes.empty()) {
        std::printf("fontbake: %s at %d px, characters %d-%d: %s (%dx%d, %d x %d cells of %dx%d) and %s\n",
                    r.fontName.c_str(), o.size, o.first, o.last, r.pictureFile.c_str(), first.width, first.height,
                    g.columns, g.rows, g.cellWidth, g.cellHeight, r.descriptionFile.c_str());
    } else {
        std::printf("fontbake: %s at %d px, %d characters, %d kerning pairs: %s (%dx%d) and %s (version 2)\n",
                    r.fontName.c_str(), o.size, r.characters, r.kerningPairs, r.pictureFile.c_str(), first.width,
                    first.height, r.descriptionFile.c_str());
    }
    // Both wordings take the same single number, so the format can be chosen by whether a code
    // list was given: without one an absent character keeps its empty cell, with one it is
    // dropped.
    if (r.missing > 0)
        std::printf(o.codes.empty() ? "fontbake: %d of the characters are not in the font and were left empty\n"
                                    : "fontbake: %d of the characters are not in the font and were left out\n",
                    r.missing);
    // Both sides have to fit, so an 801x100 BMP already goes on to the warning. PNG output never
    // gets that far.
    if (!o.bmp || (first.width <= SmallScreenWidth && first.height <= SmallScreenHeight)) return;
    // Picks the warning's ending: 900x700 fits the larger size and names that screen, while
    // 1100x300 is too wide for both and gets "no screen".
    const bool fitsLarge = first.width <= LargeScreenWidth && first.height <= LargeScreenHeight;
    std::fprintf(stderr,
                 "fontbake: warning: %s is %dx%d: as a BMP font it loads completely only on %s; "
                 "another --columns or fewer characters make it fit\n",
                 r.pictureFile.c_str(), first.width, first.height, fitsLarge ? "a 1024x768 screen" : "no screen");
}

}  // namespace

// Turns each outcome into an exit status. Help goes to stdout and counts as success, while errors
// go to stderr, which keeps them out of redirected output.
static int runProgram(int argc, char** argv) {
    const ParsedArguments parsed = gridfont::fontbake::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.outcome == ParsedArguments::Outcome::Help) {
        std::fputs(gridfont::fontbake::usageText(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArguments::Outcome::Error) {
        std::fprintf(stderr, "fontbake: %s\n(fontbake --help lists the options)\n", parsed.error.c_str());
        return 2;
    }
    // The test is on stderr because the progress line is written there; redirecting stdout alone
    // does not silence it.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    auto progress = [terminal](std::int32_t done, std::int32_t total) {
        if (!terminal) return;
        // The carriage return makes each count overwrite the previous one on the same line. The
        // newline comes only with the last character, so the report that follows starts on a line
        // of its own.
        std::fprintf(stderr, "\rfontbake: rendering character %d of %d", done, total);
        if (done == total) std::fputs("\n", stderr);
        std::fflush(stderr);
    };
    gridfont::fontbake::BakeReport report;
    std::string error;
    if (!gridfont::fontbake::bake(parsed.options, report, error, progress)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    printReport(parsed.options, report);
    return 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fontbake", [&] { return runProgram(argc, argv); });
}
