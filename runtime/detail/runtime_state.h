// Every piece of the runtime's process-wide state, in one place: the screen and its pages,
// the view, the palette, the lock count, the key state and the wait bookkeeping.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/input.h>
#include <gridfont/screen.h>

namespace gridfont::state {

struct Screen {
    bool open = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::int32_t bytesPerPixel = 0;
    std::int32_t pitch = 0;
    std::vector<std::vector<std::uint8_t>> pages;
    std::int32_t workPage = 0;
    std::int32_t visiblePage = 0;
    ViewRect view;
    Palette palette{};
    std::int32_t lockCount = 0;
};

struct Input {
    std::array<bool, Scan::Count> held{};
    std::uint64_t presses = 0;          // key presses and close-button clicks so far
    std::uint64_t pressesAtLastWait = 0;
};

Screen& screen();
Input& input();

// Resets everything to the state before the program's first step (tests).
void resetRuntime();

}  // namespace gridfont::state
