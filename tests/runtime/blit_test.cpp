// Blits: the formulas of every mode at every pixel size, the fast kernels against the
// reference ones, clipping at every edge, and the refusal of mismatched depths.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "runtime/detail/blit_kernels.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// Reads one pixel through the layout describeImage reports, so it works for each pixel size used
// here. It does not check x and y against the image; callers stay inside. A pointer that describes
// no image gives 0xDEADBEEF, a value that none of the tests expects.
std::uint32_t pixelAt(const ImageBuffer* image, std::int32_t x, std::int32_t y) {
    ImageLayout l;
    if (!describeImage(image, l)) return 0xDEADBEEF;
    // Starts at zero because the copy fills only one or two bytes at the smaller pixel sizes; an
    // 8-bit pixel 7 must come back as exactly 7.
    std::uint32_t v = 0;
    std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel,
                static_cast<std::size_t>(l.bytesPerPixel));
    return v;
}

// Stores the low bytesPerPixel bytes of v and drops the rest, which relies on little-endian order.
// The assertion returns from this helper alone, so a failure is recorded but the calling test
// carries on.
void setPixel(ImageBuffer* image, std::int32_t x, std::int32_t y, std::uint32_t v) {
    ImageLayout l;
    ASSERT_TRUE(describeImage(image, l));
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel, &v,
                static_cast<std::size_t>(l.bytesPerPixel));
}

std::int32_t depthOf(std::int32_t bpp) { return bpp * 8; }

class BlitTest : public ::testing::Test {
protected:
    // No screen is open after this. The tests that draw on the screen set their own mode, while
    // those that blit between images give each image its depth and need none.
    void SetUp() override { testing::freshRuntime(); }
};

// One pixel of source onto one pixel of target: every formula with its rounding.
struct PixelCase {
    const char* what;
    std::int32_t bpp;
    BlitMode mode;
    // Matters to Blend alone in this table; the rows of the other modes carry 0.
    std::int32_t alpha;
    std::uint32_t target, source, expected;
};

// Each channel moves by a floored step, target + ((source - target) * w >> 8). Alpha takes w from
// the source's top byte: 0x80 over blue 0xFF towards 0 gives 255 + floor(-127.5) = 127, or 0x7F,
// and w 255 reaches only 0xFE. Blend takes w = alpha + 1, so 255 is an exact copy and 0 still
// lowers 0xFF to 0xFE. At 16 bits the weight runs from 0 to 32 with a shift by 5: at weight 1
// green gives 63 >> 5 = 1, hence 0x0020, while red and blue stay 0.
const PixelCase PixelCases[] = {
    // 32 bits: 0xAARRGGBB.
    {"PSet copies", 4, BlitMode::PSet, 0, 0x11223344, 0x55667788, 0x55667788},
    {"Xor xors every byte", 4, BlitMode::Xor, 0, 0x0F0F0F0F, 0xFF00FF00, 0xF00FF00F},
    {"Trans skips the mask", 4, BlitMode::Trans, 0, 0x11223344, 0x00FF00FF, 0x11223344},
    {"Trans mask ignores alpha", 4, BlitMode::Trans, 0, 0x11223344, 0x7FFF00FF, 0x11223344},
    {"Trans writes alpha 0", 4, BlitMode::Trans, 0, 0xFFFFFFFF, 0x80123456, 0x00123456},
    {"Trans near-mask copied", 4, BlitMode::Trans, 0, 0, 0xFFFF00FE, 0x00FF00FE},
    {"Alpha floors both ways", 4, BlitMode::Alpha, 0, 0xFF0000FF, 0x80FF0000, 0xBF7F007F},
    {"Alpha 255 is not a copy", 4, BlitMode::Alpha, 0, 0x00000000, 0xFFFFFFFF, 0xFEFEFEFE},
    {"Alpha 0 leaves target", 4, BlitMode::Alpha, 0, 0x12345678, 0x00FFFFFF, 0x12345678},
    {"Alpha has no mask", 4, BlitMode::Alpha, 0, 0x00000000, 0xFFFF00FF, 0xFEFE00FE},
    {"Blend uses alpha + 1", 4, BlitMode::Blend, 127, 0xF00000FF, 0x10FF8040, 0x807F409F},
    {"Blend skips the mask", 4, BlitMode::Blend, 200, 0x11223344, 0xAAFF00FF, 0x11223344},
    {"Blend 255 copies", 4, BlitMode::Blend, 255, 0x11223344, 0x8899AABB, 0x8899AABB},
    {"Blend 0 still moves down", 4, BlitMode::Blend, 0, 0xFFFFFFFF, 0x00000000, 0xFEFEFEFE},
    {"Blend 0 cannot move up", 4, BlitMode::Blend, 0, 0x00000000, 0xFFFFFFFE, 0x00000000},
    {"Blend clamps above 255", 4, BlitMode::Blend, 300, 0x11223344, 0x8899AABB, 0x8899AABB},
    {"Blend clamps below 0", 4, BlitMode::Blend, -5, 0xFFFFFFFF, 0x00000000, 0xFEFEFEFE},
    // 16 bits: 5:6:5, mask 0xF81F.
    {"PSet16", 2, BlitMode::PSet, 0, 0x1234, 0xABCD, 0xABCD},
    {"Xor16", 2, BlitMode::Xor, 0, 0x00FF, 0x0F0F, 0x0FF0},
    {"Trans16 skips mask", 2, BlitMode::Trans, 0, 0x1234, 0xF81F, 0x1234},
    {"Trans16 copies", 2, BlitMode::Trans, 0, 0x1234, 0xF81E, 0xF81E},
    {"Alpha16 is PSet", 2, BlitMode::Alpha, 0, 0x1234, 0xF81F, 0xF81F},
    {"Blend16 w 16 up", 2, BlitMode::Blend, 128, 0x0000, 0xFFFF, 0x7BEF},
    {"Blend16 w 16 down floors", 2, BlitMode::Blend, 128, 0xFFFF, 0x0000, 0x7BEF},
    {"Blend16 w 1", 2, BlitMode::Blend, 1, 0x0000, 0xFFFF, 0x0020},
    {"Blend16 w 0 leaves target", 2, BlitMode::Blend, 0, 0x1234, 0xFFFF, 0x1234},
    {"Blend16 248 is w 31", 2, BlitMode::Blend, 248, 0x0000, 0xFFFF, 0xF7BE},
    {"Blend16 249 is w 32", 2, BlitMode::Blend, 249, 0x0000, 0xFFFF, 0xFFFF},
    {"Blend16 skips mask", 2, BlitMode::Blend, 255, 0x1234, 0xF81F, 0x1234},
    // 8 bits: palette indices, mask 0.
    {"PSet8", 1, BlitMode::PSet, 0, 7, 0, 0},
    {"Xor8", 1, BlitMode::Xor, 0, 0x0F, 0x3C, 0x33},
    {"Trans8 skips 0", 1, BlitMode::Trans, 0, 7, 0, 7},
    {"Trans8 copies", 1, BlitMode::Trans, 0, 7, 53, 53},
    {"Alpha8 is PSet", 1, BlitMode::Alpha, 0, 7, 0, 0},
    {"Blend8 is Trans (skip)", 1, BlitMode::Blend, 128, 7, 0, 7},
    {"Blend8 is Trans (copy)", 1, BlitMode::Blend, 1, 7, 200, 200},
};

