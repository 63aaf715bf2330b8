// A small PNG writer: 8-bit RGB or RGBA, filter type 0 on every row, one IDAT, zlib level 6;
// and any image layout as the RGB it shows (the page of a screenshot, handed in).
#include "runtime/detail/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <memory>

#include <gridfont/colour.h>

namespace gridfont {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(data.size() + 4));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Rows of channel bytes, each after filter type 0, from 0xAARRGGBB pixels: R, G, B, and
// A when there are four channels.
std::vector<std::uint8_t> filteredRows(std::int32_t width, std::int32_t height,
                                       const std::vector<std::uint32_t>& pixels, int channels) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) *
                (1 + static_cast<std::size_t>(channels) * static_cast<std::size_t>(width)));
    for (std::int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
            if (channels == 4) raw.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    return raw;
}

// The whole file for either colour type: 2 (RGB, three channels) or 6 (RGBA, four).
bool writePng(const std::string& fileName, std::int32_t width, std::int32_t height,
              const std::vector<std::uint32_t>& pixels, int channels) {
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const std::vector<std::uint8_t> raw = filteredRows(width, height, pixels, channels);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    const std::uint8_t colourType = channels == 4 ? 6 : 2;
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits, deflate, filter 0, no interlace

    std::vector<std::uint8_t> file(PngSignature.begin(), PngSignature.end());
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(fileName.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) return false;
    return std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}

}  // namespace

bool writePngRgb(const std::string& fileName, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint32_t>& rgb) {
    return writePng(fileName, width, height, rgb, 3);
}

bool writePngRgba(const std::string& fileName, std::int32_t width, std::int32_t height,
                  const std::vector<std::uint32_t>& argb) {
    return writePng(fileName, width, height, argb, 4);
}

std::vector<std::uint32_t> layoutAsRgb(const ImageLayout& layout, const Palette& palette) {
    if (layout.pixels == nullptr) return {};
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(layout.width) * layout.height);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* row = layout.pixels + static_cast<std::size_t>(y) * layout.pitch;
        std::uint32_t* out = rgb.data() + static_cast<std::size_t>(y) * layout.width;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            switch (layout.bytesPerPixel) {
            case 1: out[x] = palette[row[x]]; break;
            case 2: out[x] = rgbFrom565(static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8)); break;
            default:
                out[x] = static_cast<std::uint32_t>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16);
            }
        }
    }
    return rgb;
}

}  // namespace gridfont
