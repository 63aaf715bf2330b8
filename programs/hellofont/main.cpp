// hellofont: prints "Hello, World!" with the built-in characters on an 800x600 8-bit
// screen, two lines a pass with no pause, until Escape. The lines go straight onto the
// displayed page; once the cursor passes the bottom edge they are clipped away.
#include <cstdio>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "programs/options/command_line.h"
#include "programs/options/guarded_main.h"

static int runProgram(int argc, char** argv) {
    using namespace gridfont;
    programs::handleCommandLine(
        argc, argv, "hellofont",
        "Prints \"Hello, World!\" with the built-in 8x16 characters on an 800x600 8-bit\n"
        "screen, two lines a pass, until Escape is pressed. Reads no files.\n");
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 8, 2)) {
        std::fputs("hellofont: cannot open an 800x600 screen at 8 bits per pixel\n", stderr);
        return 1;
    }
    for (;;) {
        printLine("Hello, World!");
        printLine("Hello, World!");
        flipPage();
        if (keyDown(Scan::Escape)) break;
    }
    sleepMs(-1);  // the Escape press that ended the loop already counts
    endProgram(0);
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("hellofont", [&] { return runProgram(argc, argv); });
}
