// The BMP file header and info header, then the rows one at a time.
#include "tools/fontbake/bmp_file.h"

#include <fstream>
#include <vector>

namespace gridfont::fontbake {

namespace {

// Also the offset at which the pixel rows begin.
constexpr std::uint32_t HeadersBytes = 14 + 40;

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::uint64_t strideOf(std::int32_t width, std::int32_t bitsPerPixel) {
    // Rounds the row up to a multiple of four: 5 pixels at 24 bits are 15 bytes, stored as 16. The
    // sum is done in 64 bits so that a wide row cannot wrap before writeBmpRows has compared the
    // total with the 32-bit limit.
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel / 8) + 3) / 4 * 4;
}

}  // namespace

std::uint64_t bmpFileBytes(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    return HeadersBytes + strideOf(width, bitsPerPixel) * static_cast<std::uint64_t>(height);
}

bool writeBmpRows(const std::string& fileName, std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                  const BmpRowSource& rowOf) {
    // The size fields are 32 bits: a larger file cannot be described.
    if (width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        bmpFileBytes(width, height, bitsPerPixel) > UINT32_MAX)
        return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(bitsPerPixel) / 8;
    // Narrowing is lossless here, as the check above has bounded headers and rows together.
    const auto stride = static_cast<std::uint32_t>(strideOf(width, bitsPerPixel));
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    put32(head, HeadersBytes + imageSize);
    put32(head, 0);
    put32(head, HeadersBytes);
    put32(head, 40);
    put32(head, static_cast<std::uint32_t>(width));
    put32(head, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    put16(head, 1);
    put16(head, static_cast<std::uint32_t>(bitsPerPixel));
    put32(head, 0);  // no compression
    put32(head, imageSize);
    put32(head, 2835);  // 72 dpi
    put32(head, 2835);
    put32(head, 0);
    put32(head, 0);
    std::ofstream file(fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    // Zeroed once for all rows: the pixel loop never reaches the padding at the end, so those
    // bytes stay 0.
    std::vector<std::uint8_t> row(stride, 0);
    // Counts down because the positive height promises the bottom row first. A failed stream ends
    // the loop, so no more rows are asked for.
    for (std::int32_t y = height - 1; y >= 0 && file; --y) {
        rowOf(y, pixels.data());
        std::uint8_t* at = row.data();
        // Taking 0xAARRGGBB from its low byte up gives the file's order, B, G, R and then alpha.
        for (const std::uint32_t p : pixels) {
            *at++ = static_cast<std::uint8_t>(p);
            *at++ = static_cast<std::uint8_t>(p >> 8);
            *at++ = static_cast<std::uint8_t>(p >> 16);
            if (bytes == 4) *at++ = static_cast<std::uint8_t>(p >> 24);
        }
        file.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    // Also false when the file could not be opened.
    return static_cast<bool>(file);
}

}  // namespace gridfont::fontbake
