// Atlas pages: the shared packer's properties on random rectangles (no overlap, inside
// its pages with the padding kept, power-of-two pages no larger than needed, the same
// placements twice), buildFontAtlas on small fonts made here (each pixel kind at 8, 16
// and 32 bits in every mode, the built-in characters, the replacement glyph, find, every
// refusal) and on real fonts from data/ and Debian's X11 fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>

#include <gridfont/atlas.h>
#include <gridfont/charset.h>
#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/atlas_packer.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using detail::PackPlace;
using detail::PackSize;

// n & (n - 1) clears the lowest set bit, so it leaves 0 when one bit was set: 64 & 63 is 0, but 96
// & 95 is 64. The n > 0 test comes first because 0 would pass the bit test too, and because n - 1
// would overflow for the smallest negative value.
bool isPowerOfTwo(std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Two placed rectangles keep `padding` pixels between them (on the same page).
bool apart(const PackPlace& a, const PackSize& sa, const PackPlace& b, const PackSize& sb, std::int32_t padding) {
    // Coordinates on different pages have nothing to do with each other, so only rectangles of one
    // page are compared.
    if (a.page != b.page) return true;
    // A gap along one axis is enough. The padding is counted once between neighbours: a rectangle
    // at x 1, 4 wide, with padding 1 lets the next one start at x 6.
    return a.x + sa.width + padding <= b.x || b.x + sb.width + padding <= a.x ||
           a.y + sa.height + padding <= b.y || b.y + sb.height + padding <= a.y;
}

// The caller's generator is advanced, so a test that seeds it with a constant gets the same sizes
// on each run. `largest` must be positive, since it is the divisor of both draws.
std::vector<PackSize> randomSizes(std::mt19937& random, std::size_t n, std::int32_t largest) {
    std::vector<PackSize> sizes;
    for (std::size_t i = 0; i < n; ++i) {
        // Some rectangles of nothing, which are never placed.
        const bool none = random() % 17 == 0;
        // A braced list is evaluated from left to right, so the width is drawn before the height.
        // For a rectangle of nothing the width draw is skipped and the height is still at least 1,
        // which is why the tests recognise such a rectangle by its width alone.
        sizes.push_back(PackSize{none ? 0 : 1 + static_cast<std::int32_t>(random() % largest),
                                 1 + static_cast<std::int32_t>(random() % largest)});
    }
    return sizes;
}

TEST(AtlasPacker, ShelvesKeepPaddingAndStayOnTheirPages) {
    // The seed is constant and the sequence of mt19937 is fixed by the standard, so a failing
    // round, named by SCOPED_TRACE, can be repeated.
    std::mt19937 random(18031);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t padding = static_cast<std::int32_t>(random() % 4);
        // The width is 40 to 99, while the widest need is 30 + 2 x 3 = 36. The heights drawn below
        // have the same range, so each rectangle fits a page and p.fits can be asserted.
        const std::int32_t pageWidth = 40 + static_cast<std::int32_t>(random() % 60);
        // In one round of four the height is 0, which asks packShelves for a single page of
        // unlimited height; the checks below then expect page 0 for each placed rectangle.
        const std::int32_t pageHeight = round % 4 == 0 ? 0 : 40 + static_cast<std::int32_t>(random() % 60);
        const std::vector<PackSize> sizes = randomSizes(random, 1 + random() % 80, 30);
        const detail::ShelfPacking p = detail::packShelves(sizes, pageWidth, pageHeight, padding);
        ASSERT_TRUE(p.fits);
        ASSERT_EQ(p.places.size(), sizes.size());
        // Places are listed in the order of the input, and the page numbers along that list may
        // stay the same or grow but not fall back. lastPage carries the highest one seen so far.
        std::int32_t lastPage = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const PackPlace& a = p.places[i];
            // A rectangle of nothing keeps its entry, with page -1, so that places[i] still
            // belongs to sizes[i]. Its coordinates are not looked at.
            if (sizes[i].width <= 0) {
                EXPECT_EQ(a.page, -1);
                continue;
            }
            EXPECT_GE(a.page, lastPage) << "pages follow one another";
            lastPage = a.page;
            EXPECT_LT(a.page, p.pages);
            EXPECT_GE(a.x, padding);
            EXPECT_GE(a.y, padding);
            EXPECT_LE(a.x + sizes[i].width + padding, pageWidth);
            if (pageHeight > 0) {
                EXPECT_LE(a.y + sizes[i].height + padding, pageHeight);
            } else {
                EXPECT_EQ(a.page, 0);
            }
            // usedHeight includes the padding below the lowest rectangle, and with several pages
            // it must cover the lowest edge on each of them.
            EXPECT_LE(a.y + sizes[i].height + padding, p.usedHeight);
            // Comparing with earlier rectangles only visits each pair once. Those without a width
            // are left out, as they have no place.
            for (std::size_t j = 0; j < i; ++j)
                if (sizes[j].width > 0) {
                    EXPECT_TRUE(apart(a, sizes[i], p.places[j], sizes[j], padding)) << i << " " << j;
                }
        }
    }
}

