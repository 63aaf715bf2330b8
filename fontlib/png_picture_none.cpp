// The library without PNG support: a PNG picture is never decoded (PngUnsupported).
#include "fontlib/detail/png_picture.h"

namespace gridfont::detail {
bool pngPicturesSupported() { return false; }
ImageBuffer* decodePngPicture(std::span<const std::uint8_t>, PngOutputForm, PngDecodeDetail& detail) {
    detail = PngDecodeDetail{};
    detail.refusal = PngRefusal::Undecodable;
    return nullptr;
}
}  // namespace gridfont::detail
