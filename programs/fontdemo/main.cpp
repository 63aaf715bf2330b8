// fontdemo: the showcase. Four loaded fonts over a PNG background on a 1024x768 32-bit
// screen: a title, a line scrolling right to left, an equation whose translucency Page Up
// and Page Down change, and instructions. Double-buffered on two pages, one pass per
// 25 ms, until Escape.
#include <cmath>
#include <limits>
#include <string>

#include "fontlib/font_library.h"
#include "png/png_decoder.h"
#include "runtime/runtime.h"

namespace {

using namespace gridfont;

ImageBuffer* background = nullptr;
BitmapFont font7, fontB, font4, font2;
std::int32_t scrollOffset = 0;
std::int32_t alphaValue = 200;
std::int32_t drawPage = 0;

// The fonts live in the Fonts folder beside the start-up folder.
const std::string FontsFolder = "../Fonts/";

void drawPass() {
    putImage(nullptr, 0, 0, background, BlitMode::PSet);
    drawText(120, 20, "THIS DEMO ROCKS.", fontB, 0, defaultBox);
    drawText(120, 40, "NEAT, EH?", font7, 0, defaultBox);
    drawText(640 - scrollOffset, 140, "HUGE SCROLLING TEXT!!", font2, 0, defaultBox);
    drawTextBlended(135, 240, "(5*2)=(7+3)", font2, alphaValue, defaultBox);
    drawTextBlended(135, 540, std::to_string(alphaValue), font2, alphaValue, defaultBox);
    drawText(10, 310, "Press PGUP and PGDN", fontB, 0, defaultBox);
    drawText(10, 360, "to change the", fontB, 0, defaultBox);
    drawText(10, 410, "translucency of the", fontB, 0, defaultBox);
    drawText(10, 460, "equation above.", fontB, 0, defaultBox);
    drawText(20, 510, "PRESS ESCAPE TO EXIT", font4, 0, defaultBox);
}

// Milliseconds left of the pass, rounded to the nearest, halves to even.
std::int32_t frameWaitMs(double frameStart) {
    const double wait = std::nearbyint((frameStart + 0.025 - timerSeconds()) * 1000.0);
    if (wait < -1e9) return std::numeric_limits<std::int32_t>::min();
    if (wait > 1e9) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(wait);
}

}  // namespace

int main() {
    initFontLibrary();
    setScreenMode(ScreenMode1024x768, 24, 2);
    background = loadPng("demobgr2.png", PngOutputForm::CompactImage);
    changeDirectory(FontsFolder);
    loadFont("font7.ini", font7);
    loadFont("fontB.ini", fontB);
    loadFont("font4.ini", font4);
    loadFont("font2.ini", font2);
    font4.drawMode = Trans;
    scrollOffset = 0;
    alphaValue = 200;

    for (;;) {
        const double frameStart = timerSeconds();
        screenLock();
        setPages(drawPage, drawPage ^ 1);
        scrollOffset += 5;
        if (scrollOffset == 1500) scrollOffset = 0;
        if (keyDown(Scan::PageUp)) alphaValue += 5;
        if (keyDown(Scan::PageDown)) {
            alphaValue -= 5;
            if (alphaValue <= 5) alphaValue = 0;
        }
        if (alphaValue >= 255) alphaValue = 255;
        if (alphaValue <= 0) alphaValue = 0;
        drawPass();
        drawPage ^= 1;
        screenUnlock(-1, -1);
        const std::int32_t frameWait = frameWaitMs(frameStart);
        sleepMs(frameWait > 1 ? frameWait : 1);
        if (keyDown(Scan::Escape)) break;
    }
    endProgram(0);
}
