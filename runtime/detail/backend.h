// The one interface behind which the window (SDL2) and headless backends sit.
//
// The runtime calls the backend at its refresh points (key polls, sleeps, page flips,
// unlocks); the backend feeds key presses, releases and close-button clicks back through
// the input_events functions below. Which backend runs is chosen once, at first use, by
// GRIDFONT_VIDEO=window|headless (default: a window when a display can be opened).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace gridfont {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // The desktop's size, asked for before a screen is open.
    virtual void desktopSize(std::int32_t& width, std::int32_t& height) = 0;
    // A screen mode was set: show a display of this size.
    virtual void screenOpened(std::int32_t width, std::int32_t height) = 0;
    // A refresh point. The backend handles pending events and, when `mayShow` (no screen
    // lock held), brings the display up to date if it is due; `force` shows it now.
    virtual void refresh(bool mayShow, bool force) = 0;
    // Called by every keyDown before the state is read.
    virtual void keyPolled() = 0;
    virtual double seconds() = 0;
    // Sleeps up to `ms`; when `endOnPress`, returns once the press count passes
    // `pressesBefore`. ms < 0 with endOnPress: no time limit.
    virtual void sleep(std::int64_t ms, bool endOnPress, std::uint64_t pressesBefore) = 0;
    // endProgram: last screenshots, close the display.
    virtual void programEnding(std::int32_t exitCode) = 0;
};

// The process-wide backend, made at first use.
Backend& backend();
// Replaces the backend (tests). Takes ownership.
void installBackend(std::unique_ptr<Backend> replacement);

std::unique_ptr<Backend> makeHeadlessBackend();
// Null when no display can be opened, with `why` set to a short reason. SDL's offscreen
// and dummy drivers count as no display unless SDL_VIDEODRIVER asks for them.
std::unique_ptr<Backend> makeWindowBackend(std::string& why);

// Input events, from the backends into the runtime's key state.
void keyPressed(std::int32_t scanCode);
void keyReleased(std::int32_t scanCode);
void closeButtonClicked();
std::uint64_t pressCount();  // presses and close clicks so far
void releaseAllKeys();

}  // namespace gridfont