// tooLarge is an index into the sizes given, so the expected 1 and 2 stand for the 9 x 3 and the 3
// x 30 rectangle.
TEST(AtlasPacker, ARectangleLargerThanThePageIsNamed) {
    const std::vector<PackSize> sizes = {{4, 4}, {9, 3}, {3, 30}};
    // With height 0 there is no limit downwards, so the 30 pixels of the last rectangle are no
    // obstacle here and the width alone decides.
    const auto wide = detail::packShelves(sizes, 10, 0, 1);
    EXPECT_FALSE(wide.fits);
    EXPECT_EQ(wide.tooLarge, 1) << "9 + 2 x 1 padding is wider than 10";
    // A width of 12 now lets 9 + 2 = 11 through, so the refusal moves on to the last rectangle,
    // whose 30 + 2 = 32 rows exceed 20.
    const auto tall = detail::packShelves(sizes, 12, 20, 1);
    EXPECT_FALSE(tall.fits);
    EXPECT_EQ(tall.tooLarge, 2);
    // The limits are first rounded down to powers of two, 40 to 32 and 31 to 16. The 9 x 3
    // rectangle fits that page; the last one needs 32 rows and does not.
    const auto atlas = detail::packAtlasPages(sizes, 40, 31, 1);  // largest page 32 x 16
    EXPECT_FALSE(atlas.fits);
    EXPECT_EQ(atlas.tooLarge, 2);
    EXPECT_EQ(atlas.largestWidth, 32);
    EXPECT_EQ(atlas.largestHeight, 16);
}

// The rectangles of one atlas page in the order the packer places them.
std::vector<PackSize> pageInPackingOrder(const std::vector<PackSize>& sizes, const detail::AtlasPacking& p,
                                         std::int32_t page) {
    // Indices are sorted rather than sizes, so the page of each rectangle can be looked up.
    // Rectangles of nothing carry page -1 and match no page number.
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (p.places[i].page == page) idx.push_back(i);
    // Taller ones come first, then wider ones; b stands on the left of the comparison to get the
    // descending order. As width x height, 8 x 4, 3 x 9, 5 x 9 become 5 x 9, 3 x 9, 8 x 4. The
    // stable sort keeps equal sizes in input order, so the result is fully determined.
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(sizes[b].height, sizes[b].width) < std::tie(sizes[a].height, sizes[a].width);
    });
    std::vector<PackSize> out;
    for (std::size_t i : idx) out.push_back(sizes[i]);
    return out;
}

TEST(AtlasPacker, PowerOfTwoPagesNoLargerThanNeededTheSameEveryTime) {
    std::mt19937 random(40961);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t padding = static_cast<std::int32_t>(random() % 3);
        // Both limits are at least 48, so a page of 32 x 32 is always allowed. The largest need is
        // 20 + 2 x 2 = 24, hence p.fits can be asserted whatever the draw.
        const std::int32_t maxWidth = 48 + static_cast<std::int32_t>(random() % 300);
        const std::int32_t maxHeight = 48 + static_cast<std::int32_t>(random() % 300);
        const std::vector<PackSize> sizes = randomSizes(random, 1 + random() % 150, 20);
        const detail::AtlasPacking p = detail::packAtlasPages(sizes, maxWidth, maxHeight, padding);
        ASSERT_TRUE(p.fits);
        for (const PackSize& page : p.pages) {
            EXPECT_TRUE(isPowerOfTwo(page.width) && isPowerOfTwo(page.height)) << page.width << "x" << page.height;
            EXPECT_LE(page.width, maxWidth);
            EXPECT_LE(page.height, maxHeight);
        }
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const PackPlace& a = p.places[i];
            if (sizes[i].width <= 0) {
                EXPECT_EQ(a.page, -1);
                continue;
            }
            // These two are ASSERTs because the page number is used as an index right below; a
            // wrong one has to end the test before it reads outside p.pages.
            ASSERT_GE(a.page, 0);
            ASSERT_LT(a.page, static_cast<std::int32_t>(p.pages.size()));
            const PackSize& page = p.pages[static_cast<std::size_t>(a.page)];
            EXPECT_GE(a.x, padding);
            EXPECT_GE(a.y, padding);
            EXPECT_LE(a.x + sizes[i].width + padding, page.width);
            EXPECT_LE(a.y + sizes[i].height + padding, page.height);
            for (std::size_t j = 0; j < i; ++j)
                if (sizes[j].width > 0) {
                    EXPECT_TRUE(apart(a, sizes[i], p.places[j], sizes[j], padding)) << i << " " << j;
                }
        }
        // No page could have been half as wide or half as high.
        for (std::size_t k = 0; k < p.pages.size(); ++k) {
            // The shelves depend on the order of the rectangles, so the trial on a smaller page
            // has to use the packer's own order. In input order a page might seem minimal merely
            // because the arrangement was worse.
            const std::vector<PackSize> mine = pageInPackingOrder(sizes, p, static_cast<std::int32_t>(k));
            const PackSize page = p.pages[k];
            const PackSize halves[] = {{page.width / 2, page.height}, {page.width, page.height / 2}};
            for (const PackSize smaller : halves) {
                // Half of a 1 pixel side is 0, and a page height of 0 means unlimited to
                // packShelves, so the trial would succeed for the wrong reason.
                if (smaller.width == 0 || smaller.height == 0) continue;
                const auto tried = detail::packShelves(mine, smaller.width, smaller.height, padding);
                // Fitting alone proves nothing, since packShelves may spread the rectangles over
                // several smaller pages. The page was larger than needed only if one smaller page
                // holds them all.
                EXPECT_FALSE(tried.fits && tried.pages == 1)
                    << "page " << k << " of " << page.width << "x" << page.height << " fits " << smaller.width << "x"
                    << smaller.height;
            }
        }
        // The same input is packed again and compared by page, x and y, so a dependence on
        // anything but the arguments, such as an unstable order of equal sizes, can show up.
        const detail::AtlasPacking again = detail::packAtlasPages(sizes, maxWidth, maxHeight, padding);
        ASSERT_EQ(again.pages.size(), p.pages.size());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_TRUE(std::tie(again.places[i].page, again.places[i].x, again.places[i].y) ==
                        std::tie(p.places[i].page, p.places[i].x, p.places[i].y));
    }
}

