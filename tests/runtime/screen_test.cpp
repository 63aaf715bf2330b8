// Screen modes and pages, the view, clearing, flood fill, the built-in characters and the
// default palette.
#include <gtest/gtest.h>

#include <cstring>
#include <queue>
#include <random>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// Returns the raw stored value, widened with zeros: a palette index at 8 bits, a 565 value at 16.
// The position is not checked against the page.
std::uint32_t pagePixel(std::int32_t page, std::int32_t x, std::int32_t y) {
    const ImageLayout l = pageLayout(page);
    std::uint32_t v = 0;
    std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel,
                static_cast<std::size_t>(l.bytesPerPixel));
    return v;
}

// Writes straight into the work page, past the view and any colour conversion, so v must already
// be in the page's format and the position must be on the page.
void putPixel(std::int32_t x, std::int32_t y, std::uint32_t v) {
    const ImageLayout l = workPageLayout();
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel, &v,
                static_cast<std::size_t>(l.bytesPerPixel));
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { testing::freshRuntime(); }
};

TEST_F(ScreenTest, ModesOpenAtTheirSizeAndDepthWithClearedPages) {
    // Depth 24 opens as 32 bits, and there a cleared pixel is opaque black, not zero. The first
    // and last pixels of both pages are sampled for it.
    const struct {
        std::int32_t mode, depth, width, height, reportedDepth, bpp;
        std::uint32_t clear;
    } cases[] = {
        {19, 8, 800, 600, 8, 1, 0},        {19, 16, 800, 600, 16, 2, 0},
        {20, 24, 1024, 768, 32, 4, 0xFF000000}, {20, 32, 1024, 768, 32, 4, 0xFF000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " depth " << c.depth);
        ASSERT_TRUE(setScreenMode(c.mode, c.depth, 2));
        const ScreenInfo info = screenInfo();
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.depth, c.reportedDepth);
        EXPECT_EQ(info.bytesPerPixel, c.bpp);
        // Page rows have no padding, unlike the rows of images, which are rounded up to 16 bytes.
        EXPECT_EQ(info.pitch, c.width * c.bpp);
        EXPECT_EQ(workPage(), 0);
        EXPECT_EQ(visiblePage(), 0);
        for (std::int32_t page : {0, 1}) {
            EXPECT_EQ(pagePixel(page, 0, 0), c.clear);
            EXPECT_EQ(pagePixel(page, c.width - 1, c.height - 1), c.clear);
        }
    }
}

TEST_F(ScreenTest, RefusedModesChangeNothing) {
    ScreenInfo before = screenInfo();
    EXPECT_EQ(before.width, 1024);  // headless desktop
    EXPECT_EQ(before.height, 768);
    EXPECT_EQ(before.depth, 32);
    EXPECT_FALSE(screenIsOpen());
    ASSERT_TRUE(setScreenMode(19, 8, 1));
    // Each row breaks just one argument: two unknown modes, two unsupported depths, then page
    // counts of 0 and 17. Several ask for mode 20, so a change made before the refusal would show
    // as a width of 1024. The first element is spelled as a tuple to fix the type of the list.
    for (auto [mode, depth, pages] : {std::tuple{18, 8, 1}, {21, 8, 1}, {20, 15, 1}, {20, 0, 1},
                                      {20, 8, 0}, {20, 8, 17}}) {
        EXPECT_FALSE(setScreenMode(mode, depth, pages)) << mode << " " << depth << " " << pages;
        EXPECT_EQ(screenInfo().width, 800);
        EXPECT_EQ(screenInfo().depth, 8);
    }
}

TEST_F(ScreenTest, PagesSwitchAndFlip) {
    ASSERT_TRUE(setScreenMode(19, 8, 3));
    setPages(1, 0);
    EXPECT_EQ(workPage(), 1);
    EXPECT_EQ(visiblePage(), 0);
    putPixel(5, 5, 42);
    EXPECT_EQ(pagePixel(0, 5, 5), 0u);
    // The visible page 2 would be valid by itself, so both arguments must be checked before either
    // is applied.
    setPages(3, 2);  // page 3 does not exist: nothing changes
    EXPECT_EQ(workPage(), 1);
    EXPECT_EQ(visiblePage(), 0);
    setPages(-1, 2);  // -1 keeps the work page
    EXPECT_EQ(workPage(), 1);
    EXPECT_EQ(visiblePage(), 2);
    // Without arguments the work page 1 is copied to the visible page 2, and page 0 must stay as
    // it was. The call below names source and target itself and copies page 1 to page 0.
    flipPage();  // work onto visible
    EXPECT_EQ(pagePixel(2, 5, 5), 42u);
    EXPECT_EQ(pagePixel(0, 5, 5), 0u);
    flipPage(1, 0);
    EXPECT_EQ(pagePixel(0, 5, 5), 42u);
}

