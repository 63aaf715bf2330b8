// fonttest: loads "testfont.ini" from the program's own folder onto a hidden page, prints
// "ABC" three times with it on a colour-53 screen, shows the result and waits for a key.
#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "programs/options/command_line.h"
#include "programs/options/unread_files.h"

namespace {
gridfont::BitmapFont testFont;
}

int main(int argc, char** argv) {
    using namespace gridfont;
    programs::handleCommandLine(
        argc, argv, "fonttest",
        "Loads the font testfont.ini (and the picture it names, testfont.bmp) from the\n"
        "program's own folder, now " + programDirectory() + ",\n"
        "prints \"ABC\" three times with it on a colour-53 8-bit 1024x768 screen and waits\n"
        "for a key. A file it cannot read is named on stderr; the screen then stays plain.\n");
    initFontLibrary();
    setScreenMode(ScreenMode1024x768, 8, 2);
    floodFill(0, 0, 53);
    setPages(1, 0);
    changeDirectory(programDirectory());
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
