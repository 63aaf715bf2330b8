// The library with PNG support: pictures come from the PNG decoder, compact header.
#include <gridfont/png.h>
#include "fontlib/detail/png_picture.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return true; }
ImageBuffer* loadPngPicture(const std::string& fileName) {
    return loadPng(fileName, PngOutputForm::CompactImage);
}
}  // namespace gridfont::detail
