// The glyph blit against putImage: random glyph images (mask colour, alpha 0, blank rows
// and columns, ordinary pixels mixed), every mode, depths 8, 16 and 32, on the screen
// through a random view and on image targets (a buffered box's buffer), at positions
// that cross every edge. Each blit must leave the target exactly as putImage does.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "runtime/detail/span_blit.h"
#include "tests/support/test_support.h"

namespace gridfont::detail {
// Readable test names in ctest's listing.
void PrintTo(GlyphSteps steps, std::ostream* out) {
    *out << (steps == GlyphSteps::Avx2 ? "Avx2" : steps == GlyphSteps::Sse2 ? "Sse2" : "Rows");
}
}  // namespace gridfont::detail

namespace gridfont {
namespace {

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
using Owned = std::unique_ptr<ImageBuffer, ImageDeleter>;

std::vector<std::uint8_t> pixelBytes(const ImageLayout& l) {
    return std::vector<std::uint8_t>(l.pixels, l.pixels + static_cast<std::size_t>(l.pitch) * l.height);
}

void fillRandom(const ImageLayout& l, std::mt19937& random) {
    for (std::int32_t i = 0; i + 4 <= l.pitch * l.height; i += 4) {
        const std::uint32_t v = static_cast<std::uint32_t>(random());
        std::memcpy(l.pixels + i, &v, 4);
    }
}

// A glyph-like image: per row either blank (all mask) or a mixture of mask, clear
// (alpha 0), opaque and random pixels, and sometimes blank columns at the sides.
// maskFill: the rows are filled to the pitch with the mask colour first, as the font
// loader's glyphs are, so that a description can use the image's own rows.
Owned randomGlyph(std::int32_t bpp, std::mt19937& random, bool maskFill = false) {
    const auto w = static_cast<std::int32_t>(1 + random() % 37), h = static_cast<std::int32_t>(1 + random() % 20);
    Owned image(imageCreate(w, h, 0, bpp * 8, maskFill ? ImageFillMask : 0));
    ImageLayout l;
    EXPECT_TRUE(describeImage(image.get(), l));
    const std::int32_t margin = random() % 3 == 0 ? static_cast<std::int32_t>(random() % 4) : 0;
    for (std::int32_t y = 0; y < h; ++y) {
        const bool blank = random() % 4 == 0;
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint32_t v = static_cast<std::uint32_t>(random());
            const std::uint32_t pick = static_cast<std::uint32_t>(random() % 6);
            if (blank || x < margin || x >= w - margin || pick < 2) {
                v = bpp == 4 ? (MaskColour32 | (random() % 2 ? 0u : v & 0xFF000000u)) : maskColour(bpp);
            } else if (pick == 2 && bpp == 4) {
                v &= 0x00FFFFFF;  // alpha 0: Alpha leaves the target as it is
            } else if (pick == 3 && bpp == 4) {
                v |= 0xFF000000;
            }
            std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + x * bpp, &v, static_cast<std::size_t>(bpp));
        }
    }
    return image;
}

constexpr BlitMode Modes[] = {BlitMode::PSet, BlitMode::Trans, BlitMode::Alpha, BlitMode::Blend, BlitMode::Xor};

// Each depth through each way of stepping over a glyph inside the clipping rectangle
// (AVX2 pairs of rows, SSE2 four-pixel steps, the row kernels alone), forced in turn.
using StepsCase = std::tuple<std::int32_t, detail::GlyphSteps>;

class GlyphBlit : public ::testing::TestWithParam<StepsCase> {
protected:
    void SetUp() override {
        testing::freshRuntime();
        saved_ = detail::glyphStepsInUse();
        if (!detail::forceGlyphSteps(std::get<1>(GetParam())))
            GTEST_SKIP() << "these steps are not in this build or on this CPU";
    }
    void TearDown() override { detail::forceGlyphSteps(saved_); }
    static std::int32_t bytesPerPixel() { return std::get<0>(GetParam()); }

private:
    detail::GlyphSteps saved_ = detail::GlyphSteps::Rows;
};