// ---------------------------------------------------------------------------------------
// buildFontAtlas

void setPixel(ImageBuffer* image, std::int32_t x, std::int32_t y, std::uint32_t value) {
    // x and y must lie inside the image, as the write below is not checked against its size. A
    // failed ASSERT returns from this helper and not from the test that called it.
    ImageLayout l;
    ASSERT_TRUE(describeImage(image, l));
    // The copy takes the first bytes of value, which are its low ones on a little-endian machine:
    // at 16 bits 0xF81F is stored as 1F F8, and at 8 bits the single byte is the palette index.
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(x) * l.bytesPerPixel,
                &value, static_cast<std::size_t>(l.bytesPerPixel));
}

// Members stand in the byte order of a page, so four bytes can be taken over as they are. The
// defaulted comparison is what EXPECT_EQ uses.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// GoogleTest prints a failed comparison through this operator. Without the int casts the channels
// would be written as characters instead of numbers.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// x and y count from the corner of the rectangle, which must have been placed: page -1 would turn
// into a huge index. Rows follow each other without a gap, so pixel (1, 3) of a rectangle at (8,
// 2) on a page 64 wide starts at byte (5 x 64 + 9) x 4 = 1316.
Rgba pagePixel(const FontAtlas& atlas, const AtlasRect& r, std::int32_t x, std::int32_t y) {
    const AtlasPage& page = atlas.pages[static_cast<std::size_t>(r.page)];
    const std::uint8_t* p =
        page.rgba.data() + (static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(page.width) +
                            static_cast<std::size_t>(r.x + x)) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

// The casts keep the low 8 bits of each shift, so a top byte in rgb is dropped and a whole 32-bit
// pixel can be passed: 0x80123456 gives 0x12, 0x34, 0x56 with the alpha from the second argument.
Rgba fromRgb(std::uint32_t rgb, std::uint8_t a) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), a};
}

class AtlasTest : public ::testing::Test {
protected:
    // Runtime and font library are process-wide, so both are reset before initFontLibrary runs;
    // otherwise a test could depend on what an earlier one left behind.
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
    }
    // TearDown also runs after a failed ASSERT, so limits lowered by a test cannot leak into the
    // next one.
    void TearDown() override { setResourceLimits(DefaultResourceLimits); }
};