// Runs each row of the table as a blit between two 1x1 images, so the expected value is the
// formula's result with no clipping or neighbouring pixels involved.
TEST_F(BlitTest, EveryModeAndPixelSizeFollowsItsFormula) {
    for (const PixelCase& c : PixelCases) {
        SCOPED_TRACE(c.what);
        ImageBuffer* target = imageCreate(1, 1, 0, depthOf(c.bpp));
        ImageBuffer* source = imageCreate(1, 1, 0, depthOf(c.bpp));
        setPixel(target, 0, 0, c.target);
        setPixel(source, 0, 0, c.source);
        putImage(target, 0, 0, source, c.mode, c.alpha);
        EXPECT_EQ(pixelAt(target, 0, 0), c.expected) << std::hex << pixelAt(target, 0, 0);
        imageDestroy(target);
        imageDestroy(source);
    }
}

// The fast kernels against the reference ones: random rows of every length that crosses
// the vector widths, every mode, every pixel size, a spread of alphas. Random data is
// salted with mask pixels so the skipping paths are taken.
TEST_F(BlitTest, FastKernelsMatchTheReferenceBitForBit) {
    // A fixed seed makes the random rows the same on every run, so a reported combination can be
    // reproduced.
    std::mt19937 rng(1234);
    const BlitMode modes[] = {BlitMode::PSet, BlitMode::Trans, BlitMode::Alpha, BlitMode::Blend,
                              BlitMode::Xor};
    for (std::int32_t bpp : {1, 2, 4}) {
        for (BlitMode mode : modes) {
            for (std::int32_t alpha : {0, 1, 7, 8, 127, 128, 200, 254, 255}) {
                // Length 0 checks that an empty row writes nothing. At 4 bytes per pixel, 37
                // pixels are 148 bytes, which leaves a remainder after whole 16 or 32-byte blocks.
                for (std::int32_t n = 0; n <= 37; ++n) {
                    // The three spare bytes are one before the row and two after it. They are
                    // compared too, so a kernel that writes outside its n pixels is noticed.
                    const std::size_t bytes = static_cast<std::size_t>(n) * bpp + 3;
                    std::vector<std::uint8_t> src(bytes), dst(bytes);
                    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
                    for (auto& b : dst) b = static_cast<std::uint8_t>(rng());
                    for (std::int32_t i = 0; i < n; i += 3) {  // every third pixel a mask
                        // The random top byte varies the alpha of 32-bit mask pixels. At 1 and 2
                        // bytes per pixel only the low bytes are copied, so it drops out there.
                        const std::uint32_t mask = maskColour(bpp) | (rng() & 0xFF000000u);
                        if (rng() & 1) std::memcpy(&src[1 + i * bpp], &mask, bpp);
                    }
                    // Taken before either kernel runs, because the result depends on the target's
                    // old pixels and both kernels must start from the same ones.
                    std::vector<std::uint8_t> expected = dst;
                    // Offset 1: the kernels must not rely on alignment.
                    referenceRowKernel(mode, bpp)(expected.data() + 1, src.data() + 1, n, alpha);
                    fastRowKernel(mode, bpp)(dst.data() + 1, src.data() + 1, n, alpha);
                    ASSERT_EQ(dst, expected) << "bpp " << bpp << " mode "
                                             << static_cast<int>(mode) << " alpha " << alpha
                                             << " n " << n;
                }
            }
        }
    }
}

