// The sizes of the scanline data and its inflation. The header fixes how many bytes each
// pass's rows take (scanlineBytes) and how many the whole inflated stream must hold
// (expectedDataSize); inflateImageData replaces the gathered IDAT bytes with exactly that
// many inflated bytes, in one call: zlib's uncompress for the reference walk, libdeflate
// (held to zlib's outcome) for the others unless the build is on zlib alone.
#pragma once

#include <array>
#include <cstdint>

#include <gridfont/png.h>
#include "png/detail/decoder_record.h"

namespace gridfont::png {

// The PNG standard's Adam7 passes, indexed by pass - 1.
constexpr std::array<std::int32_t, 7> Adam7FirstRow{0, 0, 4, 0, 2, 0, 1};
constexpr std::array<std::int32_t, 7> Adam7FirstColumn{0, 4, 0, 2, 0, 1, 0};
constexpr std::array<std::int32_t, 7> Adam7RowStep{8, 8, 8, 4, 4, 2, 2};
constexpr std::array<std::int32_t, 7> Adam7ColumnStep{8, 8, 4, 4, 2, 2, 1};

// Where one pass's pixels lie in the image. Without interlace pass 1 is the whole image.
struct PassGeometry {
    std::int32_t firstRow;
    std::int32_t firstColumn;
    std::int32_t rowStep;
    std::int32_t columnStep;
    std::int32_t rows;     // 0 when the pass has no rows or no columns in this image
    std::int32_t columns;  // 0 when the pass has no columns in this image
};

std::int32_t passCount(const PngDecoder& decoder);
PassGeometry passGeometry(const PngDecoder& decoder, std::int32_t pass);

// Bytes of one row of the pass, filter byte included; 0 for an Adam7 pass without
// columns; -1 when the size does not fit an int32.
std::int32_t scanlineBytes(const PngDecoder& decoder, std::int32_t pass);
// Bytes of the whole inflated stream; -1 when the size does not fit an int32.
std::int32_t expectedDataSize(const PngDecoder& decoder);
// Whole bytes per pixel, at least 1.
std::int32_t computeBytesPerPixel(const PngDecoder& decoder);

// Replaces imageData with the inflated scanlines; false unless the stream inflates,
// without error, to exactly expectedDataSize bytes.
bool inflateImageData(PngDecoder& decoder, PngWalk walk);

}  // namespace gridfont::png
