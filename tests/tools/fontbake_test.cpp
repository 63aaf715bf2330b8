// Baked fonts round trip: DejaVu Sans baked as a Trans BMP and as an Alpha BMP, read back
// by the library's description reader, loaded with loadFont on a headless 32-bit screen
// and drawn with drawText, must show FreeType's own shapes on one common baseline, with
// advances that are FreeType's. The PNG pictures must hold the BMP pictures' pixels.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/tools/bake_fixture.h"

namespace gridfont {
namespace {

using testing::BakedDescription;
using testing::ReferenceGlyph;
using testing::pixelAt;
using testing::readBakedDescription;

constexpr std::int32_t First = 32, Last = 126, Count = Last - First + 1;

bool hasInk(const ReferenceGlyph& g) { return g.width > 0 && g.rows > 0; }
// Where the baker puts the pen in a rectangle without effects: at its left edge, or
// further right when the ink starts left of the pen.
std::int32_t penOf(const ReferenceGlyph& g) { return hasInk(g) ? std::max(0, -g.left) : 0; }

// The pixels of a glyph image that differ from what FreeType's coverage says they should
// be, the baseline at row `baseline`; expected maps coverage to a pixel, compared under mask.
std::int32_t mismatches(const GlyphEntry& glyph, const ReferenceGlyph& ref, std::int32_t baseline,
                        const std::function<std::uint32_t(std::uint8_t)>& expected, std::uint32_t mask) {
    std::int32_t wrong = 0;
    for (std::int32_t y = 0; y < glyph.height; ++y)
        for (std::int32_t x = 0; x < glyph.width; ++x) {
            const std::uint8_t c = ref.at(x - penOf(ref) - ref.left, y - (baseline - ref.top));
            if (((pixelAt(glyph.image.get(), x, y) ^ expected(c)) & mask) != 0) ++wrong;
        }
    return wrong;
}

// The row at which the glyph matches FreeType's shape; -1 when there is none.
std::int32_t baselineOf(const GlyphEntry& glyph, const ReferenceGlyph& ref,
                        const std::function<std::uint32_t(std::uint8_t)>& expected, std::uint32_t mask) {
    for (std::int32_t b = 0; b < glyph.height; ++b)
        if (mismatches(glyph, ref, b, expected, mask) == 0) return b;
    return -1;
}

std::uint32_t pagePixel(std::int32_t x, std::int32_t y) {
    const ImageLayout page = workPageLayout();
    std::uint32_t v = 0;
    std::memcpy(&v, page.pixels + static_cast<std::size_t>(y) * page.pitch + 4 * static_cast<std::size_t>(x), 4);
    return v;
}

void fillPage(std::uint32_t colour) {
    const ImageLayout page = workPageLayout();
    for (std::int32_t y = 0; y < page.height; ++y)
        for (std::int32_t x = 0; x < page.width; ++x)
            std::memcpy(page.pixels + static_cast<std::size_t>(y) * page.pitch + 4 * static_cast<std::size_t>(x), &colour, 4);
}

class BakedFont : public testing::BakeTest {
protected:
    void SetUp() override {
        BakeTest::SetUp();
        if (IsSkipped()) return;
        resetFontLibrary();
        initFontLibrary();
        auto glyphs = testing::referenceGlyphs(font_, 16, First, Last);
        ASSERT_TRUE(glyphs) << "FreeType cannot open " << font_;
        ref_ = std::move(*glyphs);
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    }

    // The description's header and rectangles against what was asked and what FreeType
    // measures: each rectangle as wide as the advance (wider only for ink past it), all
    // as tall as the font's cell, none overlapping another.
    void checkDescription(const BakedDescription& d, const std::string& picture, std::int32_t mode) {
        EXPECT_EQ(d.version, 1);
        EXPECT_EQ(d.picture, picture) << "the picture is named by its file name alone";
        EXPECT_EQ(d.format, "bmp");
        EXPECT_EQ(d.depth, 32);
        EXPECT_EQ(d.mode, mode);
        EXPECT_EQ(d.spacing, 0);
        EXPECT_EQ(d.count, Count);
        EXPECT_EQ(d.linesPerCharacter, 4);
        EXPECT_EQ(d.firstCode, First);
        ASSERT_EQ(d.rectangles.size(), static_cast<std::size_t>(Count));
        EXPECT_TRUE(d.endsAfterRectangles);
        for (std::int32_t k = 0; k < Count; ++k) {
            const GlyphRectangle& r = d.rectangles[static_cast<std::size_t>(k)];
            const ReferenceGlyph& g = ref_[static_cast<std::size_t>(k)];
            SCOPED_TRACE("character " + std::to_string(First + k));
            const std::int32_t inkRight = hasInk(g) ? penOf(g) + g.left + g.width : 0;
            EXPECT_EQ(r.x2 - r.x1 + 1, std::max(penOf(g) + g.advance, inkRight));
            EXPECT_EQ(r.y2 - r.y1, d.rectangles[0].y2 - d.rectangles[0].y1);
            for (std::int32_t j = 0; j < k; ++j) {
                const GlyphRectangle& o = d.rectangles[static_cast<std::size_t>(j)];
                EXPECT_TRUE(r.x1 > o.x2 || o.x1 > r.x2 || r.y1 > o.y2 || o.y1 > r.y2) << "overlaps " << First + j;
            }
        }
    }

