// Example 4: a buffered text box, composited onto the screen.
//
// A buffered box draws into an image of its own (its buffer) instead of the screen.
// Draw a panel once, then put it on the screen wherever and however often it is wanted:
// copied as it is (PSet), or mixed in by a constant alpha (Blend), which leaves the
// buffer's mask-colour pixels out.
//
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./buffered_box
#include <cstdio>
#include <string>

#include <gridfont/gridfont.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;

    const char* folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    if (changeDirectory(folder)) loadFont("sans22.ini", font);
    if (font.status != FontStatus::Loaded) {
        std::fprintf(stderr, "buffered_box: %s/sans22.ini: %s\n", folder,
                     std::string(describeFontStatus(font.status)).c_str());
        endProgram(1);
    }

    // Something on the screen for the panels to cover: the built-in characters, in grey.
    setFontMode(defaultFont, 0x606060);
    for (int row = 0; row < 33; ++row)
        printLine("behind the panels  behind the panels  behind the panels  behind the panels  ");

    // The panel: a 320x120 box with a buffer of the same size, filled dark blue. With
    // buffered set, drawing calls write into the buffer, at positions relative to it.
    TextBox panel;
    initTextBox(panel, font);
    panel.width = 320;
    panel.height = 120;
    createBoxBuffer(panel, panel.width, panel.height, 0x102040, 32);
    panel.buffered = 1;
    if (!panel.buffer) return 1;  // no memory for the buffer

    panel.alignment = AlignLeft | AlignRight | AlignTop;
    drawText(0, 0, "A buffered box", font, 0, panel);
    panel.alignment = AlignLeft | AlignRight | AlignTop | AlignBottom;
    drawText(0, 0, "drawn once,", font, 0, panel);
    panel.alignment = AlignLeft | AlignRight | AlignBottom;
    drawText(0, 0, "shown three times", font, 0, panel);

    // Composite: null is the work page (the screen). The buffer is an ordinary image.
    putImage(nullptr, 40, 60, panel.buffer.get(), BlitMode::PSet);
    putImage(nullptr, 440, 240, panel.buffer.get(), BlitMode::PSet);
    putImage(nullptr, 240, 420, panel.buffer.get(), BlitMode::Blend, 128);  // half see-through

    sleepMs(-1);
    freeBoxBuffer(panel);  // the box owns its buffer; freeing is also done when it goes
    freeFont(font);
    endProgram(0);
}
