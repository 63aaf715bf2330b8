// SDL's key positions (USB usage codes) as the PC's set-1 scan codes that keyDown reads.
// The window backend passes every key event through here before it reaches the key state.
#pragma once

#include <cstdint>

namespace gridfont {

// The set-1 code of an SDL_Scancode; 0 for a key the PC set has no code below 128 for.
// The extended keys (right Ctrl and Alt, the cursor block, keypad Enter and /) share the
// codes of their plain twins, as a PC reports them once the E0 prefix is dropped.
std::int32_t pcScanCodeForSdl(std::int32_t sdlScancode);

}  // namespace gridfont
