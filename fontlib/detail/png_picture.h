// How the library brings in a PNG picture. The two variants of the library each link one
// implementation: png_picture_none.cpp (no PNG support) or png_picture_decoder.cpp.
#pragma once

#include <string>

#include <gridfont/image.h>

namespace gridfont::detail {

bool pngPicturesSupported();
// The decoded picture (compact header), or null when it cannot be read.
ImageBuffer* loadPngPicture(const std::string& fileName);

}  // namespace gridfont::detail