    // Every glyph matches FreeType's shape, and all at the same baseline; the baseline.
    std::int32_t checkShapes(const BitmapFont& font, const std::function<std::uint32_t(std::uint8_t)>& expected,
                             std::uint32_t mask) {
        const auto h = static_cast<std::size_t>('H' - First);
        const std::int32_t baseline = baselineOf(font.glyphs[h], ref_[h], expected, mask);
        EXPECT_GT(baseline, 0) << "'H' matches FreeType's shape at no baseline";
        for (std::int32_t k = 0; k < Count; ++k)
            EXPECT_EQ(mismatches(font.glyphs[static_cast<std::size_t>(k)], ref_[static_cast<std::size_t>(k)],
                                 baseline, expected, mask),
                      0)
                << "character " << First + k << " differs from FreeType's at the common baseline";
        return baseline;
    }

    std::vector<ReferenceGlyph> ref_;
};

TEST_F(BakedFont, TransBmpLoadsAndDrawsFreeTypesShapesThresholded) {
    bakeWith({"--mode", "trans", "--bmp"});
    const BakedDescription d = readBakedDescription("font.ini");
    checkDescription(d, "font.bmp", modeNumber(FontDrawMode::Trans));

    BitmapFont font;
    loadFont("font.ini", font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    ASSERT_EQ(font.glyphCount, Count);
    EXPECT_EQ(font.firstCode, First);
    EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Trans));
    EXPECT_EQ(font.cellHeight, d.rectangles[0].y2 - d.rectangles[0].y1 + 1);
    // Kept: coverage from half up, in the fill colour; everything else the mask colour.
    const auto thresholded = [](std::uint8_t c) { return c >= 128 ? 0xFFFFFFu : 0xFF00FFu; };
    const std::int32_t baseline = checkShapes(font, thresholded, 0xFFFFFF);

    // "Hi" drawn at (10, 20): FreeType's two shapes side by side, one advance apart.
    const ReferenceGlyph& H = ref_['H' - First];
    const ReferenceGlyph& i = ref_['i' - First];
    ASSERT_TRUE(penOf(H) == 0 && penOf(i) == 0 && H.left + H.width <= H.advance && i.left + i.width <= i.advance)
        << "the check below assumes 'H' and 'i' keep their ink inside their advances";
    EXPECT_EQ(measureTextWidth("Hi", font, font.spacing), H.advance + i.advance);
    constexpr std::uint32_t Background = 0x203040;
    fillPage(Background);
    TextBox box;
    drawText(10, 20, "Hi", font, 0, box);
    std::int32_t inked = 0, x1 = 9999, x2 = -1;
    for (std::int32_t y = 0; y < 60; ++y)
        for (std::int32_t x = 0; x < 60; ++x) {
            const std::int32_t top = 20 + baseline;
            const bool ink = H.at(x - 10 - H.left, y - (top - H.top)) >= 128 ||
                             i.at(x - 10 - H.advance - i.left, y - (top - i.top)) >= 128;
            ASSERT_EQ(pagePixel(x, y) & 0xFFFFFF, ink ? 0xFFFFFFu : Background) << "at (" << x << ", " << y << ")";
            if (ink) ++inked, x1 = std::min(x1, x), x2 = std::max(x2, x);
        }
    EXPECT_GT(inked, 20);
    EXPECT_GE(x1, 10);
    EXPECT_LT(x2, 10 + measureTextWidth("Hi", font, font.spacing)) << "the ink stays inside the advances";
}

TEST_F(BakedFont, AlphaBmpCarriesFreeTypesCoverageAsAlpha) {
    constexpr std::uint32_t Fill = 0x40C0FF;
    bakeWith({"--bmp", "--fill", "40C0FF"});
    const BakedDescription d = readBakedDescription("font.ini");
    checkDescription(d, "font.bmp", modeNumber(FontDrawMode::Alpha));

    BitmapFont font;
    loadFont("font.ini", font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    ASSERT_EQ(font.glyphCount, Count);
    EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Alpha));
    const auto coverage = [](std::uint8_t c) { return c == 0 ? 0x00FF00FFu : std::uint32_t{c} << 24 | Fill; };
    const std::int32_t baseline = checkShapes(font, coverage, 0xFFFFFFFF);

