// keyDown, timerSeconds, sleepMs, and the input events that the backends feed in.
#include <gridfont/input.h>

#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"

namespace gridfont {

namespace {
bool validScan(std::int32_t scan) { return scan > 0 && scan < Scan::Count; }
}  // namespace

bool keyDown(std::int32_t scanCode) {
    // Both backend calls come before held is read and run even for an invalid code, so a key event
    // they deliver already counts in this answer.
    backend().keyPolled(shownPage());
    backend().refresh(shownPage(), false);
    return validScan(scanCode) && state::input().held[static_cast<std::size_t>(scanCode)];
}

double timerSeconds() { return backend().seconds(); }

void sleepMs(std::int32_t milliseconds) {
    auto& in = state::input();
    if (milliseconds == -1) {
        // With presses and pressesAtLastWait both 5 this sleeps; had presses reached 6 since the
        // last wait, it would return without sleeping.
        if (in.presses == in.pressesAtLastWait) backend().sleep(shownPage(), -1, true, in.presses);
        in.pressesAtLastWait = in.presses;
    } else if (milliseconds >= 100) {
        backend().sleep(shownPage(), milliseconds, true, in.presses);
        // Uses up earlier presses too, so a later -1 wait needs a new one; sleeps below 100 ms
        // leave them pending.
        in.pressesAtLastWait = in.presses;
    } else if (milliseconds >= 0) {
        backend().sleep(shownPage(), milliseconds, false, in.presses);
    }
    backend().refresh(shownPage(), false);
}

void keyPressed(std::int32_t scanCode) {
    auto& in = state::input();
    if (validScan(scanCode)) in.held[static_cast<std::size_t>(scanCode)] = true;
    // Counted even when the scan code is out of range, so such a key still ends a wait.
    ++in.presses;
}

void keyReleased(std::int32_t scanCode) {
    if (validScan(scanCode)) state::input().held[static_cast<std::size_t>(scanCode)] = false;
}

void closeButtonClicked() { ++state::input().presses; }

std::uint64_t pressCount() { return state::input().presses; }

void releaseAllKeys() { state::input().held.fill(false); }

}  // namespace gridfont
