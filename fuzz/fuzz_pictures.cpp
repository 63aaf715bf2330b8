// A tiny BMP writer (40-byte info header, bottom-up rows padded to four bytes) and the
// three pictures. Every pixel's colour comes from one pattern function, so the BMP and PNG
// pictures show the same blocks.
#include "fuzz/fuzz_pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/detail/png_writer.h"

namespace gridfont::fuzz {

namespace {

// 16 colours; index 5 is the mask colour.
constexpr std::array<std::uint32_t, 16> Palette{
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0xFFFF00, 0x00FFFF,
    0x808080, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0};

// 4 x 4 blocks of palette colours, a different run on every block row.
std::uint32_t patternIndex(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x / 4 + 3 * (y / 4)) % 16);
}

void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string bmpBytes(std::int32_t width, std::int32_t height, std::uint32_t bitsPerPixel) {
    const bool paletted = bitsPerPixel == 8;
    const std::uint32_t paletteBytes = paletted ? 4 * Palette.size() : 0;
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    const std::uint32_t dataOffset = 14 + 40 + paletteBytes;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);

    std::string out;
    out += "BM";
    put32(out, dataOffset + dataBytes);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);  // planes
    put16(out, bitsPerPixel);
    put32(out, 0);  // no compression
    put32(out, dataBytes);
    put32(out, 2835);  // 72 dpi, both ways
    put32(out, 2835);
    put32(out, paletted ? Palette.size() : 0);
    put32(out, 0);
    if (paletted)
        for (std::uint32_t rgb : Palette) put32(out, rgb);  // blue, green, red, 0 in file order
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t index = patternIndex(x, y);
            if (paletted) {
                out.push_back(static_cast<char>(index));
            } else {
                const std::uint32_t rgb = Palette[index];
                out.push_back(static_cast<char>(rgb & 0xFF));
                out.push_back(static_cast<char>(rgb >> 8 & 0xFF));
                out.push_back(static_cast<char>(rgb >> 16 & 0xFF));
            }
        }
        out.resize(rowStart + rowBytes, '\0');
    }
    return out;
}

}  // namespace

void writeFuzzPictures(const Workspace& workspace) {
    workspace.writeFile(FuzzPictureNames[0], bmpBytes(32, 16, 8));
    workspace.writeFile(FuzzPictureNames[1], bmpBytes(24, 8, 24));

    constexpr std::int32_t width = 32, height = 16;
    std::vector<std::uint32_t> rgb;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) rgb.push_back(Palette[patternIndex(x, y)]);
    const std::string png = workspace.path() + "/" + std::string(FuzzPictureNames[2]);
    if (!writePngRgb(png, width, height, rgb)) {
        std::fprintf(stderr, "description_fuzzer: cannot write %s\n", png.c_str());
        std::abort();
    }
}

}  // namespace gridfont::fuzz
