// fontdemo: the showcase. Four loaded fonts over a PNG background on a 1024x768 32-bit
// screen: a title, a line scrolling right to left, an equation whose translucency Page Up
// and Page Down change, and instructions. Double-buffered on two pages, one pass per
// 25 ms, until Escape.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "programs/fontdemo/showcase_pass.h"

namespace {

using namespace gridfont;

ImageBuffer* background = nullptr;
showcase::Fonts fonts;  // font7, fontB, font4, font2
std::int32_t scrollOffset = 0;
std::int32_t alphaValue = 200;
std::int32_t drawPage = 0;

// The fonts live in the Fonts folder beside the start-up folder.
const std::string FontsFolder = "../Fonts/";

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
    if (!setScreenMode(ScreenMode1024x768, 24, 2)) {
        std::fputs("fontdemo: cannot open a 1024x768 screen at 24 bits per pixel\n", stderr);
        return 1;
    }
    background = loadPng("demobgr2.png", PngOutputForm::CompactImage);
    // A missing folder shows as fonts that do not load; the showcase draws on without them.
    (void)changeDirectory(FontsFolder);
    showcase::loadFonts(fonts);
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
        showcase::drawPass(background, fonts, scrollOffset, alphaValue);
        drawPage ^= 1;
        screenUnlock(-1, -1);
        const std::int32_t frameWait = frameWaitMs(frameStart);
        sleepMs(frameWait > 1 ? frameWait : 1);
        if (keyDown(Scan::Escape)) break;
    }
    endProgram(0);
}