// Clipping against the bounds of a target image: each target pixel must hold the source
// pixel that lies over it, or keep its own.
TEST_F(BlitTest, ClipsAtEveryEdgeOfATargetImage) {
    constexpr std::int32_t TW = 10, TH = 8, SW = 4, SH = 3;
    // Positions near the integer limits make x plus the image width overflow 32 bits: (Big - 2) +
    // 4 would wrap to a negative right edge and could look like a visible image.
    const std::int32_t Big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t Small = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t x, y;
    } places[] = {{3, 2},  {-2, 2}, {-3, 2},  {-4, 2},  {8, 2},   {9, 2},    {10, 2},
                  {3, -1}, {3, -2}, {3, -3},  {3, 6},   {3, 7},   {3, 8},    {-2, -1},
                  {8, 6},  {-2, 6}, {8, -1},  {Big, 0}, {0, Big}, {Small, 0}, {0, Small},
                  {Big - 2, Big - 1}, {Small, Small}};
    for (std::int32_t bpp : {1, 2, 4}) {
        ImageBuffer* source = imageCreate(SW, SH, 0, depthOf(bpp));
        for (std::int32_t y = 0; y < SH; ++y)
            for (std::int32_t x = 0; x < SW; ++x) setPixel(source, x, y, 0x10 + y * SW + x);
        for (const auto& p : places) {
            SCOPED_TRACE(::testing::Message() << "bpp " << bpp << " at " << p.x << "," << p.y);
            // A new target for each position keeps pixels drawn by an earlier position from
            // passing as this one's.
            ImageBuffer* target = imageCreate(TW, TH, 0xEE, depthOf(bpp));
            // Read back instead of written as a constant, so the test does not depend on how the
            // fill colour 0xEE is stored at each depth.
            const std::uint32_t background = pixelAt(target, 0, 0);
            putImage(target, p.x, p.y, source, BlitMode::PSet);
            for (std::int32_t ty = 0; ty < TH; ++ty) {
                for (std::int32_t tx = 0; tx < TW; ++tx) {
                    // Worked out in 64 bits, since 0 minus the smallest 32-bit integer does not
                    // fit in 32. At position (-2, 2), target pixel (0, 2) gives sx 2 and sy 0, so
                    // it must hold 0x10 + 2 = 0x12.
                    const std::int64_t sx = std::int64_t{tx} - p.x, sy = std::int64_t{ty} - p.y;
                    const bool covered = sx >= 0 && sx < SW && sy >= 0 && sy < SH;
                    const std::uint32_t want =
                        covered ? 0x10 + static_cast<std::uint32_t>(sy * SW + sx) : background;
                    ASSERT_EQ(pixelAt(target, tx, ty), want) << "pixel " << tx << "," << ty;
                }
            }
            imageDestroy(target);
        }
        imageDestroy(source);
    }
}