// The same blit both ways on a target that starts the same: the bytes must be equal.
void expectSameAsPutImage(ImageBuffer* target, const ImageLayout& layout, std::int32_t x, std::int32_t y,
                          const ImageBuffer* glyph, const detail::GlyphPixels* pixels, BlitMode mode,
                          std::int32_t alpha, std::mt19937& random, bool refill = true) {
    if (refill) fillRandom(layout, random);
    const std::vector<std::uint8_t> before = pixelBytes(layout);
    putImage(target, x, y, glyph, mode, alpha);
    const std::vector<std::uint8_t> expected = pixelBytes(layout);
    std::memcpy(layout.pixels, before.data(), before.size());
    detail::GlyphTarget prepared;
    ASSERT_TRUE(detail::prepareGlyphTarget(target, mode, alpha, prepared));
    detail::blitSpans(prepared, x, y, glyph, pixels);
    ImageLayout g;
    EXPECT_TRUE(describeImage(glyph, g));
    ASSERT_EQ(pixelBytes(layout), expected) << "mode " << static_cast<int>(mode) << " alpha " << alpha << " at " << x
                                            << "," << y << " glyph " << g.width << "x" << g.height;
}

TEST_P(GlyphBlit, EqualsPutImageOnTheScreenThroughAnyView) {
    const std::int32_t bpp = bytesPerPixel();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, bpp * 8, 1));
    const ImageLayout screen = workPageLayout();
    std::mt19937 random(static_cast<unsigned>(bpp) * 101u);
    fillRandom(screen, random);  // once: each blit starts from what the one before left
    for (int round = 0; round < 600; ++round) {
        const Owned glyph = randomGlyph(bpp, random);
        const auto pixels = detail::describeGlyphPixels(glyph.get());
        ImageLayout g;
        EXPECT_TRUE(describeImage(glyph.get(), g));
        // A view somewhere on the screen, or the whole screen.
        const auto vx = static_cast<std::int32_t>(random() % 700), vy = static_cast<std::int32_t>(random() % 500);
        if (round % 5 == 0) setView(0, 0, screen.width - 1, screen.height - 1);
        else setView(vx, vy, vx + static_cast<std::int32_t>(random() % 90), vy + static_cast<std::int32_t>(random() % 60));
        const ViewRect v = currentView();
        // Around the view's edges: wholly inside, across each edge, and outside.
        const auto x = static_cast<std::int32_t>(v.x1 - g.width - 2 + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(v.x2 - v.x1 + g.width + 6)));
        const auto y = static_cast<std::int32_t>(v.y1 - g.height - 2 + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(v.y2 - v.y1 + g.height + 6)));
        const BlitMode mode = Modes[random() % 5];
        const auto alpha = static_cast<std::int32_t>(random() % 300) - 20;
        expectSameAsPutImage(nullptr, screen, x, y, glyph.get(), pixels.get(), mode, alpha, random, false);
        if (HasFatalFailure()) return;
    }
}

TEST_P(GlyphBlit, EqualsPutImageOnImageTargets) {
    const std::int32_t bpp = bytesPerPixel();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    std::mt19937 random(static_cast<unsigned>(bpp) * 7u + 1u);
    for (int round = 0; round < 1500; ++round) {
        // Every kind of description: a padded copy or the image's own rows, with or
        // without the Alpha terms.
        const Owned glyph = randomGlyph(bpp, random, round % 2 == 0);
        const auto pixels = detail::describeGlyphPixels(glyph.get(), round % 4 < 2);
        if (bpp == 4 && round % 2 == 0) {
            ImageLayout own;
            ASSERT_TRUE(describeImage(glyph.get(), own));
            EXPECT_EQ(static_cast<const void*>(pixels->rows), static_cast<const void*>(own.pixels))
                << "a mask-filled image's rows serve";
        }
        ImageLayout g;
        EXPECT_TRUE(describeImage(glyph.get(), g));
        const Owned target(imageCreate(static_cast<std::int32_t>(1 + random() % 60),
                                       static_cast<std::int32_t>(1 + random() % 40), 0, bpp * 8));
        ImageLayout t;
        EXPECT_TRUE(describeImage(target.get(), t));
        const auto x = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(t.width + g.width + 4)) - g.width - 2;
        const auto y = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(t.height + g.height + 4)) - g.height - 2;
        const BlitMode mode = Modes[random() % 5];
        const auto alpha = static_cast<std::int32_t>(random() % 256);
        expectSameAsPutImage(target.get(), t, x, y, glyph.get(), pixels.get(), mode, alpha, random);
        if (HasFatalFailure()) return;
    }
}

