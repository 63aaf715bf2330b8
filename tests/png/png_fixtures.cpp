// The test-side PNG writer and the readers of the three output forms.
#include "tests/png/png_fixtures.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define GRIDFONT_TESTS_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call if it stood
// in the same condition as the defined() check.
#define GRIDFONT_TESTS_HAVE_ASAN 1
#endif
#endif
#if defined(GRIDFONT_TESTS_HAVE_ASAN)
// From the sanitizer runtime; GCC does not ship the header that declares it.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace gridfont::testing {

namespace {

constexpr std::array<std::uint8_t, 8> Signature{137, 80, 78, 71, 13, 10, 26, 10};

// The two arguments must be different vectors, because inserting a vector's own range into itself
// is undefined.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Each byte is widened before its shift, since a plain byte promotes to signed int and 0xFF << 24
// would not fit there. Bytes 80 00 FF 40 (hex) give 0x40FF0080.
std::uint32_t readLittle32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

Bytes zlibCompress(const Bytes& raw) {
    // size goes in as the capacity and comes back as the length written. compressBound covers the
    // worst case, and the resize below drops the unused tail so that it does not end up in the
    // chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

Bytes bigEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes bigEndian16s(std::initializer_list<std::uint16_t> values) {
    Bytes out;
    for (std::uint16_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// The values are written unchecked, so a test can also build a header that a decoder must refuse.
// The data is 13 bytes: 4 + 4 + 5, with the compression and filter methods fixed at 0.
FixtureChunk headerChunk(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                         std::uint8_t colourType, std::uint8_t interlace) {
    Bytes data = bigEndian32(width);
    append(data, bigEndian32(height));
    append(data, {bitDepth, colourType, 0, 0, interlace});
    return {"IHDR", data};
}

FixtureChunk imageDataChunk(const Bytes& compressed) { return {"IDAT", compressed}; }

FixtureChunk endChunk() { return {"IEND", {}}; }

Bytes pngFile(const std::vector<FixtureChunk>& chunks) {
    Bytes file(Signature.begin(), Signature.end());
    for (const FixtureChunk& chunk : chunks) {
        append(file, bigEndian32(static_cast<std::uint32_t>(chunk.data.size())));
        // The CRC covers the type and the data but not the length, so these two are joined in one
        // buffer and the length is written separately.
        const Bytes typeAndData = [&] {
            Bytes bytes(chunk.type.begin(), chunk.type.end());
            append(bytes, chunk.data);
            return bytes;
        }();
        append(file, typeAndData);
        std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())));
        // Flipping one bit guarantees a mismatch while the length and the data stay intact, so the
        // chunk can still be walked past.
        if (chunk.wrongCrc) crc ^= 1;
        append(file, bigEndian32(crc));
    }
    return file;
}

// The scanlines must already carry their filter type bytes and, for Adam7, lie in pass order; they
// are only compressed here. The extra chunks keep the caller's order, which matters for a PLTE
// that has to precede its tRNS.
Bytes simplePng(const FixtureChunk& header, const Bytes& scanlines,
                const std::vector<FixtureChunk>& beforeImageData) {
    std::vector<FixtureChunk> chunks{header};
    chunks.insert(chunks.end(), beforeImageData.begin(), beforeImageData.end());
    chunks.push_back(imageDataChunk(zlibCompress(scanlines)));
    chunks.push_back(endChunk());
    return pngFile(chunks);
}

OwnedImage decode(const Bytes& file, PngOutputForm form, PngWalk walk) {
    return OwnedImage(decodePng(file.data(), static_cast<std::int32_t>(file.size()), form, walk));
}

RgbaPixels decodeRgba(const Bytes& file, PngWalk walk) {
    return decodePngRgba(file.data(), static_cast<std::int32_t>(file.size()), walk);
}

// Each helper that fills a block sets only one of the two members, so the order of the checks
// decides nothing. The pointer is borrowed and ends with the DecodedBlock.
const std::uint8_t* DecodedBlock::bytes() const {
    if (image != nullptr) return reinterpret_cast<const std::uint8_t*>(image.get());
    return pixels.bytes.get();
}

DecodedBlock decodeBlock(const Bytes& file, PngOutputForm form, PngWalk walk) {
    DecodedBlock block;
    if (form == PngOutputForm::BottomUpRgba)
        block.pixels = decodeRgba(file, walk);
    else
        block.image = decode(file, form, walk);
    return block;
}

// There is no choice of walk when loading from a path; comparing walks needs decodeBlock and the
// file's bytes.
DecodedBlock loadBlock(const std::string& path, PngOutputForm form) {
    DecodedBlock block;
    if (form == PngOutputForm::BottomUpRgba)
        block.pixels = loadPngRgba(path);
    else
        block.image.reset(loadPng(path, form));
    return block;
}

std::size_t layoutBytes(PngOutputForm form, std::int32_t width, std::int32_t height) {
    // Widening first keeps the products out of 32-bit signed arithmetic.
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    switch (form) {
    case PngOutputForm::CompactImage: return 4 + w * h * 4;
    // The integer division has to come before the multiplication by 32 to round up. For 5 x 3, (20
    // + 31) / 32 * 32 is 32 bytes a row, so the block has 32 + 96 = 128 bytes.
    case PngOutputForm::HeaderImage: return 32 + (w * 4 + 31) / 32 * 32 * h;
    case PngOutputForm::BottomUpRgba: return w * h * 4;
    }
    return 0;
}

std::size_t allocatedBytes(const void* block) {
#if defined(GRIDFONT_TESTS_HAVE_ASAN)
    return __sanitizer_get_allocated_size(block);
#else
    return malloc_usable_size(const_cast<void*>(block));
#endif
}

// Callers may compare allocatedBytes for equality only when this is true; otherwise it is just an
// upper bound on the size requested.
bool allocatedBytesExact() {
#if defined(GRIDFONT_TESTS_HAVE_ASAN)
    return true;
#else
    return false;
#endif
}

// The block must be non-null and really have these dimensions, since no read is checked against
// its size.
std::vector<std::uint32_t> coloursOf(const void* block, PngOutputForm form, std::int32_t width,
                                     std::int32_t height) {
    std::vector<std::uint32_t> colours;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            switch (form) {
            case PngOutputForm::CompactImage:
                colours.push_back(
                    readLittle32(bytes + 4 + (static_cast<std::size_t>(y) * width + x) * 4));
                break;
            case PngOutputForm::HeaderImage: {
                // The pitch comes from the block's own header rather than from the width, so a
                // wrongly stored pitch shows up as wrong colours.
                const std::uint32_t pitch = readLittle32(bytes + 16);
                colours.push_back(
                    readLittle32(bytes + 32 + y * static_cast<std::size_t>(pitch) + x * 4));
                break;
            }
            case PngOutputForm::BottomUpRgba: {
                // Rows are stored last first: with height 3, y = 0 reads stored row 2. The bytes
                // lie as R, G, B, A, so FF 00 80 40 (hex) becomes 0x40FF0080, the same order as
                // the other forms give.
                const std::uint8_t* p =
                    bytes + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
                colours.push_back(static_cast<std::uint32_t>(p[3]) << 24 |
                                  static_cast<std::uint32_t>(p[0]) << 16 |
                                  static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
                break;
            }
            }
        }
    }
    return colours;
}

