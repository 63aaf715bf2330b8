// Keyboard state, the clock and sleeping. The backend feeds key events in; the program
// polls them with keyDown. Scan codes are the PC's set 1.
#pragma once

#include <cstdint>

namespace gridfont {

namespace Scan {
constexpr std::int32_t Escape = 1;
constexpr std::int32_t Backspace = 14;
constexpr std::int32_t Tab = 15;
constexpr std::int32_t Enter = 28;
constexpr std::int32_t LeftCtrl = 29;
constexpr std::int32_t LeftShift = 42;
constexpr std::int32_t RightShift = 54;
constexpr std::int32_t LeftAlt = 56;
constexpr std::int32_t Space = 57;
constexpr std::int32_t CapsLock = 58;
constexpr std::int32_t F1 = 59;   // F1-F10 are 59-68
constexpr std::int32_t NumLock = 69;
constexpr std::int32_t ScrollLock = 70;
constexpr std::int32_t Home = 71;
constexpr std::int32_t Up = 72;
constexpr std::int32_t PageUp = 73;
constexpr std::int32_t Left = 75;
constexpr std::int32_t Right = 77;
constexpr std::int32_t End = 79;
constexpr std::int32_t Down = 80;
constexpr std::int32_t PageDown = 81;
constexpr std::int32_t Insert = 82;
constexpr std::int32_t Delete = 83;
constexpr std::int32_t F11 = 87;
constexpr std::int32_t F12 = 88;
constexpr std::int32_t Count = 128;
}  // namespace Scan

// True while the key with this scan code is held.
bool keyDown(std::int32_t scanCode);

// Seconds on a steady clock (virtual seconds headless).
double timerSeconds();

// n < 100: sleep n ms. n >= 100: sleep n ms or until a key is pressed (or the window's
// close button clicked) during the sleep. n = -1: until a key press since the last wait
// for a key, at once if there was one. Other negative n return at once.
void sleepMs(std::int32_t milliseconds);

}  // namespace gridfont
