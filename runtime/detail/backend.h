// The one interface behind which the window (SDL2) and headless backends sit.
//
// The runtime calls the backend at its refresh points (key polls, sleeps, page flips,
// unlocks) and tells it in each call what it shows (ShownPage: the visible page, its
// palette, whether a lock holds the display off); a backend reads none of the runtime's
// state. It feeds key presses, releases and close-button clicks back through the input
// event functions below. Which backend runs is chosen once, at first use, by
// GRIDFONT_VIDEO=window|headless (default: a window when a display can be opened).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gridfont/colour.h>
#include <gridfont/image.h>

namespace gridfont {

// What the display shows now, as the runtime hands it to the backend.
struct ShownPage {
    ImageLayout page{};                // the visible page; pixels null while no screen is open
    const Palette* palette = nullptr;  // its colours at 8 bits (never null with a page)
    bool locked = false;               // a screen lock is held: nothing new may be shown
};

// The runtime's side (screen.cpp): what is shown now.
ShownPage shownPage();

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // The desktop's size, asked for before a screen is open.
    virtual void desktopSize(std::int32_t& width, std::int32_t& height) = 0;
    // A screen mode was set: show a display of this size.
    virtual void screenOpened(std::int32_t width, std::int32_t height) = 0;
    // A refresh point. The backend handles pending events and, unless shown.locked, brings
    // the display up to date with shown.page if it is due; `force` shows it now.
    virtual void refresh(const ShownPage& shown, bool force) = 0;
    // Called by every keyDown before the state is read.
    virtual void keyPolled(const ShownPage& shown) = 0;
    virtual double seconds() = 0;
    // Sleeps up to `ms`, showing `shown` as refresh does; when `endOnPress`, returns once
    // the press count passes `pressesBefore`. ms < 0 with endOnPress: no time limit.
    virtual void sleep(const ShownPage& shown, std::int64_t ms, bool endOnPress, std::uint64_t pressesBefore) = 0;
    // endProgram: last screenshots of `shown`, close the display.
    virtual void programEnding(const ShownPage& shown, std::int32_t exitCode) = 0;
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