// One pixel of each kind a glyph may hold, at each depth and in each mode: what the
// atlas makes of it, as the table in atlas.h says (worked out here from that table).
TEST_F(AtlasTest, EveryPixelKindAtEveryDepthInEveryMode) {
    const Palette& palette = defaultPalette();
    // Each kind of pixel carries its input value and one expected result per mode.
    struct Pixel {
        const char* what;
        std::uint32_t value;  // at the depth
        Rgba trans, pset, alpha;
    };
    const auto opaque = [](std::uint32_t rgb) { return fromRgb(rgb, 255); };
    // A transparent pixel is expected to lose its colour as well: 0x00654321 in Alpha mode becomes
    // four zero bytes, not 0x65, 0x43, 0x21 with alpha 0.
    const Rgba clear{0, 0, 0, 0};
    const std::uint32_t magenta = 0xFF00FF;
    struct Depth {
        std::int32_t depth;
        std::vector<Pixel> pixels;
    };
    // The mask matters in Trans mode alone, and at 32 bits it is recognised whatever its alpha
    // byte. Stored alpha counts only in Alpha mode at 32 bits; at 8 and 16 bits the Alpha column
    // equals the PSet one. Widening from 5:6:5 repeats the top bits below, as in g 33: 33 << 2 is
    // 132, 33 >> 4 is 2, together 134 or 0x86.
    const Depth depths[] = {
        {8,
         {{"index 0, the mask", 0, clear, opaque(palette[0]), opaque(palette[0])},
          {"index 15", 15, opaque(palette[15]), opaque(palette[15]), opaque(palette[15])},
          {"index 200", 200, opaque(palette[200]), opaque(palette[200]), opaque(palette[200])}}},
        {16,
         {{"the 5:6:5 mask", 0xF81F, clear, opaque(magenta), opaque(magenta)},
          {"pure red", 0xF800, opaque(0xFF0000), opaque(0xFF0000), opaque(0xFF0000)},
          // r 1 -> 8 | 0, g 33 -> 132 | 2, b 16 -> 128 | 4
          {"low bits", (1u << 11) | (33u << 5) | 16u, opaque(0x088684), opaque(0x088684), opaque(0x088684)}}},
        {32,
         {{"the mask, alpha 255", 0xFFFF00FF, clear, opaque(magenta), opaque(magenta)},
          {"the mask, alpha 0", 0x00FF00FF, clear, opaque(magenta), clear},
          {"a colour, alpha 0x80", 0x80123456, opaque(0x123456), opaque(0x123456), fromRgb(0x123456, 0x80)},
          {"a colour, alpha 0", 0x00654321, opaque(0x654321), opaque(0x654321), clear},
          {"a colour, alpha 255", 0xFFABCDEF, opaque(0xABCDEF), opaque(0xABCDEF), opaque(0xABCDEF)}}},
    };
    for (const Depth& d : depths) {
        for (const FontDrawMode mode : {FontDrawMode::Trans, FontDrawMode::PSet, FontDrawMode::Alpha}) {
            for (const bool byOptions : {false, true}) {
                SCOPED_TRACE(::testing::Message() << d.depth << " bits, mode " << modeNumber(mode)
                                                << (byOptions ? " from the options" : " from the font"));
                // One glyph, one pixel per kind in a row.
                // Given by the options, the mode overrides a font of another mode.
                const FontDrawMode other = mode == FontDrawMode::Trans ? FontDrawMode::PSet : FontDrawMode::Trans;
                BitmapFont font = testing::makeFont(65, {{static_cast<std::int32_t>(d.pixels.size()), 1, 0}}, d.depth,
                                                    modeNumber(byOptions ? other : mode));
                for (std::size_t i = 0; i < d.pixels.size(); ++i)
                    setPixel(font.glyphs[0].image.get(), static_cast<std::int32_t>(i), 0, d.pixels[i].value);
                AtlasOptions options;
                // Without the built-in characters the single glyph is the one thing to pack.
                options.builtin = false;
                if (byOptions) options.mode = modeNumber(mode);
                const FontAtlas atlas = buildFontAtlas(font, options);
                ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
                // find returns a pointer that may be null, so it is asserted before the width is
                // read through it.
                const AtlasRect* r = atlas.find(&font, 0);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->width, static_cast<std::int32_t>(d.pixels.size()));
                for (std::size_t i = 0; i < d.pixels.size(); ++i) {
                    const Pixel& p = d.pixels[i];
                    const Rgba want = mode == FontDrawMode::Trans  ? p.trans
                                      : mode == FontDrawMode::PSet ? p.pset
                                                                   : p.alpha;
                    EXPECT_EQ(pagePixel(atlas, *r, static_cast<std::int32_t>(i), 0), want) << p.what;
                }
            }
        }
    }
}

