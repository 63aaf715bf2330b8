// make_testfont: draws the font test program's font. The built-in characters 32-127 are
// set into a 16 x 6 grid of 10 x 18 cells with a gold gradient and a dark drop shadow,
// saved as an 8-bit BMP with a 16-entry palette (so the screen's colours from 16 up keep
// their defaults), and described in the wizard's format for Trans drawing at depth 8.
//
//   make_testfont OUTPUT_DIR      writes OUTPUT_DIR/testfont.bmp and OUTPUT_DIR/testfont.ini
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gridfont/charset.h>
#include "fontlib/detail/description_format.h"
#include "programs/options/guarded_main.h"

namespace {

constexpr int Columns = 16, Rows = 6, CellW = 10, CellH = 18, First = 32;
constexpr int Width = Columns * CellW, Height = Rows * CellH;

// Index 0 is the 8-bit mask colour: Trans drawing skips it.
constexpr std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x3A2410,                                                // clear, shadow
    0xFFF6C8, 0xFFEAA0, 0xFFDC78, 0xFFCC50, 0xF8B838, 0xF0A028, 0xE08818, 0xC87010,  // gradient
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<std::uint8_t> drawPicture() {
    std::vector<std::uint8_t> pixels(Width * Height, 0);
    for (int k = 0; k < Columns * Rows; ++k) {
        const int cellX = k % Columns * CellW, cellY = k / Columns * CellH;
        const auto& shape = gridfont::builtinCharset[static_cast<std::size_t>(First + k)];
        for (int pass = 0; pass < 2; ++pass) {  // shadow first, letter over it
            const int ox = cellX + 1 + (pass == 0), oy = cellY + 1 + (pass == 0);
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 8; ++b)
                    if (shape[static_cast<std::size_t>(r)] & (0x80 >> b))
                        pixels[(oy + r) * Width + ox + b] =
                            static_cast<std::uint8_t>(pass == 0 ? 1 : 2 + r * 8 / 16);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> bmpFile(const std::vector<std::uint8_t>& pixels) {
    const std::uint32_t stride = (Width + 3) / 4 * 4;
    const std::uint32_t offset = 14 + 40 + 4 * Palette.size();
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + stride * Height);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, Width);
    put32(out, Height);  // bottom-up rows
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // no compression
    put32(out, stride * Height);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, Palette.size());
    put32(out, 0);
    for (std::uint32_t rgb : Palette) put32(out, rgb);  // B, G, R, 0 in memory
    for (int y = Height - 1; y >= 0; --y) {
        out.insert(out.end(), pixels.begin() + y * Width, pixels.begin() + (y + 1) * Width);
        out.resize(out.size() + (stride - Width), 0);
    }
    return out;
}

bool writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

static int runProgram(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: make_testfont OUTPUT_DIR\n"
                     "Writes OUTPUT_DIR/testfont.bmp (8-bit, built-in characters 32-127) and\n"
                     "OUTPUT_DIR/testfont.ini (its description) for the fonttest program.\n");
        return argc == 2 ? 0 : 2;  // 2: a usage error
    }
    const std::string dir = argv[1];
    const auto picture = bmpFile(drawPicture());
    gridfont::GridDescription grid;
    grid.pictureName = "testfont.bmp";
    grid.format = gridfont::formatForPicture(grid.pictureName);
    grid.depth = 8;
    grid.modeWord = "Trans";
    grid.columns = Columns, grid.rows = Rows, grid.firstCode = First;
    grid.width = CellW, grid.height = CellH;
    for (const auto& [name, bytes] :
         {std::pair{dir + "/testfont.bmp", std::string(picture.begin(), picture.end())},
          std::pair{dir + "/testfont.ini", gridfont::describeGrid(grid)}}) {
        if (!writeFile(name, bytes)) {
            std::fprintf(stderr, "make_testfont: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("wrote %s/testfont.bmp and %s/testfont.ini\n", dir.c_str(), dir.c_str());
    return 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("make_testfont", [&] { return runProgram(argc, argv); });
}
