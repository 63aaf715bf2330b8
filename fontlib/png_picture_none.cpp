// The library without PNG support: a PNG description ends with PngUnsupported.
#include "fontlib/detail/png_picture.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return false; }
ImageBuffer* loadPngPicture(const std::string&) { return nullptr; }
}  // namespace gridfont::detail
