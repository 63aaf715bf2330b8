// The window backend on SDL2 (placeholder: reports that no window can be opened).
#include "runtime/backend.h"

namespace gridfont {
std::unique_ptr<Backend> makeWindowBackend() { return nullptr; }
}
