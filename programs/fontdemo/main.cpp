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
#include "programs/options/command_line.h"
#include "programs/options/unread_files.h"
#include "programs/options/guarded_main.h"

namespace {

using namespace gridfont;

ImageBuffer* background = nullptr;
showcase::Fonts fonts;  // font7, fontB, font4, font2
std::int32_t scrollOffset = 0;
std::int32_t alphaValue = 200;
std::int32_t drawPage = 0;

// The fonts live in the Fonts folder beside the start-up folder.
const std::string FontsFolder = "../Fonts/";
const std::string BackgroundFile = "demobgr2.png";

const std::string About =
    "The showcase: four fonts over a PNG background on a 1024x768 32-bit screen, a\n"
    "title, a line scrolling right to left, and an equation whose translucency Page Up\n"
    "and Page Down change; Escape ends it.\n"
    "\n"
    "Reads, relative to the folder it is started in (run it from data/showcase/demo):\n"
    "  demobgr2.png                         the background\n"
    "  ../Fonts/font7.ini, fontB.ini, font4.ini, font2.ini\n"
    "                                       the fonts, and the PNG pictures they name\n"
    "A file it cannot read is named on stderr with the path it looked at; the showcase\n"
    "then runs without it.\n";

// One line on stderr for each font or picture that could not be read.
void reportUnreadFonts(const showcase::Fonts& f, const std::string& shownFolder) {
    const std::pair<const char*, const BitmapFont*> loaded[] = {
        {"font7.ini", &f.font7}, {"fontB.ini", &f.fontB}, {"font4.ini", &f.font4},
        {"font2.ini", &f.font2}};
    for (const auto& [file, font] : loaded)
        programs::reportUnreadFont("fontdemo", shownFolder, file, *font);
}

// Milliseconds left of the pass, rounded to the nearest, halves to even.
std::int32_t frameWaitMs(double frameStart) {
    const double wait = std::nearbyint((frameStart + 0.025 - timerSeconds()) * 1000.0);
    if (wait < -1e9) return std::numeric_limits<std::int32_t>::min();
    if (wait > 1e9) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(wait);
}

}  // namespace

static int runProgram(int argc, char** argv) {
    programs::handleCommandLine(argc, argv, "fontdemo",
                                About + "Started here, it reads " + programs::pathTried(BackgroundFile) +
                                    "\nand the fonts in " + programs::pathTried(FontsFolder) + "\n");
    initFontLibrary();
    if (!setScreenMode(ScreenMode1024x768, 24, 2)) {
        std::fputs("fontdemo: cannot open a 1024x768 screen at 24 bits per pixel\n", stderr);
        return 1;
    }
    background = loadPng(BackgroundFile, PngOutputForm::CompactImage);
    if (background == nullptr)
        programs::reportUnreadFile("fontdemo", BackgroundFile, BackgroundFile,
                                   programs::fileReadable(BackgroundFile) ? "cannot decode it"
                                                                          : "cannot read it");
    const bool inFontsFolder = changeDirectory(FontsFolder);
    showcase::loadFonts(fonts);
    reportUnreadFonts(fonts, inFontsFolder ? FontsFolder : "");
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

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fontdemo", [&] { return runProgram(argc, argv); });
}
