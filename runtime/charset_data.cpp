// The built-in 8x16 character shapes (placeholder until the set is drawn).
#include "runtime/charset.h"

namespace gridfont {
const std::array<GlyphRows, 256> builtinCharset = {};
}
