// The screen's pages as RGB, for screenshots and tests: a page's layout and the screen's
// palette through the pixel layer's layoutAsRgb.
#include <gridfont/screen.h>
#include "runtime/detail/png_writer.h"

namespace gridfont {

std::vector<std::uint32_t> pageAsRgb(std::int32_t page) { return layoutAsRgb(pageLayout(page), screenPalette()); }

}  // namespace gridfont
