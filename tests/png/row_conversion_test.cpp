// The row conversions beside the byte rules: every walk and form must agree byte for byte
// (decodeColours) at row widths around every vector and table width, for every palette
// size and tRNS length at every index depth, and with transparency keys that about half
// the pixels match. And the output block, which the decoder does not zero, must come out
// the same whatever the heap left in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "png/detail/decoder_record.h"
#include "png/detail/inflate.h"
#include "runtime/detail/allocation.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

// Widths below, at and above the multiples of every loop's step (2, 4, 8 and 10 pixels,
// 8 / depth pixels a byte), and one long row.
std::vector<std::int32_t> rowWidths() {
    std::vector<std::int32_t> widths;
    for (std::int32_t w = 1; w <= 34; ++w) widths.push_back(w);
    for (std::int32_t w : {63, 64, 65, 257}) widths.push_back(w);
    return widths;
}

struct RowImage {
    Bytes file;
    std::int32_t width, height;
};

// Random filtered rows of a width x 3 image (Adam7 with interlace), with the given chunks
// before the image data; where keyPixel is given, about half the pixels of rows with
// filter type None hold it.
RowImage rowImage(std::mt19937& random, std::int32_t width, std::uint8_t depth,
                  std::uint8_t colourType, std::uint8_t interlace,
                  const std::vector<FixtureChunk>& chunks, const Bytes& keyPixel = {}) {
    png::PngDecoder layout{};
    layout.width = width;
    layout.height = 3;
    layout.bitDepth = depth;
    layout.colourType = colourType;
    layout.interlaceMethod = interlace;
    const std::int32_t bytesPerPixel = png::computeBytesPerPixel(layout);
    Bytes scanlines(static_cast<std::size_t>(png::expectedDataSize(layout)));
    for (auto& b : scanlines) b = static_cast<std::uint8_t>(random());
    std::size_t at = 0;
    for (std::int32_t pass = 1; pass <= png::passCount(layout); ++pass) {
        const std::int32_t rowLength = png::scanlineBytes(layout, pass);
        for (std::int32_t row = 0; row < png::passGeometry(layout, pass).rows; ++row) {
            scanlines[at] = static_cast<std::uint8_t>(keyPixel.empty() ? random() % 5 : 0);
            for (std::int32_t i = 0; !keyPixel.empty() && i + bytesPerPixel < rowLength;
                 i += bytesPerPixel)
                if (random() % 2 == 0)
                    std::copy(keyPixel.begin(), keyPixel.end(), scanlines.begin() + at + 1 + i);
            at += static_cast<std::size_t>(rowLength);
        }
    }
    return {simplePng(headerChunk(static_cast<std::uint32_t>(width), 3, depth, colourType,
                                  interlace),
                      scanlines, chunks),
            width, 3};
}

void expectWalksAgree(const RowImage& image) {
    SCOPED_TRACE("width " + std::to_string(image.width));
    EXPECT_FALSE(decodeColours(image.file, image.width, image.height).empty());
}

class IndexedRows : public ::testing::TestWithParam<int> {};

