// Writing a picture as the BMP the runtime reads: a 40-byte info header, no compression,
// bottom-up rows padded to four bytes; 24 bits (B, G, R) or 32 bits (B, G, R, alpha).
// Rows are asked for one at a time and written as they come, so the file is never held
// whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace gridfont::fontbake {

// Fills row y (width pixels, 0xAARRGGBB; alpha unused at 24 bits), y counted from the top.
using BmpRowSource = std::function<void(std::int32_t y, std::uint32_t* row)>;

// The file's size for a picture of width x height: headers and padded rows.
std::uint64_t bmpFileBytes(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);

// Writes the rows (asked for bottom row first, as the file stores them). True when written.
bool writeBmpRows(const std::string& fileName, std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                  const BmpRowSource& rowOf);

}  // namespace gridfont::fontbake
