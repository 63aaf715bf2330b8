// fonttest: loads "testfont.ini" from the program's own folder onto a hidden page, prints
// "ABC" three times with it on a colour-53 screen, shows the result and waits for a key.
#include <cstdio>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>

namespace {
gridfont::BitmapFont testFont;
}

int main() {
    using namespace gridfont;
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
