// Pixel conversion and the output forms: every colour type and depth by its rules (packed
// samples, high bytes of 16-bit samples, tRNS keys at their own depth, indices beyond the
// palette), and the three layouts byte for byte (headers, pitch and padding, row order,
// byte order, the compact header's limits, forms outside 1-3).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <gridfont/image.h>
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

// Builds small PNG files in memory, decodes them and compares the result with colours packed as
// 0xAARRGGBB or with the raw bytes of the output block. The PixelRule cases go from scanlines
// through simplePng to decodeColours. The layout tests decode a whiteImage, or a 2 x 2 picture,
// once with each walk in AllWalks, then read header fields and pixels at fixed offsets with
// little16 and little32 and check the allocation with expectBlockOfSize. What the tests share is
// constant, so none depends on another having run.
constexpr std::uint32_t colour(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
// Opaque unless told otherwise. A pixel matched by a tRNS key is written with alpha 0 but keeps
// its grey: grey(170, 0) is 0x00AAAAAA, not 0.
constexpr std::uint32_t grey(std::uint32_t v, std::uint32_t alpha = 255) {
    return colour(alpha, v, v, v);
}

struct PixelCase {
    std::string name;
    std::uint32_t width, height;
    std::uint8_t depth, colourType;
    // Rows before compression, each starting with its filter type byte, which is 0 in the cases
    // below, so the bytes after it are the samples themselves.
    Bytes scanlines;
    std::vector<FixtureChunk> chunks;  // between IHDR and IDAT
    // Expected result, width * height values, rows top to bottom.
    std::vector<std::uint32_t> colours;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

class PixelRule : public ::testing::TestWithParam<PixelCase> {};

// Samples are taken from the high bits down and spread to 0-255: Grey2's 0b00011011 holds 0, 1, 2,
// 3 and gives 0, 85, 170, 255. Keys are compared before a sample is shortened: 0x1234 and 0x1235
// both give grey 0x12, but only the first is transparent. A key is not shortened either: 266 has
// the low byte 10, yet must not match the 8-bit sample 10. A refused file gives no colours and so
// fails, as each case expects at least one.
TEST_P(PixelRule, GivesTheColours) {
    const PixelCase& c = GetParam();
    const Bytes file =
        simplePng(headerChunk(c.width, c.height, c.depth, c.colourType), c.scanlines, c.chunks);
    EXPECT_EQ(decodeColours(file, static_cast<std::int32_t>(c.width),
                            static_cast<std::int32_t>(c.height)),
              c.colours);
}

// Only indices 0 and 1 have a colour. Indexed2's 0b00010111 holds 0, 1, 1, 3, and the 3 must come
// out opaque black; with a six-entry tRNS, index 5 is still black but takes alpha 7.
const FixtureChunk TwoEntryPalette{"PLTE", {10, 20, 30, 40, 50, 60}};
constexpr std::uint32_t White = grey(255);
constexpr std::uint32_t Black = grey(0);

// Each case: name, width, height, bit depth, colour type; scanlines; chunks; colours.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, PixelRule, ::testing::Values(
    PixelCase{"Grey1", 2, 1, 1, 0,
              {0, 0b10000000}, {}, {grey(255), grey(0)}},
    PixelCase{"Grey2", 4, 1, 2, 0,
              {0, 0b00011011}, {}, {grey(0), grey(85), grey(170), grey(255)}},
    PixelCase{"Grey4", 3, 1, 4, 0,
              {0, 0x0F, 0x80}, {}, {grey(0), grey(255), grey(136)}},
    PixelCase{"Grey8", 2, 1, 8, 0,
              {0, 0, 201}, {}, {grey(0), grey(201)}},
    PixelCase{"Grey16HighByte", 2, 1, 16, 0,
              {0, 0x12, 0xFF, 0xFF, 0x00}, {}, {grey(0x12), grey(0xFF)}},
    // Nine 1-bit pixels a row: the second byte's low 7 bits are not pixels.
    PixelCase{"Grey1Width9RowEnds", 9, 2, 1, 0,
              {0, 0b10101010, 0b11111111, 0, 0b01010101, 0b01111111}, {},
              {White, Black, White, Black, White, Black, White, Black, White,
               Black, White, Black, White, Black, White, Black, White, Black}},
    PixelCase{"Grey1KeyOne", 2, 1, 1, 0,
              {0, 0b10000000}, {{"tRNS", bigEndian16s({1})}}, {grey(255, 0), grey(0)}},
    PixelCase{"Grey2KeyTwo", 4, 1, 2, 0,
              {0, 0b00011011}, {{"tRNS", bigEndian16s({2})}},
              {grey(0), grey(85), grey(170, 0), grey(255)}},
    PixelCase{"Grey8Key", 2, 1, 8, 0,
              {0, 10, 11}, {{"tRNS", bigEndian16s({10})}}, {grey(10, 0), grey(11)}},
    PixelCase{"Grey8KeyAbove255NeverMatches", 1, 1, 8, 0,
              {0, 10}, {{"tRNS", bigEndian16s({266})}}, {grey(10)}},
    PixelCase{"Grey16KeyAtItsOwnDepth", 2, 1, 16, 0,
              {0, 0x12, 0x34, 0x12, 0x35}, {{"tRNS", bigEndian16s({0x1234})}},
              {grey(0x12, 0), grey(0x12)}},
    PixelCase{"GreyAlpha8", 1, 1, 8, 4,
              {0, 0x40, 0x80}, {}, {grey(0x40, 0x80)}},
    PixelCase{"GreyAlpha16", 1, 1, 16, 4,
              {0, 0x12, 0x34, 0x56, 0x78}, {}, {grey(0x12, 0x56)}},
    PixelCase{"Truecolour8", 1, 1, 8, 2,
              {0, 1, 2, 3}, {}, {colour(255, 1, 2, 3)}},
    PixelCase{"Truecolour16", 1, 1, 16, 2,
              {0, 1, 0xF1, 2, 0xF2, 3, 0xF3}, {}, {colour(255, 1, 2, 3)}},
    PixelCase{"Truecolour8MagentaKey", 3, 1, 8, 2,
              {0, 255, 0, 255, 255, 0, 254, 0, 0, 255}, {{"tRNS", bigEndian16s({255, 0, 255})}},
              {colour(0, 255, 0, 255), colour(255, 255, 0, 254), colour(255, 0, 0, 255)}},
    PixelCase{"Truecolour8Key256NeverMatches", 1, 1, 8, 2,
              {0, 0, 0, 255}, {{"tRNS", bigEndian16s({256, 0, 255})}}, {colour(255, 0, 0, 255)}},
    PixelCase{"Truecolour16KeyAtItsOwnDepth", 2, 1, 16, 2,
              {0, 0x12, 0x34, 0, 0, 0xFF, 0xFF, 0x12, 0x34, 0, 0, 0xFF, 0xFE},
              {{"tRNS", bigEndian16s({0x1234, 0, 0xFFFF})}},
              {colour(0, 0x12, 0, 0xFF), colour(255, 0x12, 0, 0xFF)}},
    PixelCase{"TruecolourAlpha8", 1, 1, 8, 6,
              {0, 1, 2, 3, 4}, {}, {colour(4, 1, 2, 3)}},
    PixelCase{"TruecolourAlpha16", 1, 1, 16, 6,
              {0, 1, 0xF1, 2, 0xF2, 3, 0xF3, 4, 0xF4}, {}, {colour(4, 1, 2, 3)}},
    PixelCase{"Indexed2", 4, 1, 2, 3,
              {0, 0b00010111}, {TwoEntryPalette},
              {colour(255, 10, 20, 30), colour(255, 40, 50, 60), colour(255, 40, 50, 60),
               colour(255, 0, 0, 0)}},
    PixelCase{"IndexedBeyondPaletteBlack", 2, 1, 8, 3,
              {0, 1, 5}, {TwoEntryPalette}, {colour(255, 40, 50, 60), colour(255, 0, 0, 0)}},
    PixelCase{"IndexedBeyondPaletteTakesItsAlpha", 2, 1, 8, 3,
              {0, 1, 5}, {TwoEntryPalette, {"tRNS", {1, 2, 3, 4, 5, 7}}},
              {colour(2, 40, 50, 60), colour(7, 0, 0, 0)}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// A width x height 1-bit greyscale image, every pixel white.
Bytes whiteImage(std::uint32_t width, std::uint32_t height) {
    // Rounded up to whole bytes: 9 pixels need 2 bytes and 300 need 38. The unused low bits of the
    // last byte are set as well, and are not pixels. Each row gets a leading 0, the filter type
    // None.
    const std::size_t rowBytes = (width + 7) / 8;
    Bytes scanlines;
    for (std::uint32_t y = 0; y < height; ++y) {
        scanlines.push_back(0);
        scanlines.insert(scanlines.end(), rowBytes, 0xFF);
    }
    return simplePng(headerChunk(width, height, 1, 0), scanlines);
}

// Goes through memcpy, so the offset need not be aligned. The bytes are taken in the host's order,
// which makes this the little-endian value on a little-endian machine. The caller must keep offset
// + 4 within the block, as nothing here checks it.
std::uint32_t little32(const ImageBuffer* image, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(image) + offset, 4);
    return v;
}

std::uint16_t little16(const ImageBuffer* image, std::size_t offset) {
    std::uint16_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(image) + offset, 2);
    return v;
}

// Where the allocator's size is not exact, it may report more than was asked for, so only a block
// that is too small can be noticed there.
void expectBlockOfSize(const void* image, std::size_t bytes) {
    if (allocatedBytesExact())
        EXPECT_EQ(allocatedBytes(image), bytes);
    else
        EXPECT_GE(allocatedBytes(image), bytes);
}

// The reference walk is held to the same fixed bytes as the other two, not just used to compare
// them with. A walk added here joins every layout test below.
constexpr std::array<PngWalk, 3> AllWalks{PngWalk::Fast, PngWalk::Portable, PngWalk::Reference};

TEST(CompactImage, HeaderAndBlockOf300By200) {
    const Bytes file = whiteImage(300, 200);
    for (PngWalk walk : AllWalks) {
        const OwnedImage image = decode(file, PngOutputForm::CompactImage, walk);
        // Stops the test here on null, since the lines below read through the pointer.
        ASSERT_NE(image, nullptr);
        // The first field is width * 8 + 4, here 300 * 8 + 4; the second is the height alone.
        EXPECT_EQ(little16(image.get(), 0), 2404);
        EXPECT_EQ(little16(image.get(), 2), 200);
        expectBlockOfSize(image.get(), 4 + 300 * 200 * 4);
        ImageLayout layout;
        ASSERT_TRUE(describeImage(image.get(), layout)) << "the runtime reads the header";
        EXPECT_EQ(layout.bytesPerPixel, 4);
        EXPECT_EQ(layout.width, 300);
        EXPECT_EQ(layout.height, 200);
        EXPECT_EQ(layout.pitch, 1200);
        // Pixels follow the 4-byte header with no padding between rows, so this is offset 4 +
        // 59999 * 4 = 240000, the last four bytes of the 240004-byte block.
        EXPECT_EQ(little32(image.get(), 4 + (199 * 300 + 299) * 4), grey(255)) << "last pixel";
    }
}

struct CompactLimitCase {
    std::string name;
    std::uint32_t width, height;
    bool compactDecodes;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const CompactLimitCase& c, std::ostream* out) { *out << c.name; }

class CompactLimit : public ::testing::TestWithParam<CompactLimitCase> {};

// Past the limit the compact form must give null rather than a header with a wrapped field, while
// the same file still decodes in the other two forms.
TEST_P(CompactLimit, OnlyWhatTheHeaderCanDescribe) {
    const CompactLimitCase& c = GetParam();
    const Bytes file = whiteImage(c.width, c.height);
    for (PngWalk walk : AllWalks) {
        const OwnedImage compact = decode(file, PngOutputForm::CompactImage, walk);
        // Not an ASSERT, because null is the right answer for half of the cases; the header is
        // read only when there is an image.
        EXPECT_EQ(compact != nullptr, c.compactDecodes);
        if (compact != nullptr) {
            EXPECT_EQ(little16(compact.get(), 0), static_cast<std::uint16_t>(c.width * 8 + 4));
            EXPECT_EQ(little16(compact.get(), 2), c.height);
        }
        // The other forms have room for any of these.
        EXPECT_NE(decode(file, PngOutputForm::HeaderImage, walk), nullptr);
        EXPECT_TRUE(decodeRgba(file, walk));
    }
}

// Both header fields have 16 bits. Width 8191 gives 8191 * 8 + 4 = 65532, which fits, and 8192
// gives 65540, which does not. The height is stored as it is, so 65535 is the last that fits.
INSTANTIATE_TEST_SUITE_P(Sizes, CompactLimit,
                         ::testing::Values(CompactLimitCase{"Width8191", 8191, 1, true},
                                           CompactLimitCase{"Width8192", 8192, 1, false},
                                           CompactLimitCase{"Height65535", 1, 65535, true},
                                           CompactLimitCase{"Height65536", 1, 65536, false}),
                         [](const auto& info) { return info.param.name; });

class HeaderImagePitch : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(HeaderImagePitch, RowsPaddedTo32BytesWithZeros) {
    const std::int32_t width = GetParam();
    constexpr std::int32_t Height = 3;
    // The row's width * 4 bytes rounded up to a multiple of 32: width 8 fills 32 exactly, width 9
    // needs 36 and gets 64. Two values are enough only up to width 16, so a wider range below
    // needs the general rounding here.
    const std::uint32_t pitch = width <= 8 ? 32 : 64;
    for (PngWalk walk : AllWalks) {
        const OwnedImage image = decode(whiteImage(static_cast<std::uint32_t>(width), Height),
                                        PngOutputForm::HeaderImage, walk);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(little32(image.get(), 0), 7u);
        EXPECT_EQ(little32(image.get(), 4), 4u);
        EXPECT_EQ(little32(image.get(), 8), static_cast<std::uint32_t>(width));
        EXPECT_EQ(little32(image.get(), 12), static_cast<std::uint32_t>(Height));
        EXPECT_EQ(little32(image.get(), 16), pitch);
        // The words at 20, 24 and 28 complete the 32-byte header, and the first row starts right
        // after them.
        for (std::size_t reserved = 20; reserved < 32; reserved += 4)
            EXPECT_EQ(little32(image.get(), reserved), 0u);
        expectBlockOfSize(image.get(), 32 + pitch * Height);
        for (std::int32_t y = 0; y < Height; ++y) {
            for (std::uint32_t offset = 0; offset < pitch; offset += 4) {
                // The loop covers the whole pitch, padding included. With width 3, offsets 0, 4
                // and 8 are white and 12 to 28 must be zero, so leftover memory in the padding
                // would show.
                const std::uint32_t expected =
                    offset < static_cast<std::uint32_t>(width) * 4 ? grey(255) : 0u;
                EXPECT_EQ(little32(image.get(), 32 + y * pitch + offset), expected)
                    << "row " << y << " byte " << offset;
            }
        }
    }
}

// Range leaves out its end, so the widths are 1 to 16, on both sides of the step from 8 to 9 where
// the pitch doubles.
INSTANTIATE_TEST_SUITE_P(Widths, HeaderImagePitch, ::testing::Range(1, 17),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

// The rows are stored last one first, but pixels within a row stay left to right, each as the
// bytes R, G, B, A. The red top-left pixel is therefore found at byte 8, after the two pixels of
// the bottom row.
TEST(BottomUpRgba, TopLeftPixelStartsTheLastRow) {
    // 2 x 2 truecolour: red, green / blue, white-ish.
    const Bytes file =
        simplePng(headerChunk(2, 2, 8, 2), {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 1, 2, 3});
    for (PngWalk walk : AllWalks) {
        const RgbaPixels pixels = decodeRgba(file, walk);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels.width, 2);
        EXPECT_EQ(pixels.height, 2);
        ASSERT_EQ(pixels.byteCount(), 16u);
        expectBlockOfSize(pixels.bytes.get(), 2 * 2 * 4);
        // Copied into a Bytes so that one comparison covers the length and every byte.
        const Bytes block(pixels.view().begin(), pixels.view().end());
        EXPECT_EQ(block, (Bytes{0, 0, 255, 255, 1, 2, 3, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    }
}

TEST(OutputForm, OutsideOneToThreeGivesNull) {
    const Bytes file = whiteImage(3, 3);
    for (PngWalk walk : AllWalks) {
        for (const std::int32_t form : {0, 4, -1, 100})
            EXPECT_EQ(decode(file, static_cast<PngOutputForm>(form), walk), nullptr)
                << "form " << form;
        // The same file decodes in a valid form, so the nulls above come from the form and not
        // from the picture.
        EXPECT_NE(decode(file, PngOutputForm::CompactImage, walk), nullptr);
    }
}

}  // namespace
}  // namespace gridfont::testing
