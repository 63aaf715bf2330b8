// Example 6: a font from another generator (a BMFont file), loaded with a report and
// drawn through the text layout layer.
//
// loadFont reads AngelCode BMFont files too (text, XML or binary; it tells them by their
// first bytes), the format most bitmap-font generators write: a file of character
// rectangles with code points, offsets, advances and kerning, and page pictures beside it.
// data/unicode30.fnt is the examples' Unicode font (data/unicode30.ini) written in that
// format by the project's fontconv, on two pages of 512 x 512. After the load it is the
// same kind of record as any other font: every character has its own glyph image, and
// drawLayout places each one by its offsets, moves the pen by its advance and applies the
// kerning pairs.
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
#include <gridfont/layout.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;

    // A BMFont file names its pages relative to its own folder, so any current
    // directory will do.
    const std::string folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    LoadReport report;
    loadFont(folder + "/unicode30.fnt", font, report);
    // "data/unicode30.fnt: loaded 426 characters from a BMFont text file with 2 pages ..."
    // or, for instance, "data/unicode30.fnt:4: page 1 "unicode30_1.png" does not exist or
    // cannot be read".
    std::printf("bmfont_font: %s\n", report.message().c_str());
    if (font.status != FontStatus::Loaded) endProgram(1);

    // The report on the screen, in the built-in 8x16 characters, grey.
    drawBuiltinText(nullptr, 20, 20, report.sentence.substr(0, 96), 0xA0A0A0);

    // UTF-8 text laid out in a box: wrapped, centred, with the font's kerning ("AV", "To").
    TextBox box;
    initTextBox(box, font);
    box.x = 60, box.y = 70, box.width = 680, box.height = 330;
    LayoutStyle style;
    style.lineAlign = LineAlign::Centre;
    drawLayout("A font from another generator: AVAWAY To Ta. Ωμέγα, Привет, 100 € — kerned, "
               "on two pages, one record.", font, box, style);

    // The same word with and without kerning, one above the other.
    TextBox pair;
    initTextBox(pair, font);
    pair.x = 60, pair.y = 420, pair.width = 680, pair.height = 60;
    drawLayout("AVAWAY To", font, pair, style);
    pair.y = 480;
    style.kerning = false;
    drawLayout("AVAWAY To", font, pair, style);

    sleepMs(-1);
    freeFont(font);
    endProgram(0);
}
