// Example 3: a translucency fade with blended text, frame by frame.
//
// drawTextBlended mixes every character into what lies beneath it by one constant alpha
// (1 faint - 255 solid), whatever the font's own mode; the mask colour stays see-through.
// Each frame redraws the background, then the text one step more solid, under a screen
// lock so the display never shows half a frame, then sleeps until the next frame.
//
// Headless, time is virtual: it moves only when the program sleeps, so the frames fall
// at exactly the same moments every run and take no real time. The screenshots of
// GRIDFONT_SHOTS catch the fade half way:
//   export GRIDFONT_VIDEO=headless
//   GRIDFONT_SHOTS="0.425:half.png" GRIDFONT_KEYS="2:+1" GRIDFONT_SHOT=end.png ./fade
#include <cstdio>
#include <string>

#include <gridfont/gridfont.h>

namespace {

using namespace gridfont;

// The background: eight vertical bands of colour, so the blend shows against each.
void drawBackground(const ScreenInfo& screen) {
    constexpr std::uint32_t Bands[] = {0x800000, 0x806000, 0x408000, 0x008060,
                                       0x004080, 0x200080, 0x800080, 0x404040};
    const std::int32_t bandWidth = screen.width / 8;
    for (std::int32_t i = 0; i < 8; ++i) {
        OwnedImage band(imageCreate(bandWidth, screen.height, Bands[i]));
        putImage(nullptr, i * bandWidth, 0, band.get(), BlitMode::PSet);
    }
}

}  // namespace

int main(int argc, char** argv) {
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;
    const ScreenInfo screen = screenInfo();

    const char* folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    if (changeDirectory(folder)) loadFont("sans22.ini", font);
    if (font.status != FontStatus::Loaded) {
        std::fprintf(stderr, "fade: %s/sans22.ini: %s\n", folder,
                     std::string(describeFontStatus(font.status)).c_str());
        endProgram(1);
    }

    // Centred across the screen, each line at its own height.
    TextBox box;
    initTextBox(box, font);
    box.alignment = AlignLeft | AlignRight;

    // 17 frames of 50 ms: alpha 15, 30, ... 255.
    constexpr std::int32_t FrameMs = 50;
    for (std::int32_t alpha = 15; alpha <= 255; alpha += 15) {
        const double frameStart = timerSeconds();
        screenLock();
        drawBackground(screen);
        drawTextBlended(0, 200, "Fading in over the bands", font, alpha, box);
        drawTextBlended(0, 260, "one constant alpha a frame", font, alpha, box);
        // The built-in font blends too; its text colour is its drawing mode.
        setFontMode(defaultFont, 0xFFFFFF);
        drawTextBlended(0, 340, "alpha " + std::to_string(alpha) + " of 255", defaultFont, alpha, box);
        screenUnlock();
        // Sleep what is left of the frame (timerSeconds: virtual seconds headless).
        const double spentMs = (timerSeconds() - frameStart) * 1000.0;
        sleepMs(spentMs < FrameMs ? FrameMs - static_cast<std::int32_t>(spentMs) : 1);
    }

    sleepMs(-1);  // the last frame stays until a key
    freeFont(font);
    endProgram(0);
}
