/// \file
/// \brief Keyboard state, the clock and sleeping.
///
/// The backend feeds key events in (from the window, or from the GRIDFONT_KEYS script when
/// headless); the program polls them with keyDown and waits with sleepMs. Keys are named
/// by their PC scan codes (set 1), listed in gridfont::Scan. Headless, time is virtual: it
/// moves only when the program sleeps, and by 1 ms at every key poll, so a run is the same
/// every time.
#pragma once

#include <cstdint>

namespace gridfont {

/// PC scan codes (set 1) of the keys programs test with keyDown.
namespace Scan {
constexpr std::int32_t Escape = 1;       ///< Escape.
constexpr std::int32_t Backspace = 14;   ///< Backspace.
constexpr std::int32_t Tab = 15;         ///< Tab.
constexpr std::int32_t Enter = 28;       ///< Enter (main keyboard).
constexpr std::int32_t LeftCtrl = 29;    ///< Left Ctrl.
constexpr std::int32_t LeftShift = 42;   ///< Left Shift.
constexpr std::int32_t RightShift = 54;  ///< Right Shift.
constexpr std::int32_t LeftAlt = 56;     ///< Left Alt.
constexpr std::int32_t Space = 57;       ///< Space bar.
constexpr std::int32_t CapsLock = 58;    ///< Caps Lock.
constexpr std::int32_t F1 = 59;          ///< F1; F1-F10 are 59-68.
constexpr std::int32_t NumLock = 69;     ///< Num Lock.
constexpr std::int32_t ScrollLock = 70;  ///< Scroll Lock.
constexpr std::int32_t Home = 71;        ///< Home.
constexpr std::int32_t Up = 72;          ///< Cursor up.
constexpr std::int32_t PageUp = 73;      ///< Page Up.
constexpr std::int32_t Left = 75;        ///< Cursor left.
constexpr std::int32_t Right = 77;       ///< Cursor right.
constexpr std::int32_t End = 79;         ///< End.
constexpr std::int32_t Down = 80;        ///< Cursor down.
constexpr std::int32_t PageDown = 81;    ///< Page Down.
constexpr std::int32_t Insert = 82;      ///< Insert.
constexpr std::int32_t Delete = 83;      ///< Delete.
constexpr std::int32_t F11 = 87;         ///< F11.
constexpr std::int32_t F12 = 88;         ///< F12.
constexpr std::int32_t Count = 128;      ///< Scan codes run from 1 to Count - 1.
}  // namespace Scan

/// True while the key with this scan code is held; false for codes outside 1-127. Each
/// call also lets the display refresh (and, headless, moves virtual time by 1 ms).
bool keyDown(std::int32_t scanCode);

/// Seconds on a steady clock, from an arbitrary start (virtual seconds headless).
double timerSeconds();

/// Sleeps, or waits for a key.
/// \param milliseconds below 100: sleep that many milliseconds. 100 or more: sleep that
///        long or until a key is pressed (or the window's close button clicked) during the
///        sleep. -1: wait until a key press since the last wait for a key, at once if
///        there was one. Any other negative value returns at once.
///
/// Headless, a wait for a key that the key script never presses ends the run with exit
/// code 3 and a message, and so does a run still sleeping or polling past its limit
/// (GRIDFONT_TIMEOUT, by default 60 s of virtual time after the last scripted event).
void sleepMs(std::int32_t milliseconds);

}  // namespace gridfont
