// The library with PNG support: pictures come from the PNG decoder, compact header.
#include "fontlib/png_picture.h"
#include "png/png_decoder.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return true; }
ImageBuffer* loadPngPicture(const std::string& fileName) {
    return loadPng(fileName, PngOutputForm::CompactImage);
}
}  // namespace gridfont::detail