// On the screen the view is the clip: nothing outside it changes, everything inside that
// the image covers does.
TEST_F(BlitTest, ClipsToTheViewOnTheScreen) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    setView(100, 50, 139, 79);  // inclusive: 40 x 30
    // Larger than the 40 x 30 view, so one image can cover it whole, as at (100, 50). At (140, 50)
    // it starts just right of the view and at (36, 50) it ends at x 99, just left of it; both must
    // draw nothing.
    ImageBuffer* source = imageCreate(64, 64, 0x00ABCDEF, 32);
    const struct {
        std::int32_t x, y;
    } places[] = {{80, 30}, {120, 60}, {130, 40}, {90, 70}, {100, 50}, {140, 50}, {36, 50}};
    for (const auto& p : places) {
        SCOPED_TRACE(::testing::Message() << "at " << p.x << "," << p.y);
        clearScreen();
        // The view is widened for the second clear so that pixels outside the small view also lose
        // what an earlier position may have left. It must be narrowed again before the blit, which
        // clips to it.
        setView(0, 0, 799, 599);
        clearScreen();
        setView(100, 50, 139, 79);
        putImage(nullptr, p.x, p.y, source, BlitMode::PSet);
        const ImageLayout page = workPageLayout();
        for (std::int32_t y = 0; y < 600; y += 1) {
            for (std::int32_t x = 0; x < 800; x += 1) {
                std::uint32_t v;
                std::memcpy(&v, page.pixels + y * page.pitch + x * 4, 4);
                // The view's edges are inclusive, hence <= here, while the image's right and
                // bottom edges in the next test are exclusive.
                const bool inView = x >= 100 && x <= 139 && y >= 50 && y <= 79;
                const bool covered = x >= p.x && x < p.x + 64 && y >= p.y && y < p.y + 64;
                ASSERT_EQ(v, inView && covered ? 0x00ABCDEFu : 0xFF000000u) << x << "," << y;
            }
        }
    }
    imageDestroy(source);
}

// Covers a 16-bit and an 8-bit image on a 32-bit screen, and a 16-bit image on an 8-bit one. Each
// blit starts at (0, 0), so looking at the first pixel is enough to see whether anything was
// drawn.
TEST_F(BlitTest, MismatchedDepthsDrawNothing) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    ImageBuffer* image16 = imageCreate(8, 8, 0xFFFFFF, 16);
    ImageBuffer* image8 = imageCreate(8, 8, 15, 8);
    ImageBuffer* target8 = imageCreate(8, 8, 3, 8);
    putImage(nullptr, 0, 0, image16, BlitMode::PSet);
    putImage(nullptr, 0, 0, image8, BlitMode::Xor);
    putImage(target8, 0, 0, image16, BlitMode::Trans);
    const ImageLayout page = workPageLayout();
    std::uint32_t first;
    std::memcpy(&first, page.pixels, 4);
    EXPECT_EQ(first, 0xFF000000u);
    EXPECT_EQ(pixelAt(target8, 0, 0), 3u);
    // A null source or target that is not an image draws nothing either.
    putImage(target8, 0, 0, nullptr, BlitMode::PSet);
    EXPECT_EQ(pixelAt(target8, 0, 0), 3u);
    imageDestroy(image16);
    imageDestroy(image8);
    imageDestroy(target8);
}

// A compact header (as the PNG decoder writes) reads the same as a full one; its depth 0
// means the screen's.
TEST_F(BlitTest, CompactHeaderSourcesBlitLikeFullOnes) {
    // At 16 bits a header depth of 0 resolves to two bytes per pixel, the same as a header depth
    // of 2, so both rounds must give the same layout and pixels.
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 16, 1));
    for (std::uint16_t depthBits : {std::uint16_t{0}, std::uint16_t{2}}) {
        SCOPED_TRACE(depthBits);
        constexpr std::uint16_t W = 3, H = 2;
        ImageBuffer* compact = imageAllocate(CompactHeaderBytes + W * H * 2);
        auto* bytes = reinterpret_cast<std::uint8_t*>(compact);
        // The low three bits hold the depth and the width starts at bit 3: width 3 with depth 2
        // gives 2 | 24 = 26. The height fills the second word.
        const std::uint16_t word0 = static_cast<std::uint16_t>(depthBits | (W << 3)), word1 = H;
        std::memcpy(bytes, &word0, 2);
        std::memcpy(bytes + 2, &word1, 2);
        for (std::uint16_t i = 0; i < W * H; ++i) {
            // Values from 0x100 up need both bytes of the pixel, so a reader that took only one
            // byte would be noticed.
            const std::uint16_t v = static_cast<std::uint16_t>(0x100 + i);
            std::memcpy(bytes + 4 + 2 * i, &v, 2);
        }
        ImageLayout l;
        ASSERT_TRUE(describeImage(compact, l));
        EXPECT_EQ(l.width, W);
        EXPECT_EQ(l.height, H);
        // Rows follow each other without padding: 3 pixels of 2 bytes give a pitch of 6.
        EXPECT_EQ(l.pitch, W * 2);
        putImage(nullptr, 10, 20, compact, BlitMode::PSet);
        const ImageLayout page = workPageLayout();
        for (std::uint16_t y = 0; y < H; ++y)
            for (std::uint16_t x = 0; x < W; ++x) {
                std::uint16_t v;
                std::memcpy(&v, page.pixels + (20 + y) * page.pitch + (10 + x) * 2, 2);
                EXPECT_EQ(v, 0x100 + y * W + x);
            }
        imageDestroy(compact);
    }
}

}  // namespace
}  // namespace gridfont