TEST_F(ScreenTest, ViewIsClampedAndClearScreenFillsOnlyIt) {
    ASSERT_TRUE(setScreenMode(19, 32, 1));
    ImageBuffer* white = imageCreate(800, 600, 0xFFFFFFFF, 32);
    putImage(nullptr, 0, 0, white, BlitMode::PSet);
    setView(900, 700, 790, 590);  // corners in any order, clamped to the screen
    const ViewRect v = currentView();
    EXPECT_EQ(v.x1, 790);
    EXPECT_EQ(v.y1, 590);
    EXPECT_EQ(v.x2, 799);
    EXPECT_EQ(v.y2, 599);
    clearScreen();
    // These two pixels lie one column left of the view and one row above it, so clearing even one
    // line too much is noticed.
    EXPECT_EQ(pagePixel(0, 789, 595), 0xFFFFFFFFu);
    EXPECT_EQ(pagePixel(0, 795, 589), 0xFFFFFFFFu);
    EXPECT_EQ(pagePixel(0, 790, 590), 0xFF000000u);
    EXPECT_EQ(pagePixel(0, 799, 599), 0xFF000000u);
    // A view wholly off the screen clips everything.
    setView(-50, -50, -1, -1);
    // Xor with white would turn the white pixel into zero, so an unchanged pixel proves that
    // nothing was drawn. Clamping this view into the screen must not leave a strip at row or
    // column 0.
    putImage(nullptr, 0, 0, white, BlitMode::Xor);
    EXPECT_EQ(pagePixel(0, 0, 0), 0xFFFFFFFFu);
    imageDestroy(white);
}

// Flood fill against a plain breadth-first oracle over random walls.
TEST_F(ScreenTest, FloodFillReachesExactlyTheConnectedRegion) {
    ASSERT_TRUE(setScreenMode(19, 8, 1));
    constexpr std::int32_t W = 800, H = 600, Wall = 9;
    // A fixed seed gives the same walls on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // clearScreen fills only the view, so the view is set to the whole page first.
        setView(0, 0, W - 1, H - 1);
        clearScreen();
        std::vector<std::uint8_t> grid(W * H, 0);
        for (std::int32_t i = 0; i < W * H / 3; ++i) {
            const std::int32_t x = static_cast<std::int32_t>(rng() % W), y = static_cast<std::int32_t>(rng() % H);
            grid[y * W + x] = Wall;
            putPixel(x, y, Wall);
        }
        const std::int32_t sx = 400, sy = 300;
        // A wall may have landed on the start, so it is opened in both the grid and the page to
        // give them the same starting point.
        grid[sy * W + sx] = 0;
        putPixel(sx, sy, 0);
        std::queue<std::pair<std::int32_t, std::int32_t>> q;
        q.push({sx, sy});
        // Visited cells get the wall's value as soon as they are queued. Each cell thus enters the
        // queue at most once, and the grid ends up as the exact picture the page should show.
        grid[sy * W + sx] = Wall;
        while (!q.empty()) {
            auto [x, y] = q.front();
            q.pop();
            const std::pair<std::int32_t, std::int32_t> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto [nx, ny] : next)
                if (nx >= 0 && nx < W && ny >= 0 && ny < H && grid[ny * W + nx] != Wall) {
                    grid[ny * W + nx] = Wall;
                    q.push({nx, ny});
                }
        }
        // The fill colour is also the border colour, so old walls and filled cells look alike and
        // whole rows can be compared. Pockets the fill cannot reach must still be 0.
        floodFill(sx, sy, Wall);
        const ImageLayout page = workPageLayout();
        for (std::int32_t y = 0; y < H; ++y)
            ASSERT_EQ(std::memcmp(page.pixels + y * page.pitch, &grid[y * W], W), 0) << "row " << y;
    }
}

