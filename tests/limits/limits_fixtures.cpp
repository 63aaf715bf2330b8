// The limit tests' fixtures.
#include "tests/limits/limits_fixtures.h"

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/support/test_support.h"

namespace gridfont::testing {

namespace {

// Appends the low bytes of value, least significant first: 0x0102 over 2 bytes gives 02 01. At
// most 4 bytes may be asked for, since a larger shift of a 32-bit value is undefined.
void putLe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes bmpFile(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
    const std::uint32_t paletteBytes = bitCount == 8 ? 256 * 4 : 0;
    // Rows are padded to a multiple of four bytes: 6 pixels at 24 bits take 18 bytes, so the
    // stride is 20.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bitCount / 8 + 3) / 4 * 4;
    const std::uint32_t offset = 54 + paletteBytes;
    Bytes out{'B', 'M'};
    putLe(out, offset + stride * static_cast<std::uint32_t>(height), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<std::uint32_t>(width), 4);
    putLe(out, static_cast<std::uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, bitCount, 2);
    for (int i = 0; i < 6; ++i) putLe(out, 0, 4);  // no compression, sizes, resolution, colours
    // The mask keeps each entry's fourth byte zero; entry 255 would otherwise carry into it.
    for (std::uint32_t i = 0; i < paletteBytes / 4; ++i) putLe(out, i * 0x010203u & 0xFFFFFF, 4);
    // The header's height is positive, so the row written first is the bottom one.
    for (std::int32_t y = 0; y < height; ++y) {
        Bytes row;
        for (std::int32_t x = 0; x < width; ++x) {
            if (bitCount == 8) row.push_back(static_cast<std::uint8_t>(x * 7 + y * 3));
            else putLe(row, static_cast<std::uint32_t>(x * 0x0A0B0C + y * 0x112233) & 0xFFFFFF, 3);
        }
        row.resize(stride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary stream closes the file when the statement ends, so a test can read it straight
    // away.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string descriptionText(const std::string& picture, const std::string& format,
                            std::int32_t depth, std::int32_t count, const std::vector<Rect>& rects) {
    // The count is written as given, not taken from rects, so a test can announce 2000000000
    // entries and supply four.
    std::string text = "1\n" + picture + "\n" + format + "\n" + std::to_string(depth) +
                       "\ntrans\n0\n" + std::to_string(count) + "\n4\n32\n";
    for (const Rect& r : rects)
        text += std::to_string(r.x1) + "\n" + std::to_string(r.y1) + "\n" + std::to_string(r.x2) +
                "\n" + std::to_string(r.y2) + "\n";
    return text;
}

ScreenCopy copyScreen() {
    const ImageLayout page = workPageLayout();
    ScreenCopy copy;
    // Copies pitch x height bytes, so any padding at the row ends is compared too.
    copy.pixels.assign(page.pixels, page.pixels + static_cast<std::size_t>(page.pitch) * page.height);
    const Palette& palette = screenPalette();
    copy.palette.assign(palette.begin(), palette.end());
    return copy;
}

void InTempDirectory::SetUp() {
    freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    dir_ = freshTempDirectory("limits");
    // Must be read before the directory changes, as TearDown returns here.
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
}

void InTempDirectory::TearDown() {
    // Leaves the directory before deleting it, because some platforms refuse to remove the current
    // one.
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
    setResourceLimits(DefaultResourceLimits);
}

}  // namespace gridfont::testing
