// Image headers made by imageCreate, their fill, and getRect's copies and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// Reads the 32-byte header as eight integers: the type 7, bytes per pixel, width, height, pitch
// and three zeros. Copying the raw bytes checks the layout in memory itself, without relying on
// describeImage.
std::vector<std::int32_t> headerInts(const ImageBuffer* image) {
    std::vector<std::int32_t> v(8);
    std::memcpy(v.data(), image, 32);
    return v;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { testing::freshRuntime(); }
};

TEST_F(ImageTest, CreateWritesTheFullHeaderWithAPitchRoundedTo16) {
    // Depths up to 8 take one byte, 9 to 16 take two and 25 to 32 take four. The pitch is the row
    // size rounded up to 16: five pixels of four bytes are 20, which becomes 32, and nine are 36,
    // which becomes 48.
    const struct {
        std::int32_t width, height, depth, bpp, pitch;
    } cases[] = {
        {1, 1, 32, 4, 16},  {4, 2, 32, 4, 16},  {5, 1, 32, 4, 32}, {16, 3, 8, 1, 16},
        {17, 1, 8, 1, 32},  {3, 2, 16, 2, 16},  {8, 1, 9, 2, 16},  {1, 1, 1, 1, 16},
        {9, 9, 25, 4, 48},  {1, 1, 0, 4, 16},  // depth 0: the screen's (32 before any screen)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " depth " << c.depth);
        ImageBuffer* image = imageCreate(c.width, c.height, 0, c.depth);
        ASSERT_NE(image, nullptr);
        const std::vector<std::int32_t> expected = {7, c.bpp, c.width, c.height, c.pitch, 0, 0, 0};
        EXPECT_EQ(headerInts(image), expected);
        imageDestroy(image);
    }
}

TEST_F(ImageTest, CreateRefusesBadSizesAndDepths) {
    // Depths 17 and 24 fall in the gap between the two-byte and four-byte ranges. The last size
    // needs 0x40000000 * 4 bytes per row, which is 2 to the power 32 and would wrap to 0 in 32-bit
    // arithmetic.
    const struct {
        std::int32_t width, height, depth;
    } cases[] = {{0, 1, 32}, {1, 0, 32}, {-1, 5, 32}, {5, -1, 8}, {1, 1, 17}, {1, 1, 24},
                 {1, 1, 33}, {1, 1, -8}, {0x7FFFFFFF, 0x7FFFFFFF, 32}, {0x40000000, 1, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(imageCreate(c.width, c.height, 0, c.depth), nullptr)
            << c.width << "x" << c.height << " depth " << c.depth;
}

TEST_F(ImageTest, CreateFillsEveryRowToThePitch) {
    // At 32 bits the colour is stored unchanged, alpha included. At 16 bits it is packed to 565,
    // and at 8 bits only the low byte counts, so 0x1234 gives 0x34. With ImageFillMask the colour
    // argument is ignored and the mask colour of the depth is used.
    const struct {
        std::int32_t depth;
        std::uint32_t colour, flags, pixel;
    } cases[] = {
        {32, 0x80123456, 0, 0x80123456},        {16, 0xFF0000, 0, 0xF800},
        {16, 0x00FF00, 0, 0x07E0},              {8, 0x1234, 0, 0x34},
        {32, 0x123456, ImageFillMask, 0x00FF00FF}, {16, 0, ImageFillMask, 0xF81F},
        {8, 99, ImageFillMask, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " colour " << std::hex << c.colour);
        ImageBuffer* image = imageCreate(3, 2, c.colour, c.depth, c.flags);
        ImageLayout l;
        ASSERT_TRUE(describeImage(image, l));
        // The inner loop runs to the pitch and not to the width. At 8 bits a row has three pixels
        // and 13 bytes of padding, and those must hold the fill as well.
        for (std::int32_t y = 0; y < l.height; ++y)
            for (std::int32_t off = 0; off < l.pitch; off += l.bytesPerPixel) {
                // Starts at zero because the copy sets only one or two bytes at the smaller
                // depths, and the rest would otherwise be undefined.
                std::uint32_t v = 0;
                std::memcpy(&v, l.pixels + y * l.pitch + off, static_cast<std::size_t>(l.bytesPerPixel));
                ASSERT_EQ(v, c.pixel) << "row " << y << " byte " << off;
            }
        imageDestroy(image);
    }
}

// A 6x5 source whose pixel (x, y) holds 10 y + x.
ImageBuffer* numberedImage() {
    // The values go up to 45, so they fit a byte, and their decimal digits read as row and column.
    // The caller has to destroy the image.
    ImageBuffer* image = imageCreate(6, 5, 0, 8);
    ImageLayout l;
    if (!describeImage(image, l)) {
        ADD_FAILURE() << "the 6x5 8-bit image was refused";
        return image;
    }
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 6; ++x) l.pixels[y * l.pitch + x] = static_cast<std::uint8_t>(10 * y + x);
    return image;
}

TEST_F(ImageTest, GetRectTakesInclusiveCornersInAnyOrder) {
    ImageBuffer* source = numberedImage();
    // Each entry names the same rectangle, columns 1 to 3 and rows 2 to 4. The copy must therefore
    // start with 21 at its top left and end with 43 at its bottom right, whichever corners were
    // given.
    const struct {
        std::int32_t x1, y1, x2, y2;
    } orders[] = {{1, 2, 3, 4}, {3, 4, 1, 2}, {3, 2, 1, 4}, {1, 4, 3, 2}};
    for (const auto& o : orders) {
        ImageBuffer* dest = imageCreate(3, 3, 0, 8);
        ASSERT_TRUE(getRect(source, o.x1, o.y1, o.x2, o.y2, dest));
        const std::vector<std::int32_t> header = {7, 1, 3, 3, 16, 0, 0, 0};
        EXPECT_EQ(headerInts(dest), header);
        ImageLayout l;
        ASSERT_TRUE(describeImage(dest, l));
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(l.pixels[y * l.pitch + x], 10 * (y + 2) + x + 1);
        imageDestroy(dest);
    }
    imageDestroy(source);
}

TEST_F(ImageTest, GetRectRefusesRectanglesNotWhollyInsideAndTooSmallTargets) {
    ImageBuffer* source = numberedImage();
    // Large enough for any part of the source, so the refusals below can only come from the
    // rectangle.
    ImageBuffer* dest = imageCreate(8, 8, 0x77, 8);
    const std::vector<std::int32_t> before = headerInts(dest);
    // The single column at 6 is just past the last one. The final entry spans the full 32-bit
    // range, whose width does not fit in 32 bits. Its lower bound is written as a subtraction
    // because 2147483648 is not an int literal.
    const struct {
        std::int32_t x1, y1, x2, y2;
    } outside[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 6, 2}, {0, 2, 2, 5}, {6, 0, 6, 0},
                   {-2147483647 - 1, 0, 2147483647, 4}};
    for (const auto& r : outside)
        EXPECT_FALSE(getRect(source, r.x1, r.y1, r.x2, r.y2, dest)) << r.x1 << "," << r.y1;
    EXPECT_EQ(headerInts(dest), before);
    // The whole source fits: corners on the last row and column are inside.
    EXPECT_TRUE(getRect(source, 0, 0, 5, 4, dest));
    // A target whose block has no room for the copy is left alone.
    ImageBuffer* tiny = imageCreate(1, 1, 0x55, 8);
    // The copy would need five rows of 16 bytes, but a 1x1 image has a single row.
    EXPECT_FALSE(getRect(source, 0, 0, 5, 4, tiny));
    // Byte 32 is the first pixel, directly after the header.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(tiny)[32], 0x55);
    EXPECT_FALSE(getRect(source, 0, 0, 1, 1, nullptr));
    imageDestroy(tiny);
    imageDestroy(dest);
    imageDestroy(source);
}

