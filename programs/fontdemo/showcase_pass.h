// What one showcase pass draws: the background, then the ten texts in order, each with
// the default box. The program draws it every pass; the tests and the benchmark draw the
// same pass to compare with and to time.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>

namespace gridfont::showcase {

struct Fonts {
    BitmapFont font7, fontB, font4, font2;
};

inline void drawPass(const ImageBuffer* background, const Fonts& f, std::int32_t scrollOffset,
                     std::int32_t alphaValue) {
    putImage(nullptr, 0, 0, background, BlitMode::PSet);
    drawText(120, 20, "THIS DEMO ROCKS.", f.fontB, 0, defaultBox);
    drawText(120, 40, "NEAT, EH?", f.font7, 0, defaultBox);
    drawText(640 - scrollOffset, 140, "HUGE SCROLLING TEXT!!", f.font2, 0, defaultBox);
    drawTextBlended(135, 240, "(5*2)=(7+3)", f.font2, alphaValue, defaultBox);
    drawTextBlended(135, 540, std::to_string(alphaValue), f.font2, alphaValue, defaultBox);
    drawText(10, 310, "Press PGUP and PGDN", f.fontB, 0, defaultBox);
    drawText(10, 360, "to change the", f.fontB, 0, defaultBox);
    drawText(10, 410, "translucency of the", f.fontB, 0, defaultBox);
    drawText(10, 460, "equation above.", f.fontB, 0, defaultBox);
    drawText(20, 510, "PRESS ESCAPE TO EXIT", f.font4, 0, defaultBox);
}

// The four fonts from the current directory, in the program's order, font4 set to Trans.
inline void loadFonts(Fonts& f) {
    loadFont("font7.ini", f.font7);
    loadFont("fontB.ini", f.fontB);
    loadFont("font4.ini", f.font4);
    loadFont("font2.ini", f.font2);
    f.font4.drawMode = modeNumber(FontDrawMode::Trans);
}

}  // namespace gridfont::showcase
