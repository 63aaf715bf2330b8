// Example 7: the bitmap fonts a system already has, loaded without a screen.
//
// loadFont reads BDF, PCF and PSF files too (plain or gzip-compressed, told by their
// first bytes): the fonts of X11, of LED-matrix projects and of the Linux console. Debian
// ships hundreds of them; this example takes a console font of the console-setup-linux
// package (Lat15-Terminus16.psf.gz, a PSF 1 file with a Unicode table of 528 glyphs) and Terminus in
// PCF from xfonts-terminus, or any font file given as arguments.
//
// loadFont(name, font, options, report) loads without a screen: the font is made at the
// depth the options name (32 bits here, as a program drawing with its own renderer wants
// it) and nothing of the screen is touched, so it may run before setScreenMode. Each
// one-bit glyph becomes an image of its own, in the colour the options name on the mask
// colour, with the file's code point, offsets and advance. Then the fonts are the same
// records as any other: the layout layer draws UTF-8 text with them.
//
// Run it from the examples folder:
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./console_font
#include <cstdio>
#include <string>

#include <gridfont/gridfont.h>
#include <gridfont/layout.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();

    const std::string consoleFont = argc > 1 ? argv[1] : "/usr/share/consolefonts/Lat15-Terminus16.psf.gz";
    const std::string x11Font = argc > 2 ? argv[2] : "/usr/share/fonts/X11/misc/ter-u16b_unicode.pcf.gz";

    // Before any screen: 32-bit glyphs, amber ink for the first font, white for the second.
    FontLoadOptions amber;
    amber.oneBitColour = 0xFFC040;
    BitmapFont console, x11;
    LoadReport consoleReport, x11Report;
    loadFont(consoleFont, console, amber, consoleReport);
    loadFont(x11Font, x11, FontLoadOptions{}, x11Report);
    // "...Lat15-Terminus16.psf.gz: loaded 528 glyphs from a PSF 1 file", or why not.
    std::printf("console_font: %s (%s)\n", consoleReport.message().c_str(),
                std::string(fontFormatName(fontFormatOf(consoleFont))).c_str());
    std::printf("console_font: %s (%s)\n", x11Report.message().c_str(),
                std::string(fontFormatName(fontFormatOf(x11Font))).c_str());
    if (console.status != FontStatus::Loaded || x11.status != FontStatus::Loaded) endProgram(1);

    if (!setScreenMode(ScreenMode800x600, 32)) return 1;
    TextBox box;
    initTextBox(box, console);
    box.x = 40, box.y = 40, box.width = 720, box.height = 250;
    drawLayout("The Linux console's own font, without a screen to load it: "
               "Grüße aus Köln — Ça va, naïve façade, 90 °C ± 2, £5 ¥7 €9. "
               "Every glyph of the file's Unicode table is a code point here.",
               console, box, LayoutStyle{});

    TextBox second;
    initTextBox(second, x11);
    second.x = 40, second.y = 320, second.width = 720, second.height = 240;
    LayoutStyle centred;
    centred.lineAlign = LineAlign::Centre;
    drawLayout("Terminus from X11 (PCF, gzip-compressed): Ωμέγα Привет ½ ¾ → ←", x11, second, centred);

    sleepMs(-1);
    freeFont(console);
    freeFont(x11);
    endProgram(0);
}
