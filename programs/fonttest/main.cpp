// fonttest: loads "testfont.ini" from the program's own folder onto a hidden page, prints
// "ABC" three times with it on a colour-53 screen, shows the result and waits for a key.
#include <gridfont/font_library.h>
#include <gridfont/runtime.h>

namespace {
gridfont::BitmapFont testFont;
}

int main() {
    using namespace gridfont;
    initFontLibrary();
    setScreenMode(ScreenMode1024x768, 8, 2);
    floodFill(0, 0, 53);
    setPages(1, 0);
    changeDirectory(programDirectory());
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