TEST_F(ImageTest, GetRectFromTheScreenIsLimitedToTheView) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 16, 1));
    ImageBuffer* dot = imageCreate(1, 1, 0x00FF00, 16);
    putImage(nullptr, 120, 60, dot, BlitMode::PSet);
    ImageBuffer* dest = imageCreate(4, 4, 0, 16);
    ImageBuffer* whole = imageCreate(800, 600, 0, 16);
    EXPECT_TRUE(getRect(nullptr, 0, 0, 799, 599, whole));  // before setView: the whole screen
    EXPECT_FALSE(getRect(nullptr, 0, 0, 800, 599, whole));
    imageDestroy(whole);
    setView(100, 50, 199, 149);
    // This rectangle starts one column left of the view and the next ends one column right of it.
    // Both lie on the screen, so only the view can be the reason for refusing them.
    EXPECT_FALSE(getRect(nullptr, 99, 50, 102, 53, dest));
    EXPECT_FALSE(getRect(nullptr, 197, 146, 200, 149, dest));
    // Coordinates stay relative to the screen after setView. The dot put at (120, 60) before the
    // view was set must therefore be the first pixel of the copy, with black next to it.
    ASSERT_TRUE(getRect(nullptr, 120, 60, 123, 63, dest));
    ImageLayout l;
    ASSERT_TRUE(describeImage(dest, l));
    EXPECT_EQ(l.bytesPerPixel, 2);
    std::uint16_t v;
    std::memcpy(&v, l.pixels, 2);
    EXPECT_EQ(v, 0x07E0);
    std::memcpy(&v, l.pixels + 2, 2);
    EXPECT_EQ(v, 0);
    imageDestroy(dest);
    imageDestroy(dot);
}

}  // namespace
}  // namespace gridfont
