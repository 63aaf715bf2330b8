// Choosing the backend: GRIDFONT_VIDEO=window|headless, else a window when a display can
// be opened and headless otherwise (with one notice).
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

std::unique_ptr<Backend> chooseBackend() {
    const char* choice = std::getenv("GRIDFONT_VIDEO");
    if (choice != nullptr && std::strcmp(choice, "headless") == 0) return makeHeadlessBackend();
    if (choice != nullptr && std::strcmp(choice, "window") == 0) {
        auto window = makeWindowBackend();
        if (!window) {
            std::fprintf(stderr, "gridfont: GRIDFONT_VIDEO=window, but no window can be opened\n");
            std::exit(2);
        }
        return window;
    }
    if (choice != nullptr && *choice != '\0') {
        std::fprintf(stderr, "gridfont: GRIDFONT_VIDEO must be window or headless, not '%s'\n",
                     choice);
        std::exit(2);
    }
    if (auto window = makeWindowBackend()) return window;
    std::fprintf(stderr, "gridfont: no display can be opened; running headless\n");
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
