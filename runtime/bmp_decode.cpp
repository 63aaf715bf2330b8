// BMP decoding without the screen: file bytes -> checked layout -> pixels of a layout.
//
// parseBmp parses and checks the headers into a BmpLayout without touching anything;
// drawBmp converts the rows onto a layout (clipped to it) at its pixel size; decodeBmp
// makes an image of the picture's size and draws onto it. loadBmp and loadBmpFromMemory
// (bmp.cpp, on the screen layer) draw onto the work page instead, after the same checks.
//
// Refused besides what the BMP format itself rules out: pictures wider or taller than
// 32768 pixels. biSizeImage and bfSize are not trusted (BI_RGB files often leave them
// zero or wrong); the real byte count of the data decides.
#include <gridfont/bmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include <gridfont/colour.h>
#include "runtime/detail/bmp_decode.h"
#include "runtime/detail/checked_size.h"
#include "runtime/detail/image_core.h"

namespace gridfont {

namespace detail {

namespace {

constexpr std::int64_t MaxDimension = 32768;

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::size_t HeadersEnd = FileHeaderBytes + InfoHeaderBytes;
constexpr std::uint32_t CompressionNone = 0;  // BI_RGB
constexpr std::uint32_t MaxPaletteEntries = 256;
constexpr std::uint64_t PaletteEntryBytes = 4;  // blue, green, red, unused

constexpr std::array<std::uint16_t, 6> AcceptedBitCounts{1, 2, 4, 8, 24, 32};

// Size arithmetic on values taken from the file, kept at or below SizeLimit (2^48): past
// it a result is refused, so no product or sum can wrap and a bad field simply makes the
// size unusable.
constexpr std::uint64_t SizeLimit = 1ull << 48;
using Size = detail::CheckedSize;

Size checked(std::uint64_t value) { return Size(value, SizeLimit); }

// The value, when it is valid and at most `limit`.
std::optional<std::uint64_t> within(Size s, std::uint64_t limit) {
    if (!s.fits() || s.value() > limit) return std::nullopt;
    return s.value();
}

// Callers check `offset + width <= size` once, for the whole header, before reading.
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t readS32(const std::uint8_t* p) {
    const std::uint32_t u = readU32(p);
    std::int32_t s;
    std::memcpy(&s, &u, sizeof s);
    return s;
}

}  // namespace

std::optional<BmpLayout> parseBmp(const std::uint8_t* data, std::size_t fileSize) {
    if (data == nullptr || fileSize < HeadersEnd) return std::nullopt;
    if (data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const std::uint32_t pixelOffset = readU32(data + 10);
    const std::uint8_t* info = data + FileHeaderBytes;
    if (readU32(info) != InfoHeaderBytes) return std::nullopt;
    const std::int64_t width = readS32(info + 4);
    const std::int64_t signedHeight = readS32(info + 8);  // 64-bit: negating INT32_MIN is fine
    const std::uint16_t planes = readU16(info + 12);
    const std::uint16_t bitCount = readU16(info + 14);
    const std::uint32_t compression = readU32(info + 16);
    const std::uint32_t coloursUsed = readU32(info + 32);

    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width <= 0 || width > MaxDimension || height == 0 || height > MaxDimension)
        return std::nullopt;
    if (planes != 1 || compression != CompressionNone) return std::nullopt;
    if (std::find(AcceptedBitCounts.begin(), AcceptedBitCounts.end(), bitCount) ==
        AcceptedBitCounts.end())
        return std::nullopt;

    BmpLayout layout;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);
    layout.topDown = signedHeight < 0;
    layout.bitCount = bitCount;
    // 24 and 32-bit files may carry a colour table as a hint for palette displays; it
    // describes no pixel, so it is neither read nor required to be complete.
    if (bitCount <= 8) {
        layout.paletteEntries = coloursUsed == 0 ? 1u << bitCount : coloursUsed;
        if (layout.paletteEntries > MaxPaletteEntries) return std::nullopt;
    }

    const auto paletteEnd =
        within(checked(layout.paletteEntries).times(PaletteEntryBytes, SizeLimit).plus(HeadersEnd, SizeLimit),
               fileSize);
    if (!paletteEnd || pixelOffset < *paletteEnd) return std::nullopt;

