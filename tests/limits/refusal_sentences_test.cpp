// Refusals name their limit: a PNG decode stopped by a limit says which one, the size held
// to it and the limit's value (PngDecodeDetail), and so does every message built on it (the
// picture decoder's words, load reports of descriptions and BMFont pages); a BMP past
// imageBytes and a file past its cap likewise; an allocation failure says "out of memory".
// Small crafted pictures and lowered limits; sizes are worked out here from the layouts.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/limit_sentences.h"
#include "fontlib/detail/png_picture.h"
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/allocation_probe.h"

namespace gridfont::testing {
namespace {

constexpr std::int32_t W = 20, H = 10;

// A 20 x 10 8-bit truecolour picture, and its longest chunk's data (the image data).
struct Small {
    Bytes file;
    std::uint64_t imageDataBytes;
};
Small smallPicture() {
    Bytes scanlines;
    for (int y = 0; y < H; ++y) {
        scanlines.push_back(static_cast<std::uint8_t>(y % 5));
        for (int i = 0; i < W * 3; ++i) scanlines.push_back(static_cast<std::uint8_t>(y * 60 + i));
    }
    return {simplePng(headerChunk(W, H, 8, 2), scanlines), zlibCompress(scanlines).size()};
}

// Only a header worth reading: a grey picture of width x height, one byte of image data.
// Every size the limits look at comes from the header, so it is refused before that byte.
Bytes headerOnly(std::uint32_t width, std::uint32_t height) {
    return pngFile({headerChunk(width, height, 8, 0), imageDataChunk(zlibCompress({0})), endChunk()});
}

struct LimitCase {
    const char* name;
    std::uint64_t ResourceLimits::*field;
    std::uint64_t needed;  // for the small picture as a CompactImage; 0: its image data
    PngRefusal refusal;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class PngRefusalDetail : public ::testing::TestWithParam<LimitCase> {};

// At the limit the picture decodes (None); one below, every walk gives null and says which
// limit, the size held to it and the limit's value.
TEST_P(PngRefusalDetail, NamesTheLimitTheSizeAndTheValue) {
    const LimitCase& c = GetParam();
    const Small png = smallPicture();
    const std::uint64_t needed = c.needed != 0 ? c.needed : png.imageDataBytes;
    for (const PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        ResourceLimits limits = DefaultResourceLimits;
        limits.*c.field = needed;
        PngDecodeDetail detail;
        {
            ScopedLimits scoped(limits);
            OwnedImage image(decodePng(png.file, PngOutputForm::CompactImage, walk, detail));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(detail.refusal, PngRefusal::None);
            EXPECT_EQ(detail.width, W);
            EXPECT_EQ(detail.height, H);
        }
        limits.*c.field = needed - 1;
        ScopedLimits scoped(limits);
        EXPECT_EQ(decode(png.file, PngOutputForm::CompactImage, walk), nullptr) << "the plain call agrees";
        OwnedImage image(decodePng(png.file, PngOutputForm::CompactImage, walk, detail));
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(detail.refusal, c.refusal);
        EXPECT_EQ(detail.size, needed);
        EXPECT_EQ(detail.limit, needed - 1);
        if (c.refusal != PngRefusal::ChunkBytes) {  // the chunk list is read before the header
            EXPECT_EQ(detail.width, W);
            EXPECT_EQ(detail.height, H);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PngRefusalDetail,
    ::testing::Values(LimitCase{"Width", &ResourceLimits::pngWidth, W, PngRefusal::Width},
                      LimitCase{"Height", &ResourceLimits::pngHeight, H, PngRefusal::Height},
                      LimitCase{"Pixels", &ResourceLimits::pngPixels, W * H, PngRefusal::Pixels},
                      LimitCase{"InflatedBytes", &ResourceLimits::pngInflatedBytes, H * (1 + W * 3),
                                PngRefusal::InflatedBytes},
                      LimitCase{"OutputBytes", &ResourceLimits::pngOutputBytes, 4 + W * H * 4,
                                PngRefusal::OutputBytes},
                      LimitCase{"ImageBytes", &ResourceLimits::imageBytes, 4 + W * H * 4, PngRefusal::ImageBytes},
                      LimitCase{"ChunkBytes", &ResourceLimits::pngChunkBytes, 0, PngRefusal::ChunkBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no PNG, or one the form cannot hold, are Undecodable, never a limit.
TEST(PngRefusalDetailOf, BadBytesAreUndecodable) {
    Bytes file = smallPicture().file;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"too short", Bytes(file.begin(), file.begin() + 40)},
        {"a wrong CRC", pngFile({headerChunk(W, H, 8, 2), {"IDAT", zlibCompress({0}), true}, endChunk()})},
        {"a compact image wider than 8191", headerOnly(8192, 1)},
    };
    for (const auto& [what, bytes] : cases) {
        PngDecodeDetail detail;
        OwnedImage image(decodePng(bytes, PngOutputForm::CompactImage, PngWalk::Fast, detail));
        EXPECT_EQ(image, nullptr) << what;
        EXPECT_EQ(detail.refusal, PngRefusal::Undecodable) << what;
        EXPECT_EQ(detail.limit, 0u) << what;
    }
}

// Every allocation of a decode failing in turn: each null result says OutOfMemory. Large
// enough image data for the helper thread, so that its path is among those failed.
TEST(PngRefusalDetailOf, AFailedAllocationIsOutOfMemory) {
    Bytes scanlines;
    for (int y = 0; y < 256; ++y) {
        scanlines.push_back(0);
        for (int i = 0; i < 256 * 3; ++i) scanlines.push_back(static_cast<std::uint8_t>((y * 131 + i * 17) ^ (i >> 3)));
    }
    const Bytes file = simplePng(headerChunk(256, 256, 8, 2), scanlines);
    std::uint64_t calls = 0;
    {
        AllocationProbe probe;
        OwnedImage image(decode(file, PngOutputForm::HeaderImage));
        ASSERT_NE(image, nullptr);
        calls = probe.allocations();
    }
    ASSERT_GT(calls, 3u);
    for (std::uint64_t n = 1; n <= calls; ++n) {
        AllocationProbe probe(n);
        PngDecodeDetail detail;
        OwnedImage image(decodePng(file, PngOutputForm::HeaderImage, PngWalk::Fast, detail));
        if (probe.failedAllocations() == 0) continue;
        EXPECT_EQ(image, nullptr) << n;
        EXPECT_EQ(detail.refusal, PngRefusal::OutOfMemory) << n;
    }
}

TEST(RefusalWords, SizesRoundUpAndLimitsAreExact) {
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 bytes"},         {1, "1 byte"},           {805, "805 bytes"},          {4096, "4 KiB"},
        {10239, "10239 bytes"}, {10240, "10 KiB"},       {16416, "17 KiB"},           {3u << 20, "3 MiB"},
        {(10u << 20) - 1, "10240 KiB"}, {228802592, "219 MiB"}, {192u << 20, "192 MiB"},
    };
    for (const auto& [bytes, words] : sizes) EXPECT_EQ(detail::sizeRoundedUp(bytes), words) << bytes;
    const std::pair<std::uint64_t, const char*> limits[] = {
        {192u << 20, "192 MiB"}, {16384, "16 KiB"}, {803, "803-byte"}, {(1u << 20) + 1, "1048577-byte"}};
    for (const auto& [bytes, words] : limits) EXPECT_EQ(detail::limitValue(bytes), words) << bytes;
}

class PictureRefusal : public InTempDirectory {};

struct PictureCase {
    const char* what;
    Bytes file;
    std::int32_t depth;
    PngOutputForm form;
    std::uint64_t ResourceLimits::*field;  // null: the default limits
    std::uint64_t limit;
    detail::PictureProblem problem;
    std::string sentence;
};

// The picture decoder's words, the ones every message after a picture's name is made of.
TEST_F(PictureRefusal, TheDecodersWordsNameTheLimit) {
    using detail::PictureProblem;
    const Small png = smallPicture();
    const Bytes bmp = bmpFile(64, 64, 24);
    const std::uint64_t bmpBlock = 32 + 64 * 4 * 64;  // a full header, rows of 256 bytes
    const std::string fileBytes = std::to_string(png.file.size());
    const PictureCase cases[] = {
        // The picture fontbake wrote before it checked: 1792 x 31920 at 32 bits with a full
        // header is 228,802,592 bytes.
        {"a tall picture under the default limits", headerOnly(1792, 31920), 32, PngOutputForm::HeaderImage, nullptr,
         0, PictureProblem::OverLimit, "is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes limit"},
        {"pixels", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngPixels, W * H - 1,
         PictureProblem::OverLimit, "is 20 x 10, 200 pixels, past the 199-pixel pngPixels limit"},
        {"width", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngWidth, 16, PictureProblem::OverLimit,
         "is 20 x 10, past the 16-pixel pngWidth limit"},
        {"height", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngHeight, 8, PictureProblem::OverLimit,
         "is 20 x 10, past the 8-pixel pngHeight limit"},
        {"inflated data", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngInflatedBytes, 512,
         PictureProblem::OverLimit, "is 20 x 10, 610 bytes of image data inflated, past the 512-byte pngInflatedBytes limit"},
        {"output block", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngOutputBytes, 803,
         PictureProblem::OverLimit, "is 20 x 10, 804 bytes decoded, past the 803-byte pngOutputBytes limit"},
        {"image block", png.file, 32, PngOutputForm::HeaderImage, &ResourceLimits::imageBytes, 512,
         PictureProblem::OverLimit,
         "is 20 x 10, " + std::to_string(layoutBytes(PngOutputForm::HeaderImage, W, H)) +
             " bytes decoded, past the 512-byte imageBytes limit"},
        {"a chunk", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngChunkBytes, 12,
         PictureProblem::OverLimit,
         "has a chunk of 13 bytes, past the 12-byte pngChunkBytes limit"},  // IHDR, the first chunk
        {"a PNG file", png.file, 32, PngOutputForm::CompactImage, &ResourceLimits::pngFileBytes, 100,
         PictureProblem::TooLarge, "is " + fileBytes + " bytes, past the 100-byte pngFileBytes limit"},
        {"a BMP's image", bmp, 32, PngOutputForm::HeaderImage, &ResourceLimits::imageBytes, 16 << 10,
         PictureProblem::OverLimit, "is 64 x 64, " + detail::sizeRoundedUp(bmpBlock) +
                                        " at 32 bits, past the 16 KiB imageBytes limit"},
        {"a BMP file", bmp, 32, PngOutputForm::HeaderImage, &ResourceLimits::bmpFileBytes, 1 << 10,
         PictureProblem::TooLarge, "is " + detail::sizeRoundedUp(bmp.size()) + ", past the 1 KiB bmpFileBytes limit"},
    };
    ASSERT_GT(bmpBlock, 16u << 10);
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("p.bin", c.file);
        ResourceLimits limits = DefaultResourceLimits;
        if (c.field != nullptr) limits.*c.field = c.limit;
        ScopedLimits scoped(limits);
        const detail::DecodedPicture decoded = detail::decodePicture("p.bin", c.depth, c.form);
        EXPECT_EQ(decoded.image, nullptr);
        EXPECT_EQ(decoded.problem, c.problem);
        EXPECT_EQ(detail::describePictureProblem(decoded, c.depth), c.sentence);
    }
}

// Every allocation of a picture's read and decode failing in turn: each failure says so.
TEST_F(PictureRefusal, AFailedAllocationSaysOutOfMemory) {
    writeFile("p.png", smallPicture().file);
    writeFile("p.bmp", bmpFile(16, 8, 24));
    for (const char* name : {"p.png", "p.bmp"}) {
        std::uint64_t calls = 0;
        {
            AllocationProbe probe;
            ASSERT_NE(detail::decodePicture(name, 32).image, nullptr);
            calls = probe.allocations();
        }
        for (std::uint64_t n = 1; n <= calls; ++n) {
            AllocationProbe probe(n);
            const detail::DecodedPicture decoded = detail::decodePicture(name, 32);
            if (probe.failedAllocations() == 0) continue;
            EXPECT_EQ(decoded.image, nullptr) << name << " " << n;
            EXPECT_EQ(decoded.problem, detail::PictureProblem::OutOfMemory) << name << " " << n;
            EXPECT_NE(detail::describePictureProblem(decoded, 32).find("out of memory"), std::string::npos);
        }
    }
}

// The load reports: a description's picture and a BMFont page past a limit end with the
// status they always had (PictureUnreadable) and a sentence that names the limit.
TEST_F(PictureRefusal, LoadReportsNameTheLimit) {
    writeFile("p.png", smallPicture().file);
    writeText("d.ini", descriptionText("p.png", "png", 32, 1, {{0, 0, 7, 7}}));
    writeText("b.fnt",
              "info face=\"t\" size=8\ncommon lineHeight=10 base=8 scaleW=20 scaleH=10 pages=1 packed=0\n"
              "page id=0 file=\"p.png\"\nchars count=1\n"
              "char id=65 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n");
    ResourceLimits limits = DefaultResourceLimits;
    limits.pngPixels = W * H - 1;
    ScopedLimits scoped(limits);
    const std::string why = "is 20 x 10, 200 pixels, past the 199-pixel pngPixels limit";
    const std::pair<const char*, std::string> loads[] = {
        {"d.ini", "the picture \"p.png\" " + why},
        {"b.fnt", "page 0 \"p.png\" " + why},
    };
    for (const auto& [file, sentence] : loads) {
        SCOPED_TRACE(file);
        BitmapFont font;
        LoadReport report;
        loadFont(file, font, FontLoadOptions{}, report);
        EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
        EXPECT_EQ(report.sentence, sentence);
        freeFont(font);
    }
}

// A BMFont page that memory ran out for says so in its page message.
TEST_F(PictureRefusal, ABmfontPageThatMemoryRanOutForSaysSo) {
    writeFile("p.png", smallPicture().file);
    writeText("b.fnt",
              "info face=\"t\" size=8\ncommon lineHeight=10 base=8 scaleW=20 scaleH=10 pages=1 packed=0\n"
              "page id=0 file=\"p.png\"\nchars count=1\n"
              "char id=65 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n");
    std::uint64_t calls = 0;
    {
        AllocationProbe probe;
        BitmapFont font;
        loadFont("b.fnt", font, FontLoadOptions{});
        ASSERT_EQ(font.status, FontStatus::Loaded);
        freeFont(font);
        calls = probe.allocations();
    }
    std::int32_t pageFailures = 0;
    for (std::uint64_t n = 1; n <= calls; ++n) {
        AllocationProbe probe(n);
        BitmapFont font;
        LoadReport report;
        loadFont("b.fnt", font, FontLoadOptions{}, report);
        if (font.status == FontStatus::PictureUnreadable) {
            ++pageFailures;
            EXPECT_EQ(report.sentence.rfind("page 0 \"p.png\" ", 0), 0u) << report.sentence;
            EXPECT_NE(report.sentence.find("out of memory"), std::string::npos) << n << ": " << report.sentence;
        }
        freeFont(font);
    }
    EXPECT_GT(pageFailures, 0) << "some failed allocation was the page's";
}

}  // namespace
}  // namespace gridfont::testing
