// BMP reader: file bytes -> checked layout -> pixels on the work page.
//
// loadBmp reads the whole file (capped) and hands the bytes to loadBmpFromMemory, which
// first parses and checks the headers into a BmpLayout without touching anything, then
// checks the picture against the open screen, and only then replaces palette entries and
// writes pixels. All the refusals happen before the first write.
//
// Refused besides what the BMP format itself rules out: files over 256 MiB and pictures
// wider or taller than 32768 pixels. biSizeImage and bfSize are not trusted (BI_RGB files
// often leave them zero or wrong); the real byte count of the data decides.
#include <gridfont/bmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/screen.h>

namespace gridfont {

namespace {

constexpr std::uint64_t MaxFileBytes = 256ull << 20;
constexpr std::int64_t MaxDimension = 32768;

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::size_t HeadersEnd = FileHeaderBytes + InfoHeaderBytes;
constexpr std::uint32_t CompressionNone = 0;  // BI_RGB
constexpr std::uint32_t MaxPaletteEntries = 256;
constexpr std::uint64_t PaletteEntryBytes = 4;  // blue, green, red, unused

constexpr std::array<std::uint16_t, 6> AcceptedBitCounts{1, 2, 4, 8, 24, 32};

// Size arithmetic on values taken from the file. Operands and results are 64-bit and kept
// at or below SizeLimit; anything past it marks the result invalid, so no product or sum
// can wrap and a bad field simply makes the size unusable.
class CheckedSize {
public:
    static constexpr std::uint64_t SizeLimit = 1ull << 48;

    constexpr explicit CheckedSize(std::uint64_t value)
        : value_(value), valid_(value <= SizeLimit) {}

    constexpr CheckedSize times(CheckedSize other) const {
        if (!valid_ || !other.valid_) return invalid();
        if (other.value_ != 0 && value_ > SizeLimit / other.value_) return invalid();
        return CheckedSize(value_ * other.value_);
    }
    constexpr CheckedSize plus(CheckedSize other) const {
        if (!valid_ || !other.valid_) return invalid();
        return CheckedSize(value_ + other.value_);  // both <= 2^48: no wrap
    }
    // The value, when it is valid and at most `limit`.
    constexpr std::optional<std::uint64_t> within(std::uint64_t limit) const {
        if (!valid_ || value_ > limit) return std::nullopt;
        return value_;
    }

private:
    static constexpr CheckedSize invalid() {
        CheckedSize s(0);
        s.valid_ = false;
        return s;
    }
    std::uint64_t value_;
    bool valid_;
};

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

// Everything the drawing loop needs, all of it already checked against the data's size.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, always positive
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t paletteEntries = 0;  // 0 for 24 and 32 bits
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
};

std::optional<BmpLayout> parseBmp(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < HeadersEnd) return std::nullopt;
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

    const auto paletteEnd = CheckedSize(HeadersEnd)
                                .plus(CheckedSize(layout.paletteEntries)
                                          .times(CheckedSize(PaletteEntryBytes)))
                                .within(size);
    if (!paletteEnd || pixelOffset < *paletteEnd) return std::nullopt;

    // Rows are padded to whole 32-bit words.
    const auto rowBits = CheckedSize(static_cast<std::uint64_t>(width))
                             .times(CheckedSize(bitCount))
                             .plus(CheckedSize(31))
                             .within(CheckedSize::SizeLimit);
    if (!rowBits) return std::nullopt;
    const CheckedSize stride = CheckedSize(*rowBits / 32).times(CheckedSize(4));
    const auto dataEnd = CheckedSize(pixelOffset)
                             .plus(stride.times(CheckedSize(static_cast<std::uint64_t>(height))))
                             .within(size);
    if (!dataEnd) return std::nullopt;

    layout.pixelOffset = pixelOffset;
    layout.stride = static_cast<std::size_t>(*stride.within(size));
    return layout;
}

// Palette entries and true-colour pixels alike are stored blue, green, red.
std::uint32_t rgbFromBgr(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

std::uint32_t paletteRgb(const std::uint8_t* data, std::uint32_t index) {
    return rgbFromBgr(data + HeadersEnd + index * PaletteEntryBytes);
}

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

}  // namespace

bool loadBmpFromMemory(const std::uint8_t* data, std::size_t size) {
    const std::optional<BmpLayout> bmp = parseBmp(data, size);
    if (!bmp || !screenIsOpen()) return false;
    const ImageLayout page = workPageLayout();
    if (page.pixels == nullptr) return false;
    // An 8-bit page holds indices: true-colour pixels have nowhere to go.
    if (page.bytesPerPixel == 1 && bmp->bitCount > 8) return false;

    for (std::uint32_t i = 0; i < bmp->paletteEntries; ++i)
        setPaletteEntry(static_cast<std::int32_t>(i), paletteRgb(data, i));
    drawBmp(data, *bmp, page);
    return true;
}

bool loadBmpFromMemory(std::span<const std::uint8_t> data) {
    return loadBmpFromMemory(data.data(), data.size());
}

bool loadBmp(const char* fileName) {
    if (fileName == nullptr) return false;
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    // Read in chunks rather than trusting a seek-reported size: the cap holds for pipes and
    // for files that change while they are read.
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 1 << 16> chunk;
    bool tooLarge = false;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        if (bytes.size() + got > MaxFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || readError) return false;
    return loadBmpFromMemory(bytes.data(), bytes.size());
}

}  // namespace gridfont
