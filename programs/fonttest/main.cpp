// fonttest: loads "testfont.ini" from the program's own folder onto a hidden page, prints
// "ABC" three times with it on a colour-53 screen, shows the result and waits for a key.
#include <cstdio>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "programs/options/command_line.h"
#include "programs/options/unread_files.h"
#include "programs/options/guarded_main.h"

namespace {
gridfont::BitmapFont testFont;
}

static int runProgram(int argc, char** argv) {
    using namespace gridfont;
    programs::handleCommandLine(
        argc, argv, "fonttest",
        "Loads the font testfont.ini (and the picture it names, testfont.bmp) from the\n"
        "program's own folder, now " + programDirectory() + ",\n"
        "prints \"ABC\" three times with it on a colour-53 8-bit 1024x768 screen and waits\n"
        "for a key. A file it cannot read is named on stderr; the screen then stays plain.\n");
    initFontLibrary();
    if (!setScreenMode(ScreenMode1024x768, 8, 2)) {
        std::fputs("fonttest: cannot open a 1024x768 screen at 8 bits per pixel\n", stderr);
        return 1;
    }
    floodFill(0, 0, 53);
    setPages(1, 0);
    // A folder that cannot be entered shows as a font that does not load.
    (void)changeDirectory(programDirectory());
    loadFont("testfont.ini", testFont);
    programs::reportUnreadFont("fonttest", "", "testfont.ini", testFont);
    setPages(0, 1);
    selectFont(testFont);
    locateCell(0, 0);
    printLine("ABC");
    printLine("ABC");
    printLine("ABC");
    flipPage();
    sleepMs(-1);
    endProgram(0);
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fonttest", [&] { return runProgram(argc, argv); });
}
