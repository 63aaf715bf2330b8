// The BMP file header, info header and rows, built in memory and written at once.
#include "tools/fontbake/bmp_file.h"

#include <fstream>

namespace gridfont::fontbake {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool writeBmp(const std::string& fileName, std::int32_t width, std::int32_t height,
              const std::vector<std::uint32_t>& pixels, std::int32_t bitsPerPixel) {
    if (width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(bitsPerPixel) / 8;
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bytes + 3) / 4 * 4;
    const std::uint32_t offset = 14 + 40;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0);  // no compression
    put32(out, imageSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            if (bytes == 4) out.push_back(static_cast<std::uint8_t>(p >> 24));
        }
        out.resize(rowStart + stride, 0);
    }
    std::ofstream file(fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace gridfont::fontbake
