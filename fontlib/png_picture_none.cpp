// The library without PNG support: a PNG picture is never decoded (PngUnsupported).
#include "fontlib/detail/png_picture.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return false; }
ImageBuffer* decodePngPicture(std::span<const std::uint8_t>, PngOutputForm) { return nullptr; }
}  // namespace gridfont::detail
