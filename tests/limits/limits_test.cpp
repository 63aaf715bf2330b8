// Every limit of gridfont/limits.h at its edge (a size exactly at the limit passes, one
// byte or pixel more is refused with the usual failure result), and the hostile inputs the
// limits exist for: each ends at once, with a failure, having held little memory. Memory
// is read through the allocation probe, so the figures are exact under the sanitizers too.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <ostream>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/glyph_builder.h"
#include "runtime/detail/png_writer.h"
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/test_support.h"

namespace gridfont::testing {
namespace {

constexpr std::uint64_t HalfGiB = 512ull << 20;

// Greyscale 8-bit, every scanline filter 0 and zeros, deflated row by row: a file of about
// a thousandth of its inflated size, built without holding the inflated data.
Bytes zeroRowsPng(std::uint32_t width, std::uint32_t height) {
    z_stream stream{};
    // Run-length matching: as small as the best level for zeros, and many times faster.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_RLE), Z_OK);
    Bytes row(width + 1, 0);
    Bytes compressed;
    std::vector<std::uint8_t> out(1 << 16);
    for (std::uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            compressed.insert(compressed.end(), out.data(), stream.next_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return pngFile({headerChunk(width, height, 8, 0), imageDataChunk(compressed), endChunk()});
}

// ---- PNG limits, each at its edge -------------------------------------------------------

// A 20 x 10 8-bit truecolour picture: what each limit is measured against.
struct PngNeeds {
    Bytes file;
    std::uint64_t chunkBytes;  // its longest chunk's data
};

PngNeeds smallPng() {
    Bytes scanlines;
    for (int y = 0; y < 10; ++y) {
        scanlines.push_back(static_cast<std::uint8_t>(y % 5));
        for (int i = 0; i < 60; ++i) scanlines.push_back(static_cast<std::uint8_t>(y * 60 + i));
    }
    const Bytes compressed = zlibCompress(scanlines);
    return {simplePng(headerChunk(20, 10, 8, 2), scanlines), compressed.size()};
}

struct PngLimitCase {
    const char* name;
    std::uint64_t ResourceLimits::*field;
    std::uint64_t needed;  // for smallPng() as CompactImage; 0: from the file
};

void PrintTo(const PngLimitCase& c, std::ostream* out) { *out << c.name; }

class PngLimit : public ::testing::TestWithParam<PngLimitCase> {};

TEST_P(PngLimit, PassesAtTheLimitAndIsRefusedPastIt) {
    const PngLimitCase& c = GetParam();
    const PngNeeds png = smallPng();
    const std::uint64_t needed = c.needed != 0 ? c.needed
                                 : c.field == &ResourceLimits::pngChunkBytes ? png.chunkBytes
                                                                             : png.file.size();
    const auto path = std::filesystem::temp_directory_path() / ("gridfont-limit-" + std::string(c.name));
    writeFile(path, png.file);
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        ResourceLimits limits = DefaultResourceLimits;
        limits.*c.field = needed;
        {
            ScopedLimits scoped(limits);
            EXPECT_NE(decode(png.file, PngOutputForm::CompactImage, walk), nullptr) << c.name;
            OwnedImage loaded(loadPng(path.string(), PngOutputForm::CompactImage));
            EXPECT_NE(loaded, nullptr) << c.name;
        }
        limits.*c.field = needed - 1;
        {
            ScopedLimits scoped(limits);
            if (c.field != &ResourceLimits::pngFileBytes) {
                EXPECT_EQ(decode(png.file, PngOutputForm::CompactImage, walk), nullptr) << c.name;
            }
            OwnedImage loaded(loadPng(path.string(), PngOutputForm::CompactImage));
            EXPECT_EQ(loaded, nullptr) << c.name;
        }
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PngLimit,
    ::testing::Values(PngLimitCase{"Width", &ResourceLimits::pngWidth, 20},
                      PngLimitCase{"Height", &ResourceLimits::pngHeight, 10},
                      PngLimitCase{"Pixels", &ResourceLimits::pngPixels, 200},
                      PngLimitCase{"InflatedBytes", &ResourceLimits::pngInflatedBytes, 10 * 61},
                      PngLimitCase{"OutputBytes", &ResourceLimits::pngOutputBytes, 4 + 20 * 10 * 4},
                      PngLimitCase{"ImageBytes", &ResourceLimits::imageBytes, 4 + 20 * 10 * 4},
                      PngLimitCase{"ChunkBytes", &ResourceLimits::pngChunkBytes, 0},
                      PngLimitCase{"FileBytes", &ResourceLimits::pngFileBytes, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The output limit applies to the block of the form asked for.
TEST(PngOutputLimit, IsTheBlockOfEachForm) {
    const Bytes file = smallPng().file;
    for (const PngOutputForm form : AllOutputForms) {
        const std::uint64_t bytes = layoutBytes(form, 20, 10);
        ResourceLimits limits = DefaultResourceLimits;
        limits.pngOutputBytes = bytes;
        {
            ScopedLimits scoped(limits);
            EXPECT_TRUE(decodeBlock(file, form).decoded()) << static_cast<int>(form);
        }
        limits.pngOutputBytes = bytes - 1;
        ScopedLimits scoped(limits);
        EXPECT_FALSE(decodeBlock(file, form).decoded()) << static_cast<int>(form);
    }
}

// A 520 KB file of 8191 x 65535 zero rows: 512 MiB inflated and a 2 GiB output. Refused from
// its header, before anything is inflated or allocated for the image.
TEST(HostilePng, ZeroRowsOfEightThousandByAllTheRowsAreRefusedFromTheHeader) {
    const Bytes file = zeroRowsPng(8191, 65535);
    EXPECT_LT(file.size(), 1u << 20);
    const auto path = std::filesystem::temp_directory_path() / "gridfont-zero-rows.png";
    writeFile(path, file);
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        for (const PngOutputForm form : AllOutputForms) {
            AllocationProbe probe;
            EXPECT_FALSE(decodeBlock(file, form, walk).decoded());
            // The chunk list only: no IDAT block, no inflated data, no output.
            EXPECT_LT(probe.peakBytes(), 4096u);
        }
    }
    AllocationProbe probe;
    EXPECT_EQ(OwnedImage(loadPng(path.string(), PngOutputForm::CompactImage)), nullptr);
    EXPECT_LT(probe.peakBytes(), file.size() + 4096);
    std::filesystem::remove(path);
}

// Within the limits, a decode holds the file, the inflated data (as the one block it is
// inflated into) and the output, and no more: the gathered IDAT data goes before the
// output is made, and no walk copies the inflated data.
TEST(PngPeak, IsAtMostInputInflatedDataAndOutput) {
    const std::uint32_t width = 300, height = 200;
    Bytes scanlines;
    for (std::uint32_t y = 0; y < height; ++y) {
        scanlines.push_back(static_cast<std::uint8_t>(y % 5));
        for (std::uint32_t i = 0; i < width * 4; ++i) scanlines.push_back(static_cast<std::uint8_t>(i ^ y));
    }
    const Bytes file = simplePng(headerChunk(width, height, 8, 6), scanlines);
    const double inflateBlock = static_cast<double>(scanlines.size()) * 1.2 + 12;
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        AllocationProbe probe;
        OwnedImage image = decode(file, PngOutputForm::CompactImage, walk);
        ASSERT_NE(image, nullptr);
        const double bound = static_cast<double>(file.size()) + inflateBlock +
                             static_cast<double>(layoutBytes(PngOutputForm::CompactImage, width, height)) +
                             16.0 * 1024;  // chunk records and a walk's row buffers
        EXPECT_LT(static_cast<double>(probe.peakBytes()), bound) << static_cast<int>(walk);
    }
}

// ---- images and BMP files -----------------------------------------------------------------

TEST(ImageLimit, ImageCreateAndImageAllocatePassAtTheLimitAndRefusePastIt) {
    freshRuntime();
    ASSERT_TRUE(setScreenMode(19, 32));
    const std::uint64_t bytes = imageBlockBytes(100, 50, 4);  // 32 + 400 x 50
    EXPECT_EQ(bytes, 32u + 400u * 50u);
    ResourceLimits limits = DefaultResourceLimits;
    limits.imageBytes = bytes;
    {
        ScopedLimits scoped(limits);
        ImageBuffer* image = imageCreate(100, 50, 0, 32);
        EXPECT_NE(image, nullptr);
        imageDestroy(image);
        ImageBuffer* block = imageAllocate(bytes);
        EXPECT_NE(block, nullptr);
        imageDestroy(block);
    }
    limits.imageBytes = bytes - 1;
    ScopedLimits scoped(limits);
    EXPECT_EQ(imageCreate(100, 50, 0, 32), nullptr);
    EXPECT_EQ(imageAllocate(bytes), nullptr);
    EXPECT_EQ(imageBlockBytes(100, 50, 4), 0u);
}

TEST(ImageLimit, ZeroMeansNoLimitAndTheDefaultsRefuseAGibibyte) {
    EXPECT_EQ(imageBlockBytes(16384, 16383, 4), 0u);  // 1 GiB, past the default 256 MiB
    ScopedLimits scoped(NoResourceLimits);
    EXPECT_EQ(imageBlockBytes(16384, 16383, 4), 32u + 65536ull * 16383);
    EXPECT_EQ(imageBlockBytes(0x7FFFFFFF, 0x7FFFFFFF, 4), 0u);  // the pitch does not fit 32 bits
}

class BmpFileLimit : public InTempDirectory {};

TEST_F(BmpFileLimit, PassesAtTheLimitAndIsRefusedPastItChangingNothing) {
    ASSERT_TRUE(setScreenMode(19, 32));
    const Bytes bmp = bmpFile(6, 4, 24);
    writeFile("p.bmp", bmp);
    ResourceLimits limits = DefaultResourceLimits;
    limits.bmpFileBytes = bmp.size() - 1;
    {
        ScopedLimits scoped(limits);
        const ScreenCopy before = copyScreen();
        EXPECT_FALSE(loadBmp("p.bmp"));
        EXPECT_TRUE(copyScreen() == before);
    }
    limits.bmpFileBytes = bmp.size();
    ScopedLimits scoped(limits);
    AllocationProbe probe;
    EXPECT_TRUE(loadBmp("p.bmp"));
    EXPECT_EQ(probe.peakBytes(), bmp.size());  // the file, read once into one block
}

// ---- fonts --------------------------------------------------------------------------------

class FontBudget : public InTempDirectory {};

// Three glyphs of known cost (image block, table entry and the drawing data made for
// each): a budget of exactly their sum loads; one byte less stops before the third,
// keeping two usable glyphs that freeFont releases.
TEST_F(FontBudget, ChargesEveryGlyphImageAndEntryBeforeMakingIt) {
    ASSERT_TRUE(setScreenMode(19, 32));
    writeFile("p.bmp", bmpFile(40, 20, 24));
    const std::vector<Rect> rects{{0, 0, 9, 9}, {10, 0, 17, 19}, {20, 5, 39, 14}};
    writeText("f.ini", descriptionText("p.bmp", "bmp", 32, 3, rects));
    std::uint64_t total = 0;
    for (const Rect& r : rects) {
        const std::int32_t w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
        const std::uint64_t cost = detail::glyphCost(w, h, 4, false, false);
        // The drawing data is charged too: at 32 bits the row spans come on top.
        EXPECT_GT(cost, imageBlockBytes(w, h, 4) + sizeof(GlyphEntry) + 2 * sizeof(std::int32_t) * h);
        total += cost;
    }

    for (const bool enough : {true, false}) {
        ResourceLimits limits = DefaultResourceLimits;
        limits.fontGlyphBytes = enough ? total : total - 1;
        ScopedLimits scoped(limits);
        const ScreenCopy before = copyScreen();
        AllocationProbe probe;
        BitmapFont font;
        loadFont("f.ini", font);
        EXPECT_EQ(font.status, enough ? FontStatus::Loaded : FontStatus::OverBudget);
        EXPECT_EQ(font.glyphCount, enough ? 3 : 2);
        ASSERT_EQ(font.glyphs.size(), enough ? 3u : 2u);
        for (const GlyphEntry& glyph : font.glyphs) EXPECT_NE(glyph.image, nullptr);
        EXPECT_TRUE(copyScreen() == before);  // the BMP's screen is put back either way
        freeFont(font);
        EXPECT_EQ(font.status, FontStatus::Empty);
        EXPECT_EQ(probe.liveBytes(), 0u);
    }
}

// A rectangle whose image would pass the image size limit ends the load with TooLarge.
TEST_F(FontBudget, AGlyphLargerThanAnImageMayBeIsTooLarge) {
    ASSERT_TRUE(setScreenMode(19, 32));
    writeText("f.ini", descriptionText("p.png", "png", 32, 3, {{0, 0, 3, 3}, {0, 0, 99, 99}, {0, 0, 1, 1}}));
    // A picture that reads: one that does not ends the load before any rectangle.
    ASSERT_TRUE(writePngRgba("p.png", 4, 4, std::vector<std::uint32_t>(16, 0xFF102030)));
    ResourceLimits limits = DefaultResourceLimits;
    limits.imageBytes = imageBlockBytes(100, 100, 4) - 1;
    ScopedLimits scoped(limits);
    BitmapFont font;
    loadFont("f.ini", font);
    EXPECT_EQ(font.status, FontStatus::TooLarge);
    EXPECT_EQ(font.glyphCount, 1);
    freeFont(font);
}

TEST(FontStatusSentences, NameTheLimits) {
    EXPECT_EQ(describeFontStatus(FontStatus::TooLarge),
              "a character's rectangle is larger than an image may be, or memory ran out");
    EXPECT_EQ(describeFontStatus(FontStatus::OverBudget),
              "the characters together need more memory than a font may hold");
    EXPECT_EQ(static_cast<int>(FontStatus::TooLarge), -7);
    EXPECT_EQ(static_cast<int>(FontStatus::OverBudget), -8);
}

class HostileDescription : public InTempDirectory {};

// About 100 bytes: a count of two thousand million and four rectangles of 16384 x 16383
// pixels, 1 GiB each at 32 bits. Refused at the first rectangle, before its image is made,
// whether the image size limit or (with that limit off) the font's budget stops it.
TEST_F(HostileDescription, HugeCountAndGibibyteRectanglesEndAtOnce) {
    ASSERT_TRUE(setScreenMode(19, 32));
    const Rect huge{0, 0, 16383, 16382};
    const std::string text =
        descriptionText("p.png", "png", 32, 2000000000, {huge, huge, huge, huge});
    EXPECT_LE(text.size(), 106u);
    writeText("f.ini", text);
    ASSERT_TRUE(writePngRgba("p.png", 4, 4, std::vector<std::uint32_t>(16, 0xFF102030)));
    struct Case {
        const char* name;
        std::uint64_t imageBytes;
        FontStatus status;
    };
    for (const Case& c : {Case{"default limits", DefaultResourceLimits.imageBytes, FontStatus::TooLarge},
                          Case{"no image limit", 0, FontStatus::OverBudget}}) {
        ResourceLimits limits = DefaultResourceLimits;
        limits.imageBytes = c.imageBytes;
        ScopedLimits scoped(limits);
        const auto start = std::chrono::steady_clock::now();
        AllocationProbe probe;
        BitmapFont font;
        loadFont("f.ini", font);
        EXPECT_EQ(font.status, c.status) << c.name;
        EXPECT_EQ(font.glyphCount, 0) << c.name;
        EXPECT_LT(probe.peakBytes(), HalfGiB) << c.name;
        EXPECT_LT(probe.peakBytes(), 1u << 20) << c.name;  // in fact: nothing of note
        freeFont(font);
        EXPECT_EQ(probe.liveBytes(), 0u) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
}

// Through a font: the PNG picture of 8191 x 65535 zero rows is refused from its header.
TEST_F(HostileDescription, ZeroRowsPictureCostsItsFileOnly) {
    ASSERT_TRUE(setScreenMode(19, 32));
    const Bytes png = zeroRowsPng(8191, 65535);
    writeFile("z.png", png);
    writeText("f.ini", descriptionText("z.png", "png", 32, 1, {{0, 0, 7, 7}}));
    AllocationProbe probe;
    BitmapFont font;
    loadFont("f.ini", font);
    EXPECT_LT(probe.peakBytes(), png.size() + (1u << 16));
    freeFont(font);
    EXPECT_EQ(probe.liveBytes(), 0u);
}

}  // namespace
}  // namespace gridfont::testing
