// Writing a picture as the BMP the runtime reads: a 40-byte info header, no compression,
// bottom-up rows padded to four bytes; 24 bits (B, G, R) or 32 bits (B, G, R, alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridfont::fontbake {

// pixels: width x height as 0xAARRGGBB (alpha unused at 24 bits). True when written.
bool writeBmp(const std::string& fileName, std::int32_t width, std::int32_t height,
              const std::vector<std::uint32_t>& pixels, std::int32_t bitsPerPixel);

}  // namespace gridfont::fontbake
