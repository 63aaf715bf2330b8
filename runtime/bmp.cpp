// BMP reader (placeholder: refuses every file).
#include "runtime/bmp.h"

namespace gridfont {
bool loadBmp(const char*) { return false; }
bool loadBmpFromMemory(const std::uint8_t*, std::size_t) { return false; }
}
