// Until the decoder is written, no PNG file decodes.
#include "png/png_decoder.h"

namespace gridfont {
ImageBuffer* loadPng(const std::string&, PngOutputForm) { return nullptr; }
}  // namespace gridfont
