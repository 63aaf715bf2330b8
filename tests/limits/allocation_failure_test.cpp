// Allocation failures: a PNG decode, a BMP load and a font load run again and again with
// every n-th allocation failing, for every n from 1 up to the number of allocations a clean
// run makes. Each run gives either the clean result or its failure result (null, false, a
// failure status), crashes nowhere (the sanitizers watch every access), changes nothing it
// should not, and holds nothing once its result is released.
#include <gtest/gtest.h>

#include <cstring>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "runtime/detail/png_writer.h"
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/allocation_probe.h"

namespace gridfont::testing {
namespace {

// The whole output block, header included, to compare results exactly.
Bytes blockBytes(const DecodedBlock& block, PngOutputForm form, std::int32_t width, std::int32_t height) {
    const std::uint8_t* bytes = block.bytes();
    return Bytes(bytes, bytes + layoutBytes(form, width, height));
}

// An indexed picture with a palette, transparency and its image data split over three
// IDAT chunks, Adam7-interlaced: every allocation of the decoder happens at least once.
Bytes manyChunkPng(std::int32_t& width, std::int32_t& height) {
    width = 13, height = 9;
    Bytes scanlines;
    // Adam7 passes of a 13 x 9 4-bit image: rows of (columns x 4 + 7) / 8 bytes plus filter.
    const int firstRow[7] = {0, 0, 4, 0, 2, 0, 1}, firstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
    const int rowStep[7] = {8, 8, 8, 4, 4, 2, 2}, columnStep[7] = {8, 8, 4, 4, 2, 2, 1};
    for (int pass = 0; pass < 7; ++pass) {
        const int columns = (width - firstColumn[pass] + columnStep[pass] - 1) / columnStep[pass];
        const int rows = (height - firstRow[pass] + rowStep[pass] - 1) / rowStep[pass];
        if (columns <= 0 || rows <= 0) continue;
        for (int r = 0; r < rows; ++r) {
            scanlines.push_back(static_cast<std::uint8_t>((r + pass) % 5));
            for (int b = 0; b < (columns * 4 + 7) / 8; ++b)
                scanlines.push_back(static_cast<std::uint8_t>(b * 37 + r * 11 + pass));
        }
    }
    const Bytes compressed = zlibCompress(scanlines);
    const std::size_t third = compressed.size() / 3;
    Bytes palette;
    for (int i = 0; i < 16 * 3; ++i) palette.push_back(static_cast<std::uint8_t>(i * 5));
    return pngFile({headerChunk(13, 9, 4, 3, 1),
                    {"PLTE", palette},
                    {"tRNS", {0, 128, 255}},
                    imageDataChunk(Bytes(compressed.begin(), compressed.begin() + third)),
                    {"tEXt", {'a', 0, 'b'}},
                    imageDataChunk(Bytes(compressed.begin() + third, compressed.begin() + 2 * third)),
                    imageDataChunk(Bytes(compressed.begin() + 2 * third, compressed.end())),
                    endChunk()});
}

TEST(AllocationFailure, PngDecodesGiveNullOrTheCleanResult) {
    std::int32_t width = 0, height = 0;
    const Bytes file = manyChunkPng(width, height);
    const auto path = std::filesystem::temp_directory_path() / "gridfont-allocation-failure.png";
    writeFile(path, file);
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        for (const PngOutputForm form : AllOutputForms) {
            std::uint64_t cleanCalls = 0;
            Bytes clean;
            {
                AllocationProbe probe;
                const DecodedBlock image = decodeBlock(file, form, walk);
                ASSERT_TRUE(image.decoded());
                clean = blockBytes(image, form, width, height);
                cleanCalls = probe.allocations();
            }
            // The chunk pointers, the chunk records, the gathered data, the inflated data and
            // the output at least.
            ASSERT_GE(cleanCalls, 5u);
            int failures = 0;
            for (std::uint64_t n = 1; n <= cleanCalls; ++n) {
                AllocationProbe probe(n);
                {
                    const DecodedBlock image = decodeBlock(file, form, walk);
                    if (image.decoded()) {
                        EXPECT_EQ(blockBytes(image, form, width, height), clean) << n;
                    } else {
                        ++failures;
                    }
                    if (probe.failedAllocations() > 0) {
                        EXPECT_FALSE(image.decoded()) << "a failed allocation went unnoticed, n " << n;
                    }
                }
                EXPECT_EQ(probe.liveBytes(), 0u) << "leak with every " << n << "th allocation failing";
            }
            EXPECT_EQ(failures, static_cast<int>(cleanCalls));  // every n fails one of them
        }
    }
    // From a file too: the file's block is released whatever happens.
    std::uint64_t cleanCalls = 0;
    {
        AllocationProbe probe;
        OwnedImage image(loadPng(path.string(), PngOutputForm::CompactImage));
        ASSERT_NE(image, nullptr);
        cleanCalls = probe.allocations();
    }
    for (std::uint64_t n = 1; n <= cleanCalls; ++n) {
        AllocationProbe probe(n);
        { OwnedImage image(loadPng(path.string(), PngOutputForm::CompactImage)); }
        EXPECT_EQ(probe.liveBytes(), 0u) << n;
    }
    std::filesystem::remove(path);
}

class AllocationFailureLoads : public InTempDirectory {};

// On 8-, 16- and 32-bit screens, 8- and 24-bit files: drawn exactly as without failures, or
// refused with the screen and palette untouched.
TEST_F(AllocationFailureLoads, BmpLoadsDrawOrChangeNothing) {
    for (const std::int32_t depth : {8, 16, 32}) {
        for (const std::uint16_t bits : {std::uint16_t{8}, std::uint16_t{24}}) {
            if (depth == 8 && bits == 24) continue;  // refused on palette screens anyway
            ASSERT_TRUE(setScreenMode(19, depth));
            writeFile("p.bmp", bmpFile(21, 7, bits));
            const ScreenCopy before = copyScreen();
            std::uint64_t cleanCalls = 0;
            ScreenCopy drawn;
            {
                AllocationProbe probe;
                ASSERT_TRUE(loadBmp("p.bmp"));
                cleanCalls = probe.allocations();
                drawn = copyScreen();
            }
            ASSERT_GE(cleanCalls, 1u);
            for (std::uint64_t n = 1; n <= cleanCalls; ++n) {
                ASSERT_TRUE(setScreenMode(19, depth));
                AllocationProbe probe(n);
                const bool loaded = loadBmp("p.bmp");
                EXPECT_FALSE(loaded) << depth << "/" << bits << " n " << n;
                EXPECT_TRUE(copyScreen() == (loaded ? drawn : before)) << depth << "/" << bits;
                EXPECT_EQ(probe.liveBytes(), 0u);
            }
        }
    }
}

// Fonts from a BMP picture (8-bit screen) and a PNG picture (32-bit screen): each run ends
// Loaded with the clean glyphs, or TooLarge (an image could not be made) with the glyphs
// cut so far; the screen is as before, and freeFont leaves nothing held.
TEST_F(AllocationFailureLoads, FontLoadsEndLoadedOrTooLargeAndReleaseEverything) {
    std::vector<std::uint32_t> pixels(24 * 8);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x030507);
    ASSERT_TRUE(writePngRgba("p.png", 24, 8, pixels));
    writeFile("p.bmp", bmpFile(24, 8, 8));
    const std::vector<Rect> rects{{0, 0, 7, 7}, {8, 0, 15, 7}, {16, 0, 23, 7}};
    struct Case {
        const char* picture;
        std::int32_t depth;
    };
    for (const Case& c : {Case{"p.bmp", 8}, Case{"p.png", 32}}) {
        ASSERT_TRUE(setScreenMode(19, c.depth));
        const std::string format = std::string(c.picture).substr(2);
        writeText("f.ini", descriptionText(c.picture, format, c.depth, 3, rects));
        std::uint64_t cleanCalls = 0;
        std::vector<Bytes> cleanGlyphs;
        {
            AllocationProbe probe;
            BitmapFont font;
            loadFont("f.ini", font);
            ASSERT_EQ(font.status, FontStatus::Loaded);
            for (const GlyphEntry& glyph : font.glyphs) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(glyph.image.get());
                cleanGlyphs.emplace_back(bytes, bytes + imageBlockBytes(8, 8, c.depth == 8 ? 1 : 4));
            }
            freeFont(font);
            cleanCalls = probe.allocations();
        }
        // After the clean load: a BMP font leaves the picture's palette entries in place.
        const ScreenCopy before = copyScreen();
        for (std::uint64_t n = 1; n <= cleanCalls; ++n) {
            AllocationProbe probe(n);
            BitmapFont font;
            loadFont("f.ini", font);
            // A picture that memory ran out for while it was brought in cannot be read.
            EXPECT_TRUE(font.status == FontStatus::Loaded || font.status == FontStatus::TooLarge ||
                        (font.status == FontStatus::PictureUnreadable && probe.failedAllocations() > 0))
                << c.picture << " n " << n << ": " << describeFontStatus(font.status);
            ASSERT_LE(font.glyphs.size(), 3u);
            EXPECT_EQ(font.glyphs.size(), static_cast<std::size_t>(font.glyphCount));
            for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(font.glyphs[i].image.get());
                ASSERT_NE(bytes, nullptr);
                // A PNG picture that could not be decoded leaves the glyphs cut from the screen.
                if (font.status == FontStatus::Loaded && probe.failedAllocations() == 0) {
                    EXPECT_EQ(Bytes(bytes, bytes + cleanGlyphs[i].size()), cleanGlyphs[i]);
                }
            }
            EXPECT_TRUE(copyScreen() == before) << c.picture << " n " << n;
            freeFont(font);
            EXPECT_EQ(probe.liveBytes(), 0u) << c.picture << " n " << n;
        }
    }
}

}  // namespace
}  // namespace gridfont::testing
