// BMP pictures onto the work page: file bytes -> checked layout (bmp_decode.h) -> the
// screen's palette and pixels.
//
// loadBmp reads the whole file (a regular file within ResourceLimits::bmpFileBytes) and
// hands the bytes to loadBmpFromMemory, which first parses and checks the headers without
// touching anything, then checks the picture against the open screen, and only then
// replaces palette entries and writes pixels. All the refusals happen before the first
// write.
#include <gridfont/bmp.h>

#include <optional>

#include <gridfont/limits.h>
#include <gridfont/screen.h>
#include "runtime/detail/bmp_decode.h"
#include "runtime/detail/file_bytes.h"

namespace gridfont {

bool loadBmpFromMemory(const std::uint8_t* data, std::size_t size) {
    const std::optional<detail::BmpLayout> bmp = detail::parseBmp(data, size);
    if (!bmp || !screenIsOpen()) return false;
    const ImageLayout page = workPageLayout();
    if (page.pixels == nullptr) return false;
    // An 8-bit page holds indices: true-colour pixels have nowhere to go.
    if (page.bytesPerPixel == 1 && bmp->bitCount > 8) return false;

    for (std::uint32_t i = 0; i < bmp->paletteEntries; ++i)
        setPaletteEntry(static_cast<std::int32_t>(i), detail::paletteRgb(data, i));
    detail::drawBmp(data, *bmp, page);
    return true;
}

bool loadBmpFromMemory(std::span<const std::uint8_t> data) {
    return loadBmpFromMemory(data.data(), data.size());
}

bool loadBmp(const char* fileName) {
    // The one reader of whole files: a regular file only (a FIFO or a device would block
    // or never end), one block of the size the file had when opened, tested against the
    // limit before it is allocated.
    detail::ByteBlock bytes;
    if (detail::readFileBytes(fileName, resourceLimits().bmpFileBytes, bytes) != detail::FileRead::Read) return false;
    return loadBmpFromMemory(bytes.data(), bytes.size());
}

}  // namespace gridfont
