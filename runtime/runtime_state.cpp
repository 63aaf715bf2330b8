// The runtime's process-wide state. Nothing else in runtime/ holds a global.
#include "runtime/detail/runtime_state.h"

namespace gridfont::state {

namespace {
Screen theScreen;
Input theInput;
}  // namespace

Screen& screen() { return theScreen; }
Input& input() { return theInput; }

void resetRuntime() {
    theScreen = Screen{};
    theInput = Input{};
}

}  // namespace gridfont::state
