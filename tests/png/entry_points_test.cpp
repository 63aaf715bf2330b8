// The decoder's entry points beside the pointer-and-length ones: the span overloads (same
// bytes, same refusals, lengths past the int32 range refused unread), and the bottom-up
// form's own type (never accepted by an image call; the image calls refuse that form).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <type_traits>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include <gridfont/png.h>
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

// What an image call accepts; the bottom-up pixels must not be among it.
template <class T>
concept Blittable = requires(T source) { putImage(nullptr, 0, 0, source, BlitMode::PSet); };
template <class T>
concept Describable = requires(T image, ImageLayout layout) { describeImage(image, layout); };
template <class T>
concept Destroyable = requires(T image) { imageDestroy(image); };

static_assert(Blittable<ImageBuffer*> && Describable<ImageBuffer*> && Destroyable<ImageBuffer*>);
static_assert(!Blittable<RgbaPixels> && !Describable<RgbaPixels> && !Destroyable<RgbaPixels>);
static_assert(!Blittable<const RgbaPixels&> && !Describable<const RgbaPixels&>);
// Nor does the block inside it pass for an image.
static_assert(!Blittable<std::uint8_t*> && !Describable<std::uint8_t*> && !Destroyable<std::uint8_t*>);
// It owns its block: moved, never copied.
static_assert(!std::is_copy_constructible_v<RgbaPixels> && !std::is_copy_assignable_v<RgbaPixels>);
static_assert(std::is_nothrow_move_constructible_v<RgbaPixels>);

// A 3 x 2 truecolour picture with six different pixels.
Bytes smallPicture() {
    return simplePng(headerChunk(3, 2, 8, 2), {0, 255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                                               0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

Bytes cutShort(Bytes file, std::size_t by) {
    file.resize(file.size() - by);
    return file;
}

struct SpanCase {
    const char* name;
    Bytes file;
    bool decodes;
};
void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class SpanOverload : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanOverload, GivesWhatThePointerFormGives) {
    const SpanCase& c = GetParam();
    const std::span<const std::uint8_t> bytes(c.file);
    const auto length = static_cast<std::int32_t>(c.file.size());
    for (PngWalk walk : {PngWalk::Fast, PngWalk::Portable, PngWalk::Reference}) {
        for (PngOutputForm form : {PngOutputForm::CompactImage, PngOutputForm::HeaderImage}) {
            const OwnedImage byPointer(decodePng(c.file.data(), length, form, walk));
            const OwnedImage bySpan(decodePng(bytes, form, walk));
            ASSERT_EQ(byPointer != nullptr, c.decodes);
            ASSERT_EQ(bySpan != nullptr, c.decodes);
            if (c.decodes) {
                EXPECT_EQ(std::memcmp(byPointer.get(), bySpan.get(), layoutBytes(form, 3, 2)), 0);
            }
        }
        const RgbaPixels byPointer = decodePngRgba(c.file.data(), length, walk);
        const RgbaPixels bySpan = decodePngRgba(bytes, walk);
        ASSERT_EQ(static_cast<bool>(byPointer), c.decodes);
        ASSERT_EQ(static_cast<bool>(bySpan), c.decodes);
        EXPECT_EQ(bySpan.width, byPointer.width);
        EXPECT_EQ(bySpan.height, byPointer.height);
        EXPECT_TRUE(std::ranges::equal(bySpan.view(), byPointer.view()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SpanOverload,
    ::testing::Values(SpanCase{"WholeFile", smallPicture(), true},
                      SpanCase{"CutShort", cutShort(smallPicture(), 5), false},
                      SpanCase{"Empty", Bytes{}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A span one byte past the int32 range over memory that cannot be read: refused before a
// byte of it is touched (a read would fault).
TEST(SpanLength, LongerThanInt32IsRefusedUnread) {
    if constexpr (sizeof(std::size_t) < 8) GTEST_SKIP() << "needs a 64-bit address space";
    const std::size_t length = std::size_t{0x7FFFFFFF} + 1;
    void* area = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    const std::span<const std::uint8_t> huge(static_cast<const std::uint8_t*>(area), length);
    EXPECT_EQ(decodePng(huge, PngOutputForm::CompactImage), nullptr);
    EXPECT_EQ(decodePng(huge, PngOutputForm::HeaderImage, PngWalk::Reference), nullptr);
    EXPECT_FALSE(decodePngRgba(huge));
    munmap(area, length);
}

// The bottom-up block has no header: its own calls give it with the picture's size
// beside it, and the older calls give the same bytes as a bare block.
TEST(BottomUpPixels, TheirOwnCallsAndTheBareBlockAgree) {
    const Bytes file = smallPicture();
    const auto path = std::filesystem::temp_directory_path() / "gridfont_entry_points.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    const auto length = static_cast<std::int32_t>(file.size());
    const RgbaPixels expected = decodePngRgba(file.data(), length);
    ASSERT_TRUE(expected);
    const auto sameBytes = [&](ImageBuffer* block) {
        const bool same = block != nullptr &&
                          std::memcmp(block, expected.bytes.get(), expected.byteCount()) == 0;
        imageDestroy(block);
        return same;
    };
    EXPECT_TRUE(sameBytes(decodePng(file.data(), length, PngOutputForm::BottomUpRgba)));
    EXPECT_TRUE(sameBytes(decodePng(file.data(), length, PngOutputForm::BottomUpRgba, PngWalk::Reference)));
    EXPECT_TRUE(sameBytes(decodePng(std::span<const std::uint8_t>(file), PngOutputForm::BottomUpRgba)));
    EXPECT_TRUE(sameBytes(loadPng(path.string(), PngOutputForm::BottomUpRgba)));

    const RgbaPixels loaded = loadPngRgba(path.string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    // Bottom row first, bytes red, green, blue, alpha.
    EXPECT_EQ(Bytes(loaded.view().begin(), loaded.view().end()),
              (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255,  //
                     255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
    std::filesystem::remove(path);

    const RgbaPixels missing = loadPngRgba(path.string());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.byteCount(), 0u);
    EXPECT_TRUE(missing.view().empty());
}

}  // namespace
}  // namespace gridfont::testing