// A description of another image, or none, gives putImage's own blit of the image given.
TEST_P(GlyphBlit, ADescriptionOfAnotherImageIsNotUsed) {
    const std::int32_t bpp = bytesPerPixel();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    std::mt19937 random(99);
    const Owned glyph = randomGlyph(bpp, random), other = randomGlyph(bpp, random);
    const auto otherPixels = detail::describeGlyphPixels(other.get());
    const Owned target(imageCreate(50, 30, 0, bpp * 8));
    ImageLayout t;
    EXPECT_TRUE(describeImage(target.get(), t));
    for (BlitMode mode : Modes) {
        expectSameAsPutImage(target.get(), t, 3, 2, glyph.get(), otherPixels.get(), mode, 100, random);
        expectSameAsPutImage(target.get(), t, 3, 2, glyph.get(), nullptr, mode, 100, random);
    }
}

// A batch of glyphs (a text line: overlapping, on rows that differ, some across the view's
// edges, PSet mixed with other modes through retarget, more glyphs than the queue holds)
// must leave the target as putImage of each glyph in turn does.
TEST_P(GlyphBlit, ABatchEqualsPutImageInTurn) {
    const std::int32_t bpp = bytesPerPixel();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, bpp * 8, 1));
    const ImageLayout screen = workPageLayout();
    std::mt19937 random(static_cast<unsigned>(bpp) * 31u + 3u);
    std::vector<Owned> pool;
    std::vector<std::shared_ptr<const detail::GlyphPixels>> described;
    for (int i = 0; i < 12; ++i) {
        pool.push_back(randomGlyph(bpp, random));
        described.push_back(detail::describeGlyphPixels(pool.back().get()));
    }
    struct Blit {
        std::int32_t x, y;
        std::size_t glyph;
        bool pset;
    };
    for (int round = 0; round < 120; ++round) {
        const auto vx = static_cast<std::int32_t>(random() % 300), vy = static_cast<std::int32_t>(random() % 300);
        if (round % 3 == 0) setView(0, 0, screen.width - 1, screen.height - 1);
        else setView(vx, vy, vx + 100 + static_cast<std::int32_t>(random() % 300), vy + 20 + static_cast<std::int32_t>(random() % 200));
        const BlitMode other = Modes[1 + random() % 4];
        const auto alpha = static_cast<std::int32_t>(random() % 256);
        std::vector<Blit> blits;
        std::int32_t x = vx - 20, y = vy + static_cast<std::int32_t>(random() % 40);
        const auto count = static_cast<int>(1 + random() % 100);
        for (int i = 0; i < count; ++i) {
            blits.push_back({x, y + static_cast<std::int32_t>(random() % 5) - 2, random() % pool.size(), random() % 6 != 0});
            x += static_cast<std::int32_t>(random() % 18) - 5;
            if (random() % 25 == 0) y += static_cast<std::int32_t>(random() % 90);  // a new line, or far below
        }
        fillRandom(screen, random);
        const std::vector<std::uint8_t> before = pixelBytes(screen);
        for (const Blit& b : blits)
            putImage(nullptr, b.x, b.y, pool[b.glyph].get(), b.pset ? BlitMode::PSet : other, alpha);
        const std::vector<std::uint8_t> expected = pixelBytes(screen);
        std::memcpy(screen.pixels, before.data(), before.size());
        detail::GlyphTarget pset, mixed;
        ASSERT_TRUE(detail::prepareGlyphTarget(nullptr, BlitMode::PSet, alpha, pset));
        ASSERT_TRUE(detail::prepareGlyphTarget(nullptr, other, alpha, mixed));
        {
            detail::GlyphBatch batch(pset);
            for (const Blit& b : blits) {
                batch.retarget(b.pset ? pset : mixed);
                batch.add(b.x, b.y, pool[b.glyph].get(), described[b.glyph].get());
            }
        }
        ASSERT_EQ(pixelBytes(screen), expected) << "round " << round << ", " << blits.size() << " glyphs";
    }
}