// Two fonts of several sizes with a replacement glyph, a glyph without image and a
// font given twice: every rectangle on its page, apart from the others, the space around
// them transparent, the pixels those of the glyph, and the same pages from a second build.
TEST_F(AtlasTest, PacksEveryImageOnceApartAndTheSameTwice) {
    std::mt19937 random(7);
    // Sixty glyphs of 1 to 20 by 1 to 24 pixels, each with an opaque random colour. Font a draws
    // in Trans mode, where the mask colour would come out transparent and fail the colour check
    // further down; the constant seed keeps the colours from changing between runs.
    std::vector<testing::GlyphSpec> specs;
    for (int i = 0; i < 60; ++i)
        specs.push_back({1 + static_cast<std::int32_t>(random() % 20), 1 + static_cast<std::int32_t>(random() % 24),
                         0xFF000000u | static_cast<std::uint32_t>(random() & 0xFFFFFF)});
    BitmapFont a = testing::makeFont(32, specs, 32, modeNumber(FontDrawMode::Trans));
    a.glyphs[3].image.reset();  // no image: no rectangle
    a.replacement = std::make_unique<GlyphEntry>();
    a.replacement->width = 5;
    a.replacement->height = 7;
    a.replacement->image.reset(imageCreate(5, 7, 0xFF445566, 32));
    // This font has another mode than a, and the options below set none, so one atlas has to serve
    // two fonts of different modes.
    const BitmapFont b = testing::makeFont(0x391, {{9, 9, 0xFF112233}, {30, 12, 0xFF0A0B0C}}, 32,
                                           modeNumber(FontDrawMode::PSet));
    for (const std::int32_t padding : {0, 1, 3}) {
        SCOPED_TRACE(padding);
        AtlasOptions options;
        options.maxPageWidth = 128;
        options.maxPageHeight = 100;  // pages of 64 at most in height
        options.padding = padding;
        // The first font is given again as the third, to show that its images are not packed a
        // second time although it gets a table of its own.
        const BitmapFont* fonts[] = {&a, &b, &a};
        const FontAtlas atlas = buildFontAtlas(fonts, options);
        ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
        EXPECT_TRUE(atlas.message.empty());
        EXPECT_GT(atlas.pages.size(), 1u) << "the glyphs need more than one page of 128 x 64";
        ASSERT_EQ(atlas.glyphs.size(), 3u);
        EXPECT_EQ(atlas.glyphs[2].size(), a.glyphs.size());
        // Two answers are kept apart here: a glyph the atlas knows but has no image for gives a
        // rectangle with page -1, while an index outside the font, or a font that was not given,
        // gives a null pointer. Index -1 asks for the replacement glyph.
        EXPECT_EQ(atlas.find(&a, 3)->page, -1);
        EXPECT_EQ(atlas.find(&b, -1)->page, -1) << "no replacement glyph";
        EXPECT_EQ(atlas.find(&a, static_cast<std::int32_t>(a.glyphs.size())), nullptr);
        EXPECT_EQ(atlas.find(&a, -2), nullptr);
        EXPECT_EQ(atlas.find(&defaultFont, 0), nullptr);

        // Every rectangle and the glyph it holds.
        struct Placed {
            AtlasRect rect;
            const GlyphEntry* glyph;  // null: a built-in character or the white pixel
        };
        std::vector<Placed> placed;
        // Only the first two fonts are gathered. The third shares the rectangles of the first,
        // which would then count as overlapping themselves.
        for (std::size_t f = 0; f < 2; ++f)
            for (std::size_t i = 0; i < atlas.fonts[f]->glyphs.size(); ++i)
                if (atlas.glyphs[f][i].page >= 0) placed.push_back({atlas.glyphs[f][i], &atlas.fonts[f]->glyphs[i]});
        placed.push_back({atlas.replacements[0], a.replacement.get()});
        for (std::size_t c = 0; c < 256; ++c)
            if (atlas.builtin[c].page >= 0) placed.push_back({atlas.builtin[c], nullptr});
        placed.push_back({atlas.white, nullptr});
        // 59 glyphs of a, 2 of b, the replacement, 95 built-in characters from 0x20 to 0x7E, 96
        // from 0xA0 to 0xFF and the white pixel make 254.
        EXPECT_EQ(placed.size(), (60u - 1u) + 2u + 1u + (95u + 96u) + 1u);
        for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
            EXPECT_EQ(atlas.glyphs[2][i].page, atlas.glyphs[0][i].page) << "a font given twice shares its places";
            EXPECT_EQ(atlas.glyphs[2][i].x, atlas.glyphs[0][i].x);
            EXPECT_EQ(atlas.glyphs[2][i].y, atlas.glyphs[0][i].y);
        }

        // One flag per page pixel, set below for those inside a rectangle; what stays false is
        // padding or free space.
        std::vector<std::vector<bool>> covered(atlas.pages.size());
        for (std::size_t p = 0; p < atlas.pages.size(); ++p) {
            const AtlasPage& page = atlas.pages[p];
            EXPECT_TRUE(isPowerOfTwo(page.width) && isPowerOfTwo(page.height));
            EXPECT_LE(page.width, 128);
            EXPECT_LE(page.height, 64);
            // Asserted because the scan for transparent space below indexes rgba by pixel number
            // times 4.
            ASSERT_EQ(page.rgba.size(), static_cast<std::size_t>(page.width) * page.height * 4);
            covered[p].assign(static_cast<std::size_t>(page.width) * page.height, false);
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const AtlasRect& r = placed[i].rect;
            ASSERT_GE(r.page, 0);
            ASSERT_LT(r.page, static_cast<std::int32_t>(atlas.pages.size()));
            const AtlasPage& page = atlas.pages[static_cast<std::size_t>(r.page)];
            EXPECT_GE(r.x, padding);
            EXPECT_GE(r.y, padding);
            EXPECT_LE(r.x + r.width + padding, page.width);
            EXPECT_LE(r.y + r.height + padding, page.height);
            for (std::size_t j = 0; j < i; ++j) {
                const AtlasRect& o = placed[j].rect;
                // The same one-axis rule as in apart, written out for AtlasRect, which holds
                // position and size together.
                EXPECT_TRUE(o.page != r.page || o.x + o.width + padding <= r.x || r.x + r.width + padding <= o.x ||
                            o.y + o.height + padding <= r.y || r.y + r.height + padding <= o.y)
                    << "rectangles " << i << " and " << j;
            }
            std::vector<bool>& mine = covered[static_cast<std::size_t>(r.page)];
            for (std::int32_t y = 0; y < r.height; ++y)
                for (std::int32_t x = 0; x < r.width; ++x)
                    mine[static_cast<std::size_t>((r.y + y) * page.width + r.x + x)] = true;
            if (placed[i].glyph) {
                EXPECT_EQ(r.width, placed[i].glyph->width);
                EXPECT_EQ(r.height, placed[i].glyph->height);
                // Each glyph here is one solid colour, so its first pixel stands for the whole. It
                // is compared with the last corner of the rectangle, which a copy that stopped
                // short would not reach.
                const std::uint32_t v = testing::imagePixel(placed[i].glyph->image.get(), 0, 0);
                EXPECT_EQ(pagePixel(atlas, r, r.width - 1, r.height - 1), fromRgb(v, 255));
            }
        }
        for (std::size_t p = 0; p < atlas.pages.size(); ++p)
            for (std::size_t k = 0; k < covered[p].size(); ++k)
                if (!covered[p][k]) {
                    // The colour bytes have to be 0 too, not just the alpha. The ASSERT stops at
                    // the first wrong pixel instead of reporting thousands.
                    const std::uint8_t* px = atlas.pages[p].rgba.data() + k * 4;
                    ASSERT_TRUE(px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0)
                        << "page " << p << " pixel " << k << ": padding and free space are transparent";
                }

        const FontAtlas again = buildFontAtlas(fonts, options);
        ASSERT_EQ(again.pages.size(), atlas.pages.size());
        // Whole pages are compared byte for byte. EXPECT_TRUE around the comparison keeps a
        // failure from printing the pixel data.
        for (std::size_t p = 0; p < atlas.pages.size(); ++p) EXPECT_TRUE(again.pages[p].rgba == atlas.pages[p].rgba);
    }
}

