// Fonts loaded and drawn into caller-owned targets by a process that never opens a
// screen: ctest runs these with GRIDFONT_VIDEO set to a value no backend takes, so a call
// that reached for the screen's backend would end the process at once (exit code 2). The
// committed program fonts are loaded with FontLoadOptions and drawn; what drawTextInto
// makes is held to the glyphs blitted here by the plain reference kernels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include <gridfont/screen.h>
#include "runtime/detail/blit_reference.h"
#include "tests/layout/pixel_target_fixtures.h"

namespace gridfont {
namespace {

using testing::OwnTarget;

// drawTextInto's pixels worked out here: each glyph at the pen, clipped to the target,
// through the reference kernel of the mode; the pen moves by width plus spacing.
void referenceText(OwnTarget& t, std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                   BlitMode mode) {
    const std::int32_t bpp = t.bytesPerPixel();
    for (const char ch : text) {
        const GlyphEntry* g = glyphForCodePoint(font, static_cast<unsigned char>(ch));
        if (g == nullptr) continue;  // the pen keeps the last width; these texts have every glyph
        ImageLayout l;
        ASSERT_TRUE(describeImage(g->image.get(), l));
        for (std::int32_t r = 0; r < l.height; ++r) {
            const std::int32_t ty = y + r;
            if (ty < 0 || ty >= t.target.height) continue;
            const std::int32_t left = std::max(x, 0), right = std::min(x + l.width, t.target.width);
            if (left >= right) continue;
            const std::uint8_t* src = l.pixels + static_cast<std::size_t>(r) * l.pitch + (left - x) * bpp;
            std::uint8_t* dst = t.row(ty) + left * bpp;
            if (bpp == 1) reference::row<1>(mode, dst, src, right - left, 255);
            else reference::row<4>(mode, dst, src, right - left, 255);
        }
        x += g->width + font.spacing;
    }
}

struct LoadedCase {
    const char* what;
    const char* file;  // from the project's root, where ctest runs the tests
    std::int32_t depth;
    PixelFormat format;
    BlitMode mode;  // the font's drawing mode
};
const LoadedCase LoadedCases[] = {
    {"a description with a BMP picture, 8 bits, Trans", "data/fonttest/testfont.ini", 8, PixelFormat::Index8,
     BlitMode::Trans},
    {"a description with a PNG picture, 32 bits, Alpha", "data/showcase/Fonts/font2.ini", 32,
     PixelFormat::Xrgb8888, BlitMode::Alpha},
};

TEST(WithoutScreen, FontsLoadAndDrawIntoTargetsAsTheKernelsSay) {
    for (const LoadedCase& c : LoadedCases) {
        SCOPED_TRACE(c.what);
        BitmapFont font;
        FontLoadOptions options;
        options.depth = c.depth;
        loadFont(c.file, font, options);
        ASSERT_EQ(font.status, FontStatus::Loaded) << describeFontStatus(font.status);
        OwnTarget drawn(c.format, 160, 40, 12), expected(c.format, 160, 40, 12);
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < drawn.rowBytes(); ++x) drawn.row(y)[x] = expected.row(y)[x] =
                static_cast<std::uint8_t>(x * 7 + y * 13);
        // Starting left of the target: the first glyph is clipped.
        const TargetDrawResult r = drawTextInto(drawn.target, -3, 5, "ABC xyz 123", font);
        referenceText(expected, -3, 5, "ABC xyz 123", font, c.mode);
        EXPECT_EQ(r.status, TargetStatus::Ready);
        EXPECT_EQ(r.lines, 1);
        EXPECT_TRUE(drawn.bytes() == expected.bytes()) << "drawTextInto is not the glyphs blitted one by one";
        freeFont(font);
    }
    EXPECT_FALSE(screenIsOpen());
}

TEST(WithoutScreen, TheLayoutDrawsAPngFontIntoRgba8888) {
    BitmapFont font;
    loadFont("data/layout/sans17.ini", font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded) << describeFontStatus(font.status);
    OwnTarget rgba(PixelFormat::Rgba8888, 200, 80, 8), xrgb(PixelFormat::Xrgb8888, 200, 80);
    TextBox box;
    box.x = 6;
    box.y = 4;
    box.width = 150;
    box.height = 70;
    box.clip = -1;
    LayoutStyle style;
    style.lineAlign = LineAlign::Centre;
    const TargetLayoutResult r = drawLayoutInto(rgba.target, "Caller-owned pixels, \u00E9t\u00E9 \u4E00", font, box, style);
    const TargetLayoutResult x = drawLayoutInto(xrgb.target, "Caller-owned pixels, \u00E9t\u00E9 \u4E00", font, box, style);
    ASSERT_EQ(r.status, TargetStatus::Ready);
    EXPECT_GE(r.layout.lines, 2);  // wrapped in a box of 150 pixels
    // Red, green and blue are the 32-bit screen's (Xrgb8888's), in RGBA's order; drawn
    // pixels gained alpha, and none outside the box did.
    std::int32_t covered = 0;
    bool sameColours = true, insideTheBox = true;
    for (std::int32_t py = 0; py < 80; ++py)
        for (std::int32_t px = 0; px < 200; ++px) {
            const std::uint32_t v = rgba.pixel(px, py), w = xrgb.pixel(px, py);
            sameColours &= ((v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF)) == (w & 0xFFFFFF);
            if ((v >> 24) != 0) {
                ++covered;
                insideTheBox &= px >= box.x && px < box.x + box.width && py >= box.y && py < box.y + box.height;
            }
        }
    EXPECT_TRUE(sameColours);
    EXPECT_TRUE(insideTheBox);
    EXPECT_GT(covered, 100);
    EXPECT_EQ(x.layout.bounds.width, r.layout.bounds.width);
    EXPECT_TRUE(rgba.guardsIntact());
    freeFont(font);
    EXPECT_FALSE(screenIsOpen());
}

}  // namespace
}  // namespace gridfont