// A glyph drawn onto its own image among others: the same as putImage in turn.
TEST_P(GlyphBlit, ABatchOntoAGlyphOfItsOwnEqualsPutImageInTurn) {
    const std::int32_t bpp = bytesPerPixel();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    std::mt19937 random(static_cast<unsigned>(bpp) + 77u);
    for (int round = 0; round < 50; ++round) {
        const Owned target = randomGlyph(bpp, random), other = randomGlyph(bpp, random);
        const auto targetPixels = detail::describeGlyphPixels(target.get());
        const auto otherPixels = detail::describeGlyphPixels(other.get());
        ImageLayout t;
        ASSERT_TRUE(describeImage(target.get(), t));
        const std::vector<std::uint8_t> before = pixelBytes(t);
        const std::int32_t dx = static_cast<std::int32_t>(random() % 5) - 2, dy = static_cast<std::int32_t>(random() % 5) - 2;
        putImage(target.get(), dx, dy, other.get(), BlitMode::PSet);
        putImage(target.get(), 0, 0, target.get(), BlitMode::PSet);
        putImage(target.get(), dy, dx, other.get(), BlitMode::PSet);
        const std::vector<std::uint8_t> expected = pixelBytes(t);
        std::memcpy(t.pixels, before.data(), before.size());
        detail::GlyphTarget prepared;
        ASSERT_TRUE(detail::prepareGlyphTarget(target.get(), BlitMode::PSet, 255, prepared));
        {
            detail::GlyphBatch batch(prepared);
            batch.add(dx, dy, other.get(), otherPixels.get());
            batch.add(0, 0, target.get(), targetPixels.get());
            batch.add(dy, dx, other.get(), otherPixels.get());
        }
        ASSERT_EQ(pixelBytes(t), expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndSteps, GlyphBlit,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(detail::GlyphSteps::Avx2, detail::GlyphSteps::Sse2,
                                                              detail::GlyphSteps::Rows)),
                         [](const auto& info) {
                             const detail::GlyphSteps steps = std::get<1>(info.param);
                             return "Bytes" + std::to_string(std::get<0>(info.param)) +
                                    (steps == detail::GlyphSteps::Avx2   ? "Avx2"
                                     : steps == detail::GlyphSteps::Sse2 ? "Sse2"
                                                                         : "Rows");
                         });

// Depths must match, as for putImage: a glyph of another depth draws nothing.
TEST(GlyphBlitDepths, AnotherDepthDrawsNothing) {
    testing::freshRuntime();
    std::mt19937 random(5);
    const Owned glyph = randomGlyph(2, random);
    const auto pixels = detail::describeGlyphPixels(glyph.get());
    const Owned target(imageCreate(40, 30, 0x123456, 32));
    ImageLayout t;
    EXPECT_TRUE(describeImage(target.get(), t));
    const std::vector<std::uint8_t> before = pixelBytes(t);
    detail::GlyphTarget prepared;
    ASSERT_TRUE(detail::prepareGlyphTarget(target.get(), BlitMode::PSet, 255, prepared));
    detail::blitSpans(prepared, 0, 0, glyph.get(), pixels.get());
    EXPECT_EQ(pixelBytes(t), before);
}

}  // namespace
}  // namespace gridfont