TEST_F(AtlasTest, BuiltInCharactersAndTheWhitePixel) {
    const BitmapFont font = testing::makeFont(65, {{3, 3, 0xFFFFFFFF}});
    const FontAtlas atlas = buildFontAtlas(font);
    ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
    ASSERT_EQ(atlas.pages.size(), 1u);
    for (std::size_t c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const AtlasRect& r = atlas.builtin[c];
        // The control characters, 0x7F and 0x80 to 0x9F have no rectangle, so 191 of the 256 codes
        // are expected to be placed.
        const bool has = (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
        ASSERT_EQ(r.page >= 0, has);
        if (!has) continue;
        ASSERT_EQ(r.width, BuiltinCharWidth);
        ASSERT_EQ(r.height, BuiltinCharHeight);
        for (std::int32_t y = 0; y < 16; ++y)
            for (std::int32_t x = 0; x < 8; ++x) {
                // The highest bit of a row is its leftmost pixel: for x 0 the byte is shifted by
                // 7, so a row of 0x80 inks the first column alone.
                const bool ink = (builtinCharset[c][static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                const Rgba want = ink ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
                ASSERT_EQ(pagePixel(atlas, r, x, y), want) << x << "," << y;
            }
    }
    ASSERT_EQ(atlas.white.width, 1);
    ASSERT_EQ(atlas.white.height, 1);
    EXPECT_EQ(pagePixel(atlas, atlas.white, 0, 0), (Rgba{255, 255, 255, 255}));

    AtlasOptions none;
    none.builtin = false;
    const FontAtlas plain = buildFontAtlas(font, none);
    ASSERT_EQ(plain.status, AtlasStatus::Built);
    // The white pixel belongs to the built-in set: leaving out the characters leaves it out as
    // well, and page -1 says so.
    EXPECT_EQ(plain.white.page, -1);
    for (const AtlasRect& r : plain.builtin) EXPECT_EQ(r.page, -1);
    EXPECT_EQ(plain.pages.size(), 1u);
    EXPECT_EQ(plain.pages[0].width, 8) << "3 + 2 pixels of padding on the smallest power of two";

    // The built-in font packs only the built-in characters.
    const FontAtlas builtinOnly = buildFontAtlas(defaultFont);
    ASSERT_EQ(builtinOnly.status, AtlasStatus::Built) << builtinOnly.message;
    // Each font given has its entry in glyphs even when it brings no images, so at(0) exists and
    // is empty.
    EXPECT_EQ(builtinOnly.glyphs.at(0).size(), 0u);
    EXPECT_GE(builtinOnly.builtin['A'].page, 0);
    // Having nothing to pack is not a refusal: the status is Built and the list of pages is empty,
    // so callers cannot assume a first page.
    const FontAtlas nothing = buildFontAtlas(defaultFont, none);
    ASSERT_EQ(nothing.status, AtlasStatus::Built);
    EXPECT_TRUE(nothing.pages.empty());
}

TEST_F(AtlasTest, RefusalsSayWhyAndGiveNoPages) {
    const BitmapFont font = testing::makeFont(65, {{4, 4, 0xFF00FF00}, {31, 10, 0xFF0000FF}});
    BitmapFont failed = testing::makeFont(65, {{4, 4, 0xFF00FF00}});
    // The glyph is still there, so it must be the status that makes buildFontAtlas refuse this
    // font.
    failed.status = FontStatus::FileEndsEarly;
    const BitmapFont tiny = testing::makeFont(65, {{4, 4, 0xFF00FF00}});
    const BitmapFont empty;
    // Starts from the default options and changes what the case is about, so a refusal can be
    // traced to that one setting.
    const auto with = [](auto change) {
        AtlasOptions o;
        change(o);
        return o;
    };
    // The budget comes last and has a default, so the cases that do not need it can leave it out.
    struct Case {
        const char* what;
        std::vector<const BitmapFont*> fonts;
        AtlasOptions options;
        AtlasStatus status;
        std::vector<std::string> says;  // parts of the message
        std::uint64_t budget = 0;       // fontGlyphBytes for the case; 0 the default
    };
    // The glyph case has 31 + 2 = 33 columns for a page of 32, and U+0042 is the second glyph of a
    // font starting at 65. For the low page, 15 rounds down to 8 rows: the 4 x 4 glyph of tiny
    // fits there, so the 16 rows of a built-in character are what gets reported. A budget of 1000
    // bytes is below even a 16 x 16 page, which takes 1024.
    const Case cases[] = {
        {"no font", {}, {}, AtlasStatus::NoFont, {"No font"}},
        {"a null font", {&font, nullptr}, {}, AtlasStatus::NoFont, {"Font 1", "null"}},
        {"an Empty font", {&empty}, {}, AtlasStatus::NoFont, {"Font 0", "not loaded"}},
        {"a font that failed to load", {&font, &failed}, {}, AtlasStatus::NoFont, {"Font 1", "ends before"}},
        {"width 0", {&font}, with([](AtlasOptions& o) { o.maxPageWidth = 0; }), AtlasStatus::BadOptions,
         {"maxPageWidth", "0"}},
        {"width 16385", {&font}, with([](AtlasOptions& o) { o.maxPageWidth = 16385; }), AtlasStatus::BadOptions,
         {"maxPageWidth", "16385"}},
        {"height -3", {&font}, with([](AtlasOptions& o) { o.maxPageHeight = -3; }), AtlasStatus::BadOptions,
         {"maxPageHeight", "-3"}},
        {"padding -1", {&font}, with([](AtlasOptions& o) { o.padding = -1; }), AtlasStatus::BadOptions, {"padding"}},
        {"padding 65", {&font}, with([](AtlasOptions& o) { o.padding = 65; }), AtlasStatus::BadOptions, {"padding"}},
        {"mode 4", {&font}, with([](AtlasOptions& o) { o.mode = 4; }), AtlasStatus::BadOptions, {"mode", "4"}},
        {"mode -1", {&font}, with([](AtlasOptions& o) { o.mode = -1; }), AtlasStatus::BadOptions, {"mode"}},
        {"a glyph wider than the largest page (32 under a maximum of 40)", {&font},
         with([](AtlasOptions& o) { o.maxPageWidth = 40, o.maxPageHeight = 40, o.builtin = false; }),
         AtlasStatus::GlyphTooLarge, {"U+0042", "31 x 10", "32 x 32", "40 x 40"}},
        {"the built-in characters on a page too low", {&tiny},
         with([](AtlasOptions& o) { o.maxPageWidth = 64, o.maxPageHeight = 15, o.padding = 0; }),
         AtlasStatus::GlyphTooLarge, {"built-in character U+0020", "8 x 16"}},
        {"pages past the glyph budget", {&font}, {}, AtlasStatus::OutOfMemory, {"fontGlyphBytes"}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceLimits limits = DefaultResourceLimits;
        if (c.budget) limits.fontGlyphBytes = c.budget;
        // The limits are lowered just around the build, after the fonts were made, and put back
        // before the checks, so no case sees the budget of another.
        setResourceLimits(limits);
        const FontAtlas atlas = buildFontAtlas(c.fonts, c.options);
        setResourceLimits(DefaultResourceLimits);
        EXPECT_EQ(atlas.status, c.status);
        EXPECT_TRUE(atlas.pages.empty());
        for (const std::string& part : c.says) EXPECT_NE(atlas.message.find(part), std::string::npos) << atlas.message;
    }
    // Just inside the limits: a glyph of 30 + 2 on a page of 32, and the budget exactly.
    AtlasOptions fits;
    // With the default padding of 1 on each side the 30 x 30 glyph below fills a 32 x 32 page
    // exactly.
    fits.maxPageWidth = fits.maxPageHeight = 32;
    fits.builtin = false;
    const BitmapFont edge = testing::makeFont(65, {{30, 30, 0xFF00FF00}});
    const FontAtlas atlas = buildFontAtlas(edge, fits);
    ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
    ResourceLimits exact = DefaultResourceLimits;
    // A page of 32 x 32 takes 4096 bytes. That budget must be accepted and 4095 refused, which
    // pins the limit as inclusive.
    exact.fontGlyphBytes = 32 * 32 * 4;
    setResourceLimits(exact);
    EXPECT_EQ(buildFontAtlas(edge, fits).status, AtlasStatus::Built);
    exact.fontGlyphBytes -= 1;
    setResourceLimits(exact);
    EXPECT_EQ(buildFontAtlas(edge, fits).status, AtlasStatus::OutOfMemory);
}

// ---------------------------------------------------------------------------------------
// Real fonts, loaded without a screen

// What the atlas holds for one glyph pixel, from the table in atlas.h (32-bit fonts).
Rgba expected32(std::uint32_t v, FontDrawMode mode) {
    // The alpha byte is left out of the comparison, so 0x80FF00FF is the mask too: clear in Trans
    // mode, but (255, 0, 255, 128) in Alpha mode, where the mask has no meaning.
    const bool mask = (v & 0xFFFFFF) == 0xFF00FF;
    if (mode == FontDrawMode::Trans && mask) return Rgba{0, 0, 0, 0};
    const std::uint8_t a = mode == FontDrawMode::Alpha ? static_cast<std::uint8_t>(v >> 24) : 255;
    // Alpha 0 gives four zero bytes whatever the colour was, the same rule as in the pixel table
    // above.
    return a == 0 ? Rgba{0, 0, 0, 0} : fromRgb(v, a);
}

void expectEveryGlyphOnItsPage(const BitmapFont& font, FontDrawMode mode) {
    // Built with the default options, so the font's own mode applies. The mode parameter only
    // chooses the expected values and must agree with the font's.
    const FontAtlas atlas = buildFontAtlas(font);
    ASSERT_EQ(atlas.status, AtlasStatus::Built) << atlas.message;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const GlyphEntry& g = font.glyphs[i];
        const AtlasRect& r = atlas.glyphs[0][i];
        // A glyph without an image or without an area has no rectangle, and skipping it here also
        // avoids reading pixels that do not exist.
        if (!g.image || g.width == 0 || g.height == 0) {
            EXPECT_EQ(r.page, -1);
            continue;
        }
        ++placed;
        ASSERT_GE(r.page, 0) << "glyph " << i;
        ASSERT_EQ(r.width, g.width);
        ASSERT_EQ(r.height, g.height);
        for (std::int32_t y = 0; y < g.height; ++y)
            for (std::int32_t x = 0; x < g.width; ++x)
                ASSERT_EQ(pagePixel(atlas, r, x, y), expected32(testing::imagePixel(g.image.get(), x, y), mode))
                    << "glyph " << i << " at " << x << "," << y;
    }
    // Guards against a hollow success: a font whose glyphs were nearly all empty would pass the
    // loop without comparing much.
    EXPECT_GT(placed, 90u);
    for (const AtlasPage& page : atlas.pages) {
        EXPECT_LE(page.width, 1024);
        EXPECT_LE(page.height, 1024);
    }
    if (font.replacement && font.replacement->image) {
        EXPECT_GE(atlas.replacements[0].page, 0);
    }
    // Neither loading the font nor building the atlas may have opened a screen as a side effect.
    EXPECT_FALSE(screenIsOpen());
}

TEST_F(AtlasTest, DejaVuSansBakedForTheLayoutExamples) {
    const std::filesystem::path file = testing::projectRoot() / "data/layout/sans17.ini";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
    BitmapFont font;
    loadFont(file.string(), font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded);
    // Checked first, because the expected pixels are worked out for Alpha mode; a font of another
    // mode would fail on pixels and hide the reason.
    ASSERT_EQ(font.drawMode, modeNumber(FontDrawMode::Alpha));
    expectEveryGlyphOnItsPage(font, FontDrawMode::Alpha);
    freeFont(font);
}

TEST_F(AtlasTest, AnX11FontFromDebian) {
    const std::filesystem::path file = "/usr/share/fonts/X11/misc/10x20-ISO8859-1.pcf.gz";
    if (!std::filesystem::is_regular_file(file)) GTEST_SKIP() << file << " is absent (Debian package xfonts-base)";
    for (const FontDrawMode mode : {FontDrawMode::Trans, FontDrawMode::Alpha}) {
        SCOPED_TRACE(modeNumber(mode));
        // A fresh font for each mode: the mode is chosen when loading, through oneBitMode, so the
        // file has to be loaded again.
        BitmapFont font;
        FontLoadOptions options;
        options.oneBitMode = mode;
        loadFont(file.string(), font, options);
        ASSERT_EQ(font.status, FontStatus::Loaded);
        expectEveryGlyphOnItsPage(font, mode);
        // A failed ASSERT inside the helper returns only to here, so the font is freed in that
        // case as well.
        freeFont(font);
    }
}

}  // namespace
}  // namespace gridfont
