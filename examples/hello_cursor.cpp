// Example 1: the built-in characters and the print cursor.
//
// A program starts the font library, opens a screen and can print at once: without any
// font loaded, the library draws with its built-in 8x16 characters (the record
// defaultFont). The cursor printing interface keeps a print position (the cursor) in the
// current text box (defaultBox, the whole screen) and moves it down a line after every
// printLine, like a console.
//
// Run it: ./hello_cursor (a window; Escape or any key ends it), or headless:
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./hello_cursor
#include <string>

#include <gridfont/gridfont.h>

int main() {
    using namespace gridfont;
    initFontLibrary();  // first, in every program
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;  // 800x600, 32 bits a pixel

    // The built-in font's drawing mode is its text colour, 0xRRGGBB at 32 bits (the first
    // print picks white when none is set).
    printLine("Hello from the built-in characters.");  // at the cursor, (0, 0)
    printLine("Every printLine moves the cursor down one line.");

    // The cursor in whole cells of the current font: column 4, row 6.
    locateCell(4, 6);
    setFontMode(defaultFont, 0x40C0FF);
    printLine("Placed with locateCell(4, 6), in light blue.");

    // Or in pixels, relative to the current box.
    locatePixel(32, 160);
    setFontMode(defaultFont, 0xFFD040);
    printStyled("Bold: each line drawn three times, a pixel apart.", StyleBold);
    moveByPixels(32, 8);
    printStyled("Shadow: two darker copies beneath, down and to the right.", StyleShadow);

    // The text box decides where (0, 0) is: a box at (400, 300) makes the same cursor
    // positions print in the lower right quarter, clipped to the box.
    setBoxArea(400, 300, 360, 260);
    homeCursor();
    setFontMode(defaultFont, 0x80FF80);
    printLine("In a box at (400, 300):");
    printLine("all 256 built-in characters,");
    printLine("32 a line, clipped at its edge.");
    moveByPixels(0, 8);
    for (int row = 0; row < 8; ++row) {
        std::string line;
        for (int column = 0; column < 32; ++column) line += static_cast<char>(row * 32 + column);
        printLine(line);  // every byte is a character; CR and LF start a new line
    }

    sleepMs(-1);   // wait for a key press (headless: the key script)
    endProgram(0); // writes GRIDFONT_SHOT headless, closes the window
}
