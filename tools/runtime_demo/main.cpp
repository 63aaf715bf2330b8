// runtime_demo: the graphics runtime on its own. One 1024x768 32-bit screen shows a sprite
// blitted in every mode over a checkerboard, the built-in character set, and a sprite that
// moves with per-pixel alpha to show the display refreshing. Escape ends it.
//
// The frame loop is double-buffered and paced like the showcase: lock, draw on the hidden
// page, unlock, sleep the rest of 25 ms.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <gridfont/runtime.h>
#include "programs/options/command_line.h"
#include "programs/options/guarded_main.h"

using namespace gridfont;

namespace {

constexpr std::int32_t ScreenW = 1024, ScreenH = 768, Sprite = 96;

void setPixel(const ImageLayout& l, std::int32_t x, std::int32_t y, std::uint32_t v) {
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + x * 4, &v, 4);
}

// A deep blue-to-violet gradient with a faint grid.
ImageBuffer* makeBackground() {
    ImageBuffer* image = imageCreate(ScreenW, ScreenH, 0, 32);
    ImageLayout l;
    if (!describeImage(image, l)) return image;  // null: drawn as nothing
    for (std::int32_t y = 0; y < ScreenH; ++y)
        for (std::int32_t x = 0; x < ScreenW; ++x) {
            std::uint32_t r = 16 + 40 * y / ScreenH, g = 18 + 10 * x / ScreenW, b = 48 + 60 * y / ScreenH;
            if (x % 32 == 0 || y % 32 == 0) r += 10, g += 10, b += 14;
            setPixel(l, x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return image;
}

ImageBuffer* makeChecker(std::int32_t size) {
    ImageBuffer* image = imageCreate(size, size, 0, 32);
    ImageLayout l;
    if (!describeImage(image, l)) return image;  // null: drawn as nothing
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x)
            setPixel(l, x, y, ((x / 12 + y / 12) & 1) ? 0xFFE8E8E8u : 0xFF9A9AA6u);
    return image;
}

// A glossy orange ball: magenta mask around it, alpha falling off towards its rim, and a
// dark ring so the modes differ visibly.
ImageBuffer* makeBall() {
    ImageBuffer* image = imageCreate(Sprite, Sprite, 0, 32, ImageFillMask);
    ImageLayout l;
    if (!describeImage(image, l)) return image;  // null: drawn as nothing
    const double c = (Sprite - 1) / 2.0, radius = Sprite / 2.0 - 2;
    for (std::int32_t y = 0; y < Sprite; ++y)
        for (std::int32_t x = 0; x < Sprite; ++x) {
            const double d = std::hypot(x - c, y - c) / radius;
            if (d > 1.0) continue;
            const double light = std::max(0.0, 1.0 - std::hypot(x - c * 0.7, y - c * 0.6) / radius);
            auto channel = [&](double base) {
                return static_cast<std::uint32_t>(std::min(255.0, base + 200 * light * light));
            };
            std::uint32_t r = channel(230), g = channel(110), b = channel(20);
            if (d > 0.86 && d < 0.93) r = 90, g = 30, b = 10;
            const auto a = static_cast<std::uint32_t>(255 * std::min(1.0, (1.0 - d) * 4));
            setPixel(l, x, y, a << 24 | r << 16 | g << 8 | b);
        }
    return image;
}

void label(std::int32_t x, std::int32_t y, const std::string& text, std::uint32_t colour = 0xFFFFFF) {
    drawBuiltinText(nullptr, x + 1, y + 1, text, 0x101018);
    drawBuiltinText(nullptr, x, y, text, colour);
}

struct Panel {
    const char* name;
    BlitMode mode;
    std::int32_t alpha;
};

constexpr Panel Panels[] = {
    {"PSet", BlitMode::PSet, 0},        {"Trans", BlitMode::Trans, 0},
    {"Alpha", BlitMode::Alpha, 0},      {"Blend 64", BlitMode::Blend, 64},
    {"Blend 128", BlitMode::Blend, 128}, {"Blend 192", BlitMode::Blend, 192},
    {"Xor", BlitMode::Xor, 0},
};

void drawFrame(ImageBuffer* background, ImageBuffer* checker, ImageBuffer* ball, std::int32_t frame) {
    putImage(nullptr, 0, 0, background, BlitMode::PSet);
    label(32, 24, "gridfont runtime", 0xFFD060);
    label(32, 44, "every blit mode at 32 bits, the built-in 8x16 characters, a moving alpha sprite",
          0xC8C8E0);

    for (std::int32_t i = 0; i < 7; ++i) {
        const std::int32_t x = 32 + i * 140, y = 84;
        putImage(nullptr, x, y, checker, BlitMode::PSet);
        putImage(nullptr, x + 12, y + 12, ball, Panels[i].mode, Panels[i].alpha);
        label(x + (120 - 8 * static_cast<std::int32_t>(std::strlen(Panels[i].name))) / 2, y + 128,
              Panels[i].name);
    }

    // The character set: 16 rows of 16, with the row's first code in hex.
    const std::int32_t gridX = 96, gridY = 268;
    label(gridX - 64, gridY - 24, "built-in characters 0x00-0xFF", 0xFFD060);
    for (std::int32_t row = 0; row < 16; ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", row * 16);
        label(gridX - 40, gridY + row * 20, hex, 0x9090B0);
        for (std::int32_t col = 0; col < 16; ++col) {
            const char c = static_cast<char>(row * 16 + col);
            drawBuiltinText(nullptr, gridX + col * 16, gridY + row * 20, std::string(1, c), 0xFFFFFF);
        }
    }
    const std::int32_t textX = 420;
    label(textX, gridY, "The quick brown fox jumps over the lazy dog.");
    label(textX, gridY + 20, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!");
    label(textX, gridY + 40, "0123456789 +-*/=<> ()[]{} @#$%&? ,.;:'\"`~^|\\_");
    label(textX, gridY + 60, "Hello, World!", 0x80FF80);
    label(textX, gridY + 100, "Press Escape to end.", 0xFFD060);

    // The moving sprite sweeps along a figure of eight in the lower right.
    const double t = frame * 0.03;
    const auto sx = static_cast<std::int32_t>(700 + 200 * std::sin(t));
    const auto sy = static_cast<std::int32_t>(560 + 80 * std::sin(2 * t));
    putImage(nullptr, sx - Sprite / 2, sy - Sprite / 2, ball, BlitMode::Alpha);
}

}  // namespace

static int runProgram(int argc, char** argv) {
    programs::handleCommandLine(
        argc, argv, "runtime_demo",
        "The graphics runtime on its own: a 1024x768 32-bit screen with a sprite blitted in\n"
        "every mode, the built-in character set and a moving alpha sprite, until Escape is\n"
        "pressed. Reads no files: every picture is drawn by the program.\n");
    if (!setScreenMode(ScreenMode1024x768, 32, 2)) {
        std::fputs("runtime_demo: cannot open a 1024x768 screen at 32 bits per pixel\n", stderr);
        return 1;
    }
    ImageBuffer* background = makeBackground();
    ImageBuffer* checker = makeChecker(120);
    ImageBuffer* ball = makeBall();
    std::int32_t page = 0;
    for (std::int32_t frame = 0;; ++frame) {
        const double start = timerSeconds();
        screenLock();
        setPages(page, page ^ 1);
        drawFrame(background, checker, ball, frame);
        page ^= 1;
        screenUnlock();
        const auto wait = static_cast<std::int32_t>(std::lround((start + 0.025 - timerSeconds()) * 1000));
        sleepMs(wait > 1 ? wait : 1);
        if (keyDown(Scan::Escape)) break;
    }
    // The last frame drawn is on the page that would be shown next: show it.
    setPages(page ^ 1, page ^ 1);
    imageDestroy(ball);
    imageDestroy(checker);
    imageDestroy(background);
    endProgram(0);
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("runtime_demo", [&] { return runProgram(argc, argv); });
}