// The width and height must be the file's own, because they set how much of each block is compared
// and read.
std::vector<std::uint32_t> decodeColours(const Bytes& file, std::int32_t width,
                                         std::int32_t height) {
    std::vector<std::uint32_t> first;
    int decoded = 0;
    for (PngOutputForm form : AllOutputForms) {
        const DecodedBlock fast = decodeBlock(file, form, PngWalk::Fast);
        bool walksAgree = true;
        for (PngWalk other : {PngWalk::Portable, PngWalk::Reference}) {
            const DecodedBlock image = decodeBlock(file, form, other);
            const std::size_t size = layoutBytes(form, width, height);
            // Blocks are compared only when both walks decoded; otherwise both must have failed.
            // The size includes the row padding of HeaderImage, so the padding must match too.
            const bool same = !fast.decoded() || !image.decoded()
                                  ? fast.decoded() == image.decoded()
                                  : std::memcmp(fast.bytes(), image.bytes(), size) == 0;
            EXPECT_TRUE(same) << "walk " << static_cast<int>(other)
                              << " differs from the fast walk, form " << static_cast<int>(form);
            walksAgree = walksAgree && same;
        }
        // A form whose walks disagree has already failed the test and is left out of the count and
        // of the colour comparison.
        if (!fast.decoded() || !walksAgree) continue;
        ++decoded;
        const std::vector<std::uint32_t> colours = coloursOf(fast.bytes(), form, width, height);
        // The first form that decodes becomes the reference for the later ones.
        if (first.empty())
            first = colours;
        else
            EXPECT_EQ(colours, first) << "form " << static_cast<int>(form);
    }
    EXPECT_TRUE(decoded == 0 || decoded == static_cast<int>(AllOutputForms.size()))
        << decoded << " of the three forms decoded";
    return first;
}

}  // namespace gridfont::testing
