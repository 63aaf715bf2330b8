// Writes RGB and RGBA pictures as PNG files (8 bits per channel, no interlace), for
// screenshots and tools. The visible page is turned into RGB through the palette or the
// 5:6:5 fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridfont {

// rgb: width x height pixels as 0xRRGGBB. True when the file was written.
bool writePngRgb(const std::string& fileName, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint32_t>& rgb);

// argb: width x height pixels as 0xAARRGGBB, written as straight (not premultiplied)
// RGBA. True when the file was written.
bool writePngRgba(const std::string& fileName, std::int32_t width, std::int32_t height,
                  const std::vector<std::uint32_t>& argb);

// The page as 0xRRGGBB values; empty when no screen is open or the page does not exist.
std::vector<std::uint32_t> pageAsRgb(std::int32_t page);

// Writes the visible page. True when the file was written.
bool writeVisiblePagePng(const std::string& fileName);

}  // namespace gridfont