TEST_F(ScreenTest, FloodFillCoversAWholeLargePageAndStopsAtTheView) {
    ASSERT_TRUE(setScreenMode(20, 8, 1));
    floodFill(0, 0, 53);
    for (std::int32_t y = 0; y < 768; y += 7)
        for (std::int32_t x = 0; x < 1024; x += 5) ASSERT_EQ(pagePixel(0, x, y), 53u);
    // The sampling steps stop at column 1020 and row 763, so the far corner needs its own check.
    EXPECT_EQ(pagePixel(0, 1023, 767), 53u);
    // Inside a view only the view is filled; a start outside it fills nothing.
    setView(0, 0, 1023, 767);
    // The view was widened to the whole page just before, or old fill could remain outside it and
    // spoil the checks for 0 below.
    clearScreen();
    setView(10, 10, 19, 19);
    floodFill(0, 0, 7);
    EXPECT_EQ(pagePixel(0, 0, 0), 0u);
    floodFill(15, 15, 7);
    EXPECT_EQ(pagePixel(0, 10, 10), 7u);
    EXPECT_EQ(pagePixel(0, 19, 19), 7u);
    EXPECT_EQ(pagePixel(0, 20, 20), 0u);
    EXPECT_EQ(pagePixel(0, 9, 15), 0u);
}

TEST_F(ScreenTest, FloodFillAt32BitsFindsTheBorderByColourNotAlpha) {
    ASSERT_TRUE(setScreenMode(19, 32, 1));
    ImageBuffer* bar = imageCreate(1, 600, 0x00FF0000, 32);  // red wall, alpha 0
    putImage(nullptr, 100, 0, bar, BlitMode::PSet);
    // The fill and the bar differ only in the alpha byte. If alpha took part in the comparison,
    // the fill would run through the bar and reach column 101. The bar keeps its alpha of 0, so
    // the border itself is not repainted.
    floodFill(0, 0, 0xFFFF0000);
    EXPECT_EQ(pagePixel(0, 99, 300), 0xFFFF0000u);
    EXPECT_EQ(pagePixel(0, 100, 300), 0x00FF0000u);
    EXPECT_EQ(pagePixel(0, 101, 300), 0xFF000000u);
    imageDestroy(bar);
}

// The built-in characters: exactly the set bits of the table, in the colour asked for,
// clipped to the view on the screen and to the bounds of an image.
TEST_F(ScreenTest, BuiltinTextSetsOnlyTheShapesBitsAndClips) {
    ASSERT_TRUE(setScreenMode(19, 16, 1));
    const std::string text = "Ag#";
    setView(0, 0, 799, 599);
    setView(10, 0, 27, 599);  // cuts the third character off and the first one's left edge
    drawBuiltinText(nullptr, 5, 7, text, 0x00FF00);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t r = 0; r < BuiltinCharHeight; ++r)
            for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
                // The characters start at columns 5, 13 and 21, eight apart, so the first loses
                // its columns 5 to 9 to the view.
                const std::int32_t x = 5 + 8 * i + b, y = 7 + r;
                const bool bit = builtinCharset[static_cast<unsigned char>(text[i])][r] & (0x80 >> b);
                const bool inView = x >= 10 && x <= 27;
                ASSERT_EQ(pagePixel(0, x, y), bit && inView ? 0x07E0u : 0u) << x << "," << y;
            }
    // Onto an image, clipped to its bounds, background kept.
    ImageBuffer* image = imageCreate(6, 10, 0x0000FF, 16);
    drawBuiltinText(image, -3, -4, "M", 0xFFFFFF);
    ImageLayout l;
    ASSERT_TRUE(describeImage(image, l));
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 6; ++x) {
            // Drawing at (-3, -4) puts row 4, column 3 of the shape on the image's first pixel. At
            // x = 5 the shape column would be 8, past its end, so the b < 8 test makes that column
            // plain background.
            const std::int32_t r = y + 4, b = x + 3;
            const bool bit = b < 8 && r < 16 && (builtinCharset['M'][r] & (0x80 >> b));
            std::uint16_t v;
            std::memcpy(&v, l.pixels + y * l.pitch + x * 2, 2);
            ASSERT_EQ(v, bit ? 0xFFFF : 0x001F) << x << "," << y;
        }
    imageDestroy(image);
}

TEST_F(ScreenTest, DefaultPaletteHasBlackWhiteAndAVisibleColour53) {
    ASSERT_TRUE(setScreenMode(19, 8, 1));
    const Palette& p = screenPalette();
    EXPECT_EQ(p[0], 0x000000u);
    EXPECT_EQ(p[15], 0xFFFFFFu);
    const std::uint32_t c = p[53];
    const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    // The gap between the strongest and weakest channel is 0 for any grey, so this demands a
    // colour that stands out from black and white.
    EXPECT_GT(std::max({r, g, b}) - std::min({r, g, b}), 80) << "53 should be a clear colour";
    setPaletteEntry(53, 0x123456);
    EXPECT_EQ(screenPalette()[53], 0x123456u);
    ASSERT_TRUE(setScreenMode(19, 8, 1));  // a new mode brings the default back
    EXPECT_EQ(screenPalette()[53], c);
}

}  // namespace
}  // namespace gridfont