    // Drawn with Alpha over a colour: each channel moves towards the fill by coverage / 256.
    constexpr std::uint32_t Background = 0x806020;
    fillPage(Background);
    TextBox box;
    drawText(5, 7, "g", font, 0, box);
    const ReferenceGlyph& g = ref_['g' - First];
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 30; ++x) {
            const std::int32_t a = g.at(x - 5 - penOf(g) - g.left, y - (7 + baseline - g.top));
            std::uint32_t expected = 0;
            for (int shift : {16, 8, 0}) {
                const std::int32_t dc = (Background >> shift) & 0xFF, sc = (Fill >> shift) & 0xFF;
                expected |= static_cast<std::uint32_t>(dc + (sc - dc) * a / 256 - ((sc - dc) * a % 256 < 0)) << shift;
            }
            ASSERT_EQ(pagePixel(x, y) & 0xFFFFFF, expected) << "at (" << x << ", " << y << ")";
        }
}

// The picture as 0xAARRGGBB through libpng, with the colour type from its header.
struct PngRead {
    std::int32_t width = 0, height = 0, colourType = -1;
    std::vector<std::uint32_t> argb;
};
PngRead readPngArgb(const std::string& fileName) {
    PngRead out;
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (f == nullptr) return out;
    std::uint8_t head[26] = {};
    if (std::fread(head, 1, sizeof head, f) == sizeof head) out.colourType = head[25];
    std::fclose(f);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fileName.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<std::int32_t>(image.width), out.height = static_cast<std::int32_t>(image.height);
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        out.argb.push_back(std::uint32_t{bytes[i + 3]} << 24 | std::uint32_t{bytes[i]} << 16 |
                           std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return out;
}

TEST_F(BakedFont, PngPicturesHoldTheBmpPicturesPixels) {
    const std::vector<std::string> styled = {"--size", "24", "--gradient", "FFF4B8,FFD44A,B87A12", "--outline", "2",
                                             "--shadow", "2,3", "--shadow-colour", "000000,128", "--shadow-blur", "2"};
    const struct {
        const char* mode;
        std::int32_t colourType;
        std::uint32_t compared;  // Trans glyphs carry no alpha
        std::uint32_t outside;   // what the picture holds outside every rectangle
    } kinds[] = {{"alpha", 6, 0xFFFFFFFF, 0x00FF00FF}, {"trans", 2, 0xFFFFFF, 0xFFFF00FF}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.mode);
        std::vector<std::string> args = styled;
        args.insert(args.end(), {"--mode", kind.mode});
        bakeWith(args, "png");
        args.push_back("--bmp");
        bakeWith(args, "bmp");
        const BakedDescription png = readBakedDescription("png.ini"), bmp = readBakedDescription("bmp.ini");
        EXPECT_EQ(png.format, "png");
        EXPECT_EQ(png.spacing, -6) << "rectangles grow by 2 + 6 (outline; outline, offset, blur), advances by the outline's 2";
        ASSERT_EQ(png.rectangles.size(), bmp.rectangles.size());
        const PngRead picture = readPngArgb("png.png");
        EXPECT_EQ(picture.colourType, kind.colourType);
        ASSERT_FALSE(picture.argb.empty()) << "libpng cannot read png.png";

        BitmapFont font;
        loadFont("bmp.ini", font);
        ASSERT_EQ(font.status, FontStatus::Loaded);
        std::vector<bool> inside(picture.argb.size(), false);
        std::int32_t outlinePixels = 0;
        for (std::size_t k = 0; k < png.rectangles.size(); ++k) {
            const GlyphRectangle& r = png.rectangles[k];
            const GlyphRectangle& b = bmp.rectangles[k];
            ASSERT_TRUE(r.x1 == b.x1 && r.y1 == b.y1 && r.x2 == b.x2 && r.y2 == b.y2) << "character " << First + k;
            for (std::int32_t y = r.y1; y <= r.y2; ++y)
                for (std::int32_t x = r.x1; x <= r.x2; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * picture.width + x;
                    inside[at] = true;
                    const std::uint32_t p = picture.argb[at];
                    ASSERT_EQ(p & kind.compared, pixelAt(font.glyphs[k].image.get(), x - r.x1, y - r.y1) & kind.compared)
                        << "character " << First + k << " at (" << x - r.x1 << ", " << y - r.y1 << ")";
                    if ((p & 0xFFFFFF) == 0 && (p >> 24) == 0xFF) ++outlinePixels;
                }
        }
        EXPECT_GT(outlinePixels, 1000) << "the black outline is missing";
        for (std::size_t at = 0; at < inside.size(); ++at)
            if (!inside[at]) {
                ASSERT_EQ(picture.argb[at], kind.outside) << "pixel " << at << " outside the glyphs";
            }
        freeFont(font);
    }
}

}  // namespace
}  // namespace gridfont
