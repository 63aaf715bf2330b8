// Example 8: text drawn into pixels of your own, a plain std::vector<std::uint32_t>, then
// written as a PNG file. No screen, no window, no SDL.
//
// A PixelTarget (<gridfont/pixel_target.h>) only describes memory the program owns:
// where it starts, its width and height, the bytes from one row to the next and the pixel
// format; gridfont never keeps, allocates or frees it. drawLayoutInto lays the text out
// exactly as drawLayout does on a screen and blits with the same kernels, so these are
// the pixels a 32-bit screen would show. The font is loaded without a screen, at 32 bits,
// and nothing of gridfont's screen starts (no initFontLibrary, no setScreenMode).
// Any other memory works the same way: an SDL_Surface's pixels and pitch, a locked
// texture, a framebuffer (Xrgb8888, Argb8888, Bgra8888 or Rgba8888 as its bytes are laid
// out; Rgb565 and Index8 with fonts of depth 16 and 8).
//
// The PNG file is written here with zlib alone (pngFile below): the signature, an IHDR,
// one IDAT with every row behind filter byte 0, an IEND.
//
// Run it from the examples folder (or give the font's folder and the output file):
//   ./pixel_buffer [FOLDER [OUT.png]]        writes pixel_buffer.png by default
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gridfont/gridfont.h>
#include <gridfont/glyph_run.h>

namespace {

constexpr std::int32_t Width = 480;
constexpr std::int32_t Height = 200;

void appendBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Writes width x height pixels 0xAARRGGBB as an 8-bit RGB PNG (the alpha is left out:
// this picture is opaque). True when the file was written.
bool pngFile(const std::string& name, std::int32_t width, std::int32_t height,
             const std::vector<std::uint32_t>& argb) {
    std::vector<unsigned char> rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * 3));
    for (std::int32_t y = 0; y < height; ++y) {
        rows.push_back(0);  // filter: none
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            rows.push_back(static_cast<unsigned char>(p >> 16));
            rows.push_back(static_cast<unsigned char>(p >> 8));
            rows.push_back(static_cast<unsigned char>(p));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters of type 0, not interlaced
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});

    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gridfont;
    const std::string folder = argc > 1 ? argv[1] : "data";
    const std::string output = argc > 2 ? argv[2] : "pixel_buffer.png";

    FontLoadOptions options;
    options.depth = 32;
    BitmapFont font;
    LoadReport report;
    loadFont(folder + "/unicode30.ini", font, options, report);
    if (font.status != FontStatus::Loaded) {
        std::fprintf(stderr, "pixel_buffer: %s\n", report.message().c_str());
        return 1;
    }

    // The program's own pixels: 0xAARRGGBB, cleared to an opaque dark blue.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height, 0xFF203048);
    PixelTarget target;
    target.pixels = pixels.data();
    target.width = Width;
    target.height = Height;
    target.pitch = Width * 4;  // bytes from one row to the next
    target.format = PixelFormat::Argb8888;

    TextBox box;  // where the text goes, in the target's pixels
    box.x = 20;
    box.y = 16;
    box.width = Width - 40;
    box.height = Height - 32;
    box.clip = -1;
    LayoutStyle style;
    style.lineAlign = LineAlign::Centre;
    style.blockAlign = BlockAlign::Middle;
    const TargetLayoutResult drawn =
        drawLayoutInto(target, "Drawn into a std::vector: Ünïcödé €100 — Ωμέγα Привет", font, box, style);
    if (drawn.status != TargetStatus::Ready) {
        std::fprintf(stderr, "pixel_buffer: the target was refused: %s\n", targetStatusText(drawn.status));
        freeFont(font);
        return 1;
    }

    // The pixels are the program's: a line above and below what the text covers, written straight in.
    const TextRect r = drawn.layout.bounds;
    for (std::int32_t x = box.x + r.x - 3; x <= box.x + r.x + r.width + 2; ++x)
        for (const std::int32_t y : {box.y + r.y - 3, box.y + r.y + r.height + 2})
            if (x >= 0 && x < Width && y >= 0 && y < Height)
                pixels[static_cast<std::size_t>(y) * Width + x] = 0xFF6080A0;

    const bool written = pngFile(output, Width, Height, pixels);
    freeFont(font);
    if (!written) {
        std::fprintf(stderr, "pixel_buffer: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("pixel_buffer: %d lines drawn into %dx%d pixels, written to %s\n", drawn.layout.lines, Width, Height,
                output.c_str());
    return 0;
}