// Palettes of 1, half, all but one and all the entries the depth reaches, with tRNS of no,
// one, all but one and all entries: indices past the palette and past tRNS included.
TEST_P(IndexedRows, EveryPaletteAndTransparencyLength) {
    const auto depth = static_cast<std::uint8_t>(GetParam());
    const std::uint32_t reach = 1u << depth;
    std::mt19937 random(depth);
    std::vector<std::uint32_t> sizes{1, reach / 2, reach - 1, reach};
    for (std::uint32_t entries : sizes) {
        if (entries == 0) continue;
        Bytes palette(3 * entries);
        for (auto& b : palette) b = static_cast<std::uint8_t>(random());
        for (std::uint32_t alphas : {0u, 1u, entries - 1, entries}) {
            std::vector<FixtureChunk> chunks{{"PLTE", palette}};
            if (alphas > 0) {
                Bytes transparency(alphas);
                for (auto& b : transparency) b = static_cast<std::uint8_t>(random());
                chunks.push_back({"tRNS", transparency});
            }
            SCOPED_TRACE(std::to_string(entries) + " entries, " + std::to_string(alphas) +
                         " alphas");
            for (std::int32_t width : rowWidths())
                for (std::uint8_t interlace : {0, 1})
                    expectWalksAgree(rowImage(random, width, depth, 3, interlace, chunks));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, IndexedRows, ::testing::Values(1, 2, 4, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

struct SampleKind {
    std::string name;
    std::uint8_t colourType, depth;
    std::vector<std::uint16_t> key;  // a tRNS key, none when empty
};
// ctest lists the case by its name.
void PrintTo(const SampleKind& kind, std::ostream* out) { *out << kind.name; }

Bytes keyChunkData(const std::vector<std::uint16_t>& key) {
    Bytes data;
    for (std::uint16_t sample : key)
        data.insert(data.end(),
                    {static_cast<std::uint8_t>(sample >> 8), static_cast<std::uint8_t>(sample)});
    return data;
}

// The key as its samples lie in a pixel; none below 8 bits or when it cannot match.
Bytes keyPixelOf(const SampleKind& kind) {
    Bytes bytes;
    if (kind.depth < 8) return bytes;
    for (std::uint16_t sample : kind.key) {
        if (kind.depth == 8 && sample > 255) return {};
        if (kind.depth == 16) bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        bytes.push_back(static_cast<std::uint8_t>(sample));
    }
    return bytes;
}

class SampleRows : public ::testing::TestWithParam<SampleKind> {};

TEST_P(SampleRows, EveryWidthInEveryWalk) {
    const SampleKind& kind = GetParam();
    std::mt19937 random(kind.colourType * 100u + kind.depth);
    std::vector<FixtureChunk> chunks;
    if (!kind.key.empty()) chunks.push_back({"tRNS", keyChunkData(kind.key)});
    for (std::int32_t width : rowWidths())
        for (std::uint8_t interlace : {0, 1})
            expectWalksAgree(rowImage(random, width, kind.depth, kind.colourType, interlace,
                                      chunks, keyPixelOf(kind)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, SampleRows, ::testing::Values(
    SampleKind{"Grey1Key", 0, 1, {1}},
    SampleKind{"Grey2Key", 0, 2, {2}},
    SampleKind{"Grey4Key", 0, 4, {9}},
    SampleKind{"Grey8Key", 0, 8, {200}},
    SampleKind{"Grey16", 0, 16, {}},
    SampleKind{"Grey16Key", 0, 16, {0x12FE}},
    SampleKind{"GreyAlpha8", 4, 8, {}},
    SampleKind{"GreyAlpha16", 4, 16, {}},
    SampleKind{"Truecolour8", 2, 8, {}},
    SampleKind{"Truecolour8Key", 2, 8, {255, 0, 128}},
    SampleKind{"Truecolour8KeyBeyond255", 2, 8, {256, 0, 128}},
    SampleKind{"Truecolour16", 2, 16, {}},
    SampleKind{"Truecolour16Key", 2, 16, {0x1234, 0, 0xFFFE}},
    SampleKind{"TruecolourAlpha8", 6, 8, {}},
    SampleKind{"TruecolourAlpha16", 6, 16, {}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Hooks whose new blocks come filled with one byte value, so that any byte the decoder
// leaves unwritten shows as a difference between two fills.
std::uint8_t fillByte = 0;

void* filledAllocate(std::size_t bytes) { return std::calloc(bytes, 1); }
void* filledReallocate(void* block, std::size_t bytes) {
    void* grown = std::realloc(block, bytes);
    if (block == nullptr && grown != nullptr) std::memset(grown, fillByte, bytes);
    return grown;
}
void filledRelease(void* block) { std::free(block); }
constexpr detail::AllocationHooks FilledHooks{&filledAllocate, &filledReallocate, &filledRelease};

Bytes blockUnder(std::uint8_t fill, const Bytes& file, PngOutputForm form, PngWalk walk,
                 std::size_t size) {
    fillByte = fill;
    detail::setAllocationHooks(&FilledHooks);
    const DecodedBlock block = decodeBlock(file, form, walk);
    detail::setAllocationHooks(nullptr);
    if (!block.decoded()) return {};
    return Bytes(block.bytes(), block.bytes() + size);
}

TEST(OutputBlock, EveryByteWrittenWhateverTheHeapHeld) {
    std::mt19937 random(7);
    const std::vector<RowImage> images{
        rowImage(random, 5, 8, 6, 0, {}),   // HeaderImage rows of 20 bytes padded to 32
        rowImage(random, 9, 1, 0, 1, {}),   // Adam7, packed samples
        rowImage(random, 33, 16, 2, 0, {}),
        rowImage(random, 1, 8, 2, 1, {})};  // one column: most passes empty
    for (const RowImage& image : images) {
        for (PngOutputForm form : AllOutputForms) {
            const std::size_t size = layoutBytes(form, image.width, image.height);
            for (PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
                const Bytes zeros = blockUnder(0x00, image.file, form, walk, size);
                ASSERT_EQ(zeros.size(), size);
                EXPECT_EQ(blockUnder(0xA5, image.file, form, walk, size), zeros)
                    << "width " << image.width << ", form " << static_cast<int>(form)
                    << ", walk " << static_cast<int>(walk);
            }
        }
    }
}

}  // namespace
}  // namespace gridfont::testing