    // Rows are padded to whole 32-bit words.
    const auto rowBits = within(
        checked(static_cast<std::uint64_t>(width)).times(bitCount, SizeLimit).plus(31, SizeLimit),
        SizeLimit);
    if (!rowBits) return std::nullopt;
    const Size stride = checked(*rowBits / 32).times(4, SizeLimit);
    const Size rowsBytes = stride.times(static_cast<std::uint64_t>(height), SizeLimit);
    const auto dataEnd = within(rowsBytes.plus(pixelOffset, SizeLimit), fileSize);
    if (!dataEnd) return std::nullopt;

    layout.pixelOffset = pixelOffset;
    layout.stride = static_cast<std::size_t>(*within(stride, fileSize));
    return layout;
}

namespace {

// Palette entries and true-colour pixels alike are stored blue, green, red.
std::uint32_t rgbFromBgr(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

}  // namespace

std::uint32_t paletteRgb(const std::uint8_t* data, std::uint32_t index) {
    return rgbFromBgr(data + HeadersEnd + index * PaletteEntryBytes);
}

namespace {

// The palette index of pixel x in a row of 1, 2, 4 or 8 bits; the leftmost pixel sits in
// the most significant bits of its byte.
std::uint32_t paletteIndexAt(const std::uint8_t* row, std::int32_t x, std::uint16_t bitCount) {
    const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
    const std::uint32_t byte = row[bit / 8];
    const std::uint32_t shift = 8u - bitCount - static_cast<std::uint32_t>(bit % 8);
    return (byte >> shift) & ((1u << bitCount) - 1u);
}

void writePixel(std::uint8_t* at, std::uint32_t value, std::int32_t bytesPerPixel) {
    // Little-endian pages: the low bytes of the value are the pixel.
    for (std::int32_t i = 0; i < bytesPerPixel; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t rgbToPagePixel(std::uint32_t rgb, std::uint32_t alpha, std::int32_t bytesPerPixel) {
    return bytesPerPixel == 2 ? rgbTo565(rgb) : alpha << 24 | rgb;
}

}  // namespace

void drawBmp(const std::uint8_t* data, const BmpLayout& bmp, const ImageLayout& page) {
    const std::int32_t bpp = page.bytesPerPixel;

    // Palette pictures go through a table of finished page pixels. Indices past the file's
    // palette stay as they are on 8-bit pages and are black everywhere else.
    std::array<std::uint32_t, 256> indexToPixel{};
    for (std::uint32_t i = 0; i < indexToPixel.size(); ++i) {
        const std::uint32_t rgb = i < bmp.paletteEntries ? paletteRgb(data, i) : 0;
        indexToPixel[i] = bpp == 1 ? i : rgbToPagePixel(rgb, 0xFF, bpp);
    }

    const std::int32_t columns = std::min(bmp.width, page.width);
    const std::int32_t rows = std::min(bmp.height, page.height);
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto fileRow = static_cast<std::size_t>(bmp.topDown ? y : bmp.height - 1 - y);
        const std::uint8_t* src = data + bmp.pixelOffset + fileRow * bmp.stride;
        std::uint8_t* dst = page.pixels + static_cast<std::size_t>(y) * page.pitch;
        for (std::int32_t x = 0; x < columns; ++x) {
            std::uint32_t pixel;
            if (bmp.bitCount <= 8) {
                pixel = indexToPixel[paletteIndexAt(src, x, bmp.bitCount)];
            } else {
                const std::size_t bytes = bmp.bitCount / 8u;
                const std::uint8_t* p = src + static_cast<std::size_t>(x) * bytes;
                // A 32-bit picture's fourth byte is its alpha, kept for alpha-blended fonts.
                pixel = rgbToPagePixel(rgbFromBgr(p), bytes == 4 ? p[3] : 0xFFu, bpp);
            }
            writePixel(dst + static_cast<std::size_t>(x) * bpp, pixel, bpp);
        }
    }
}

}  // namespace detail

ImageBuffer* decodeBmp(const std::uint8_t* data, std::size_t size, std::int32_t depth) {
    const std::optional<detail::BmpLayout> bmp = detail::parseBmp(data, size);
    const std::int32_t bytesPerPixel = bytesPerPixelForDepth(depth);
    if (!bmp || bytesPerPixel == 0 || (bytesPerPixel == 1 && bmp->bitCount > 8)) return nullptr;
    // The image imageCreate makes at that depth.
    ImageBuffer* image = detail::createImage(bmp->width, bmp->height, 0, bytesPerPixel);
    ImageLayout layout;
    if (!detail::readImageLayout(image, layout, 0)) {
        imageDestroy(image);
        return nullptr;
    }
    detail::drawBmp(data, *bmp, layout);
    return image;
}

}  // namespace gridfont
