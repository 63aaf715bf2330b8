// Choosing the backend: GRIDFONT_VIDEO=window|headless, else a window when a display can
// be opened and headless otherwise (with one notice on stderr).
//
// "A display can be opened" is decided without guessing: with neither DISPLAY nor
// WAYLAND_DISPLAY set (and no SDL_VIDEODRIVER naming a driver) SDL is not started at all,
// since it would only find its offscreen or dummy driver and run the program invisibly;
// otherwise the window backend must start SDL on a real display and open a probe window.
#include "runtime/detail/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gridfont {

namespace {

std::unique_ptr<Backend>& slot() {
    static std::unique_ptr<Backend> instance;
    return instance;
}

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool displayNamed() {
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY") ||
           environmentSet("SDL_VIDEODRIVER");
}

std::unique_ptr<Backend> chooseBackend() {
    const char* choice = std::getenv("GRIDFONT_VIDEO");
    if (choice != nullptr && std::strcmp(choice, "headless") == 0) return makeHeadlessBackend();
    std::string why;
    if (choice != nullptr && std::strcmp(choice, "window") == 0) {
        std::unique_ptr<Backend> window;
        if (!displayNamed())
            why = "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        else
            window = makeWindowBackend(why);
        if (!window) {
            std::fprintf(stderr, "gridfont: GRIDFONT_VIDEO=window, but no window can be opened: %s\n",
                         why.c_str());
            std::exit(2);
        }
        return window;
    }
    if (choice != nullptr && *choice != '\0') {
        std::fprintf(stderr, "gridfont: GRIDFONT_VIDEO must be window or headless, not '%s'\n",
                     choice);
        std::exit(2);
    }
    if (!displayNamed()) {
        why = "DISPLAY and WAYLAND_DISPLAY are unset";
    } else if (auto window = makeWindowBackend(why)) {
        return window;
    }
    std::fprintf(stderr,
                 "gridfont: no display can be opened (%s); running headless "
                 "(GRIDFONT_VIDEO=headless hides this notice)\n",
                 why.c_str());
    return makeHeadlessBackend();
}

}  // namespace

Backend& backend() {
    auto& instance = slot();
    if (!instance) instance = chooseBackend();
    return *instance;
}

void installBackend(std::unique_ptr<Backend> replacement) { slot() = std::move(replacement); }

}  // namespace gridfont
