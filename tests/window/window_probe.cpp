// window_probe DEPTH: the program that window_test.sh drives in a real window.
//
// It draws three squares on an 800x600 screen of the given depth (8, 16 or 32) and then
// walks through fixed stages, printing one line as each begins or ends so the script can
// follow along on stdout:
//   "waiting"       sleepMs(-1) three times; "wait ended" as a key or close click ends each
//   "locked"        a white square drawn under a screen lock; spins on keyDown(Space)
//   "keys"          unlocked, a yellow square drawn; spins without sleeping, printing
//                   "down N" / "up N" as keys change, until Escape is released
// then endProgram(0). The colours the script expects at each depth follow from the
// values below: the palette entries at 8 bits, the 5:6:5 fields at 16, the RGB at 32.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gridfont/runtime.h>

using namespace gridfont;

namespace {

struct Colours {
    std::uint32_t first, second, third, white, yellow;
};

// At 32 bits the alpha bytes differ on purpose: the display must ignore them.
constexpr Colours Colours32{0x80FF0000, 0x0000FF00, 0xFF123456, 0x00FFFFFF, 0x00FFFF00};
// 0x808080 and 0x123456 lose low bits in 5:6:5, so the display's expansion shows.
constexpr Colours Colours16{0xFF0000, 0x808080, 0x123456, 0xFFFFFF, 0xFFFF00};
// Palette indices: 40-42 get colours of our own, 15 and 14 keep the default palette's.
constexpr Colours Colours8{40, 41, 42, 15, 14};

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void square(std::int32_t x, std::int32_t y, std::uint32_t colour, std::int32_t depth) {
    ImageBuffer* image = imageCreate(100, 100, colour, depth);
    putImage(nullptr, x, y, image, BlitMode::PSet);
    imageDestroy(image);
}

void reportKeysUntilEscapeReleased() {
    std::array<bool, Scan::Count> held{};
    for (;;) {
        for (std::int32_t scan = 1; scan < Scan::Count; ++scan) {
            const bool down = keyDown(scan);
            if (down == held[static_cast<std::size_t>(scan)]) continue;
            held[static_cast<std::size_t>(scan)] = down;
            std::printf("%s %d\n", down ? "down" : "up", scan);
            std::fflush(stdout);
            if (scan == Scan::Escape && !down) return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t depth = argc == 2 ? std::atoi(argv[1]) : 0;
    const Colours* colours = depth == 32 ? &Colours32
                             : depth == 16 ? &Colours16
                             : depth == 8 ? &Colours8
                                          : nullptr;
    if (colours == nullptr || !setScreenMode(ScreenMode800x600, depth, 1)) {
        std::fprintf(stderr, "usage: window_probe 8|16|32\n");
        return 2;
    }
    if (depth == 8) {
        setPaletteEntry(40, 0xC83214);
        setPaletteEntry(41, 0x14C832);
        setPaletteEntry(42, 0x3214C8);
    }
    square(50, 50, colours->first, depth);
    square(200, 50, colours->second, depth);
    square(350, 50, colours->third, depth);

    say("waiting");
    for (int wait = 0; wait < 3; ++wait) {
        sleepMs(-1);
        say("wait ended");
    }

    screenLock();
    square(500, 50, colours->white, depth);
    say("locked");
    while (!keyDown(Scan::Space)) {
    }
    screenUnlock();

    // No refresh is asked for: the key polls alone must bring this square to the display.
    square(650, 50, colours->yellow, depth);
    say("keys");
    reportKeysUntilEscapeReleased();
    endProgram(0);
}
