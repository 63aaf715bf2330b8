// Writes RGB and RGBA pictures as PNG files (8 bits per channel, no interlace), for
// Writes RGB and RGBA pictures as PNG files (8 bits per channel, no interlace), for
// screenshots and tools, from a whole picture or row by row, and turns an image layout
// into the RGB it shows (through a palette at 8 bits, the 5:6:5 fields at 16). The writer
// and layoutAsRgb need no screen (png_writer.cpp); pageAsRgb reads a page of the open
// screen (page_png.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/image.h>

namespace gridfont {

// The largest IDAT chunk written: the image data goes out in chunks of this many bytes
// (the last one shorter), far below any chunk limit a reader sets.
constexpr std::size_t PngIdatBytes = 64 * 1024;

// Fills row y (width pixels, 0xAARRGGBB; alpha ignored without an alpha channel).
using PngRowSource = std::function<void(std::int32_t y, std::uint32_t* row)>;

// Writes rows asked for one at a time, top to bottom, as RGBA (alpha) or RGB: the picture
// never needs to be held whole by the writer. True when the file was written.
bool writePngRows(const std::string& fileName, std::int32_t width, std::int32_t height, bool alpha,
                  const PngRowSource& rowOf);

// rgb: width x height pixels as 0xRRGGBB. True when the file was written.
bool writePngRgb(const std::string& fileName, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint32_t>& rgb);

// argb: width x height pixels as 0xAARRGGBB, written as straight (not premultiplied)
// RGBA. True when the file was written.
bool writePngRgba(const std::string& fileName, std::int32_t width, std::int32_t height,
                  const std::vector<std::uint32_t>& argb);

// The layout's pixels as 0xRRGGBB values, row by row; empty when it has no pixels.
std::vector<std::uint32_t> layoutAsRgb(const ImageLayout& layout, const Palette& palette);

// A page of the open screen as 0xRRGGBB values (its palette at 8 bits); empty when no
// screen is open or the page does not exist.
std::vector<std::uint32_t> pageAsRgb(std::int32_t page);

}  // namespace gridfont
