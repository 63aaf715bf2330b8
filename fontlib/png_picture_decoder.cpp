// The library with PNG support: PNG pictures come from the decoder.
#include <gridfont/png.h>
#include "fontlib/detail/png_picture.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return true; }
ImageBuffer* decodePngPicture(std::span<const std::uint8_t> bytes, PngOutputForm form, PngDecodeDetail& detail) {
    return decodePng(bytes, form, PngWalk::Fast, detail);
}
}  // namespace gridfont::detail
