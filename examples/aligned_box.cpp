// Example 2: a baked PNG font drawn aligned in a clipping box.
//
// A font is a description file (.ini) that names a picture of characters; loadFont reads
// both and cuts every character into an image of its own. This one, data/sans22, was
// baked from DejaVu Sans Bold by the project's fontbake tool: 32-bit pixels with alpha,
// so it needs a 32-bit screen and draws in its own mode, Alpha.
//
// A TextBox is the frame of a drawing call: positions are relative to its corner, its
// alignment flags override x and y (left+right = centred across, top+bottom = centred
// down) and with clip on, nothing is drawn outside it.
//
// Run it from the examples folder (or give the font's folder as the argument):
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./aligned_box
#include <cstdio>

#include <gridfont/gridfont.h>

namespace {

// A filled rectangle on the work page: an image of one colour, copied as it is (PSet).
void fillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::uint32_t colour) {
    gridfont::OwnedImage block(gridfont::imageCreate(width, height, colour));
    gridfont::putImage(nullptr, x, y, block.get(), gridfont::BlitMode::PSet);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;

    // Every load is held to process-wide size limits before it allocates anything. A
    // program that loads fonts it did not make can hold them tighter than the defaults:
    // here a font whose characters need more than 8 MiB ends with OverBudget instead.
    ResourceLimits limits = DefaultResourceLimits;
    limits.fontGlyphBytes = 8u << 20;
    setResourceLimits(limits);
    // Decoding a PNG picture may check its data on a second thread while it inflates (the
    // result is the same). A program that must not start threads says so once, before
    // loading; this one does, to show the call.
    setPngHelperThread(false);

    // The description names its picture by file name alone, and pictures are found from
    // the current directory: load from inside the font's folder.
    const char* folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    if (changeDirectory(folder)) loadFont("sans22.ini", font);
    if (font.status != FontStatus::Loaded) {
        // The status says why (a missing file, a depth that is not the screen's, ...).
        std::fprintf(stderr, "aligned_box: %s/sans22.ini: %s\n", folder,
                     std::string(describeFontStatus(font.status)).c_str());
        endProgram(1);
    }

    // The box: 600x360 at (100, 120), drawn a shade lighter so its edges show.
    TextBox box;
    initTextBox(box, font);  // the whole screen, no alignment, clipped
    box.x = 100;
    box.y = 120;
    box.width = 600;
    box.height = 360;
    fillRect(box.x, box.y, box.width, box.height, 0x283850);

    // mode 0 draws in the font's own mode (Alpha for this font).
    box.alignment = AlignLeft | AlignTop;
    drawText(0, 0, "top left", font, 0, box);
    box.alignment = AlignRight | AlignTop;
    drawText(0, 0, "top right", font, 0, box);
    box.alignment = AlignLeft | AlignRight | AlignTop | AlignBottom;
    drawText(0, 0, "centred in the box", font, 0, box);
    box.alignment = AlignLeft | AlignBottom;
    drawText(0, 0, "bottom left", font, 0, box);
    box.alignment = AlignRight | AlignBottom;
    drawText(0, 0, "bottom right", font, 0, box);

    // Without alignment x and y are used, relative to the box: this line starts inside
    // and runs past the right edge, where the clip cuts it off.
    box.alignment = 0;
    drawText(380, 90, "clipped at the edge of the box", font, 0, box);

    // The same font outside any box of ours: defaultBox is the whole screen.
    drawText(100, 40, "gridfont: a baked PNG font", font, 0, defaultBox);

    sleepMs(-1);
    freeFont(font);  // the glyph images go back
    endProgram(0);
}
