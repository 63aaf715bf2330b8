// The PNG decoder's entry points. A decode reads the whole input, checks every chunk's CRC,
// inflates the image data in one zlib call, and converts every pixel into a 32-bit colour
// (alpha, red, green, blue from the top bit down) stored in the requested output form.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/image.h>

namespace gridfont {

enum class PngOutputForm : std::int32_t { CompactImage = 1, HeaderImage = 2, BottomUpRgba = 3 };

// How the scanlines are unfiltered and converted; all give the same bytes. Fast works a
// row at a time with loops per filter type and per colour type and depth, some chosen at
// run time for the processor; Portable is Fast without those (the build's baseline
// instructions only); Reference follows the byte rules one byte and one pixel at a time.
// The other two exist for tests to hold Fast to.
enum class PngWalk { Fast, Portable, Reference };

// The picture as one heap block in the given layout (released with imageDestroy), or
// null when the file cannot be read or decoded, is not a regular file (a FIFO, a device, a
// directory: refused at once), or passes a limit of gridfont/limits.h. BottomUpRgba is a plain pixel block
// without header, bottom row first, bytes red, green, blue, alpha.
ImageBuffer* loadPng(const std::string& fileName, PngOutputForm form);

// The whole file as one heap block (released with std::free), or null when it cannot be
// read whole. size is the file's length (also when the read then fails), 0 when the path
// is null, the file does not open, is not a regular file, is empty, or its length does not
// fit an int32 or passes ResourceLimits::pngFileBytes (nothing is allocated then).
std::uint8_t* readWholeFile(const char* path, std::int32_t& size);

// The same from PNG bytes in memory, which are only read and stay the caller's. The
// header's sizes (width, height, pixels, inflated data, the output block) are held to the
// limits of gridfont/limits.h before any image data is gathered, inflated or allocated;
// past one the result is null. A decode holds at most the input, the block the image data
// is inflated into (1.2 times its size, plus 12 bytes) and the output at once.
ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form);
ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form,
                       PngWalk walk);

}  // namespace gridfont
