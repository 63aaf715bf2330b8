// The SDL_Scancode -> set-1 table, built at compile time from a list of pairs.
#ifdef GRIDFONT_HAVE_SDL2

#include "runtime/detail/sdl_scancodes.h"

#include <SDL_scancode.h>

#include <array>
#include <utility>

#include <gridfont/input.h>

namespace gridfont {

namespace {

using Pair = std::pair<SDL_Scancode, std::uint8_t>;

constexpr std::array KeyPairs = {
    // Main block, row by row.
    Pair{SDL_SCANCODE_ESCAPE, 1},
    Pair{SDL_SCANCODE_1, 2}, Pair{SDL_SCANCODE_2, 3}, Pair{SDL_SCANCODE_3, 4},
    Pair{SDL_SCANCODE_4, 5}, Pair{SDL_SCANCODE_5, 6}, Pair{SDL_SCANCODE_6, 7},
    Pair{SDL_SCANCODE_7, 8}, Pair{SDL_SCANCODE_8, 9}, Pair{SDL_SCANCODE_9, 10},
    Pair{SDL_SCANCODE_0, 11}, Pair{SDL_SCANCODE_MINUS, 12}, Pair{SDL_SCANCODE_EQUALS, 13},
    Pair{SDL_SCANCODE_BACKSPACE, 14},
    Pair{SDL_SCANCODE_TAB, 15},
    Pair{SDL_SCANCODE_Q, 16}, Pair{SDL_SCANCODE_W, 17}, Pair{SDL_SCANCODE_E, 18},
    Pair{SDL_SCANCODE_R, 19}, Pair{SDL_SCANCODE_T, 20}, Pair{SDL_SCANCODE_Y, 21},
    Pair{SDL_SCANCODE_U, 22}, Pair{SDL_SCANCODE_I, 23}, Pair{SDL_SCANCODE_O, 24},
    Pair{SDL_SCANCODE_P, 25}, Pair{SDL_SCANCODE_LEFTBRACKET, 26},
    Pair{SDL_SCANCODE_RIGHTBRACKET, 27}, Pair{SDL_SCANCODE_RETURN, 28},
    Pair{SDL_SCANCODE_LCTRL, 29},
    Pair{SDL_SCANCODE_A, 30}, Pair{SDL_SCANCODE_S, 31}, Pair{SDL_SCANCODE_D, 32},
    Pair{SDL_SCANCODE_F, 33}, Pair{SDL_SCANCODE_G, 34}, Pair{SDL_SCANCODE_H, 35},
    Pair{SDL_SCANCODE_J, 36}, Pair{SDL_SCANCODE_K, 37}, Pair{SDL_SCANCODE_L, 38},
    Pair{SDL_SCANCODE_SEMICOLON, 39}, Pair{SDL_SCANCODE_APOSTROPHE, 40},
    Pair{SDL_SCANCODE_GRAVE, 41},
    Pair{SDL_SCANCODE_LSHIFT, 42}, Pair{SDL_SCANCODE_BACKSLASH, 43},
    // ISO keyboards report the key left of Enter as NONUSHASH; it sits where 43 does.
    Pair{SDL_SCANCODE_NONUSHASH, 43},
    Pair{SDL_SCANCODE_Z, 44}, Pair{SDL_SCANCODE_X, 45}, Pair{SDL_SCANCODE_C, 46},
    Pair{SDL_SCANCODE_V, 47}, Pair{SDL_SCANCODE_B, 48}, Pair{SDL_SCANCODE_N, 49},
    Pair{SDL_SCANCODE_M, 50}, Pair{SDL_SCANCODE_COMMA, 51}, Pair{SDL_SCANCODE_PERIOD, 52},
    Pair{SDL_SCANCODE_SLASH, 53}, Pair{SDL_SCANCODE_RSHIFT, 54},
    Pair{SDL_SCANCODE_LALT, 56}, Pair{SDL_SCANCODE_SPACE, 57},
    Pair{SDL_SCANCODE_CAPSLOCK, 58},
    Pair{SDL_SCANCODE_NONUSBACKSLASH, 86},
    // Function keys: F1-F10 run on from 59, F11 and F12 came later and sit apart.
    Pair{SDL_SCANCODE_F1, 59}, Pair{SDL_SCANCODE_F2, 60}, Pair{SDL_SCANCODE_F3, 61},
    Pair{SDL_SCANCODE_F4, 62}, Pair{SDL_SCANCODE_F5, 63}, Pair{SDL_SCANCODE_F6, 64},
    Pair{SDL_SCANCODE_F7, 65}, Pair{SDL_SCANCODE_F8, 66}, Pair{SDL_SCANCODE_F9, 67},
    Pair{SDL_SCANCODE_F10, 68}, Pair{SDL_SCANCODE_F11, 87}, Pair{SDL_SCANCODE_F12, 88},
    Pair{SDL_SCANCODE_NUMLOCKCLEAR, 69}, Pair{SDL_SCANCODE_SCROLLLOCK, 70},
    // Keypad.
    Pair{SDL_SCANCODE_KP_MULTIPLY, 55}, Pair{SDL_SCANCODE_KP_7, 71},
    Pair{SDL_SCANCODE_KP_8, 72}, Pair{SDL_SCANCODE_KP_9, 73},
    Pair{SDL_SCANCODE_KP_MINUS, 74}, Pair{SDL_SCANCODE_KP_4, 75},
    Pair{SDL_SCANCODE_KP_5, 76}, Pair{SDL_SCANCODE_KP_6, 77},
    Pair{SDL_SCANCODE_KP_PLUS, 78}, Pair{SDL_SCANCODE_KP_1, 79},
    Pair{SDL_SCANCODE_KP_2, 80}, Pair{SDL_SCANCODE_KP_3, 81},
    Pair{SDL_SCANCODE_KP_0, 82}, Pair{SDL_SCANCODE_KP_PERIOD, 83},
    // Extended keys: the same codes as their plain twins.
    Pair{SDL_SCANCODE_KP_ENTER, 28}, Pair{SDL_SCANCODE_RCTRL, 29},
    Pair{SDL_SCANCODE_KP_DIVIDE, 53}, Pair{SDL_SCANCODE_RALT, 56},
    Pair{SDL_SCANCODE_HOME, 71}, Pair{SDL_SCANCODE_UP, 72}, Pair{SDL_SCANCODE_PAGEUP, 73},
    Pair{SDL_SCANCODE_LEFT, 75}, Pair{SDL_SCANCODE_RIGHT, 77}, Pair{SDL_SCANCODE_END, 79},
    Pair{SDL_SCANCODE_DOWN, 80}, Pair{SDL_SCANCODE_PAGEDOWN, 81},
    Pair{SDL_SCANCODE_INSERT, 82}, Pair{SDL_SCANCODE_DELETE, 83},
    Pair{SDL_SCANCODE_LGUI, 91}, Pair{SDL_SCANCODE_RGUI, 92},
    Pair{SDL_SCANCODE_APPLICATION, 93},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> makeTable() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const auto& [sdl, pc] : KeyPairs) {
        auto& slot = table[static_cast<std::size_t>(sdl)];
        // A key listed twice stops the build here rather than losing one of its codes.
        if (slot != 0) throw "SDL scancode listed twice";
        slot = pc;
    }
    return table;
}

constexpr auto Table = makeTable();

// The named codes in input.h are the ones programs test for; they must come out right.
static_assert(Table[SDL_SCANCODE_ESCAPE] == Scan::Escape && Table[SDL_SCANCODE_SPACE] == Scan::Space);
static_assert(Table[SDL_SCANCODE_F10] == Scan::F1 + 9 && Table[SDL_SCANCODE_F12] == Scan::F12);
static_assert(Table[SDL_SCANCODE_UP] == Scan::Up && Table[SDL_SCANCODE_DELETE] == Scan::Delete);

}  // namespace

std::int32_t pcScanCodeForSdl(std::int32_t sdlScancode) {
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return Table[static_cast<std::size_t>(sdlScancode)];
}

}  // namespace gridfont

#endif  // GRIDFONT_HAVE_SDL2
