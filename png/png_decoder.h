// The PNG decoder's entry points.
#pragma once

#include <string>

#include "runtime/image.h"

namespace gridfont {

enum class PngOutputForm { CompactImage = 1, HeaderImage = 2, BottomUpRgba = 3 };

// The picture as one heap block in the given layout (released with imageDestroy), or
// null when the file cannot be read or decoded.
ImageBuffer* loadPng(const std::string& fileName, PngOutputForm form);

}  // namespace gridfont
