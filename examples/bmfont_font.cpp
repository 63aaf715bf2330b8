// Example 5: a font from another generator (a BMFont file), loaded with a report.
//
// loadFont reads AngelCode BMFont files too (text, XML or binary; it tells them by their
// first bytes), the format most bitmap-font generators write: a file of character
// rectangles with offsets, advances and kerning, and one or more page pictures beside
// it. data/sans22.fnt is the examples' font written in that format by the project's
// fontconv, on two pages of 256 x 256. After the load it is the same kind of record as
// any other font: every character has its own glyph image, and drawText draws them.
//
// loadFont(name, font, report) loads exactly as loadFont(name, font) does and also says
// what happened, in a sentence with the file and line it is about: the program prints it,
// and shows it on the screen with the built-in characters.
//
// Run it from the examples folder (or give the font's folder as the argument):
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./bmfont_font
#include <cstdio>
#include <string>

#include <gridfont/gridfont.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;

    // A BMFont file names its pages relative to its own folder, so any current
    // directory will do.
    const std::string folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    LoadReport report;
    loadFont(folder + "/sans22.fnt", font, report);
    // "data/sans22.fnt: loaded 95 characters from a BMFont text file with 2 pages ..." or,
    // for instance, "data/sans22.fnt:4: page 1 "sans22_1.png" does not exist or cannot be read".
    std::printf("bmfont_font: %s\n", report.message().c_str());
    if (font.status != FontStatus::Loaded) endProgram(1);

    // The report on the screen, in the built-in 8x16 characters, grey.
    drawBuiltinText(nullptr, 20, 20, report.sentence.substr(0, 96), 0xA0A0A0);

    // The font draws like any other: in its own mode (Alpha, from its PNG pages).
    drawText(40, 100, "A font from another generator", font, 0, defaultBox);
    drawText(40, 150, "two pages, one record: 0123456789", font, 0, defaultBox);
    // Its line height and base line came with it.
    const std::string metrics = "line height " + std::to_string(font.lineHeight) + ", base line " +
                                std::to_string(font.baseline) + ", " + std::to_string(font.glyphCount) +
                                " characters";
    drawText(40, 200, metrics, font, 0, defaultBox);

    sleepMs(-1);
    freeFont(font);
    endProgram(0);
}
