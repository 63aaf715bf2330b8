// The BMP loader: every file of the shared bmpsuite (drawn exactly as stb_image decodes it,
// or refused with nothing changed), conversion to 8 and 16-bit screens, and pictures
// written here for the edges: clipping, row order, row padding, alpha, palette counts,
// indices past the palette and every refused header field.
//
// Pages are filled with a pattern before each load, so "untouched" means something; the
// rectangle a load wrote is found by loading twice over complementary patterns.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gridfont/bmp.h>
#include <gridfont/colour.h>
#include <gridfont/screen.h>
#include "runtime/detail/runtime_state.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------
// Page and palette helpers

std::uint32_t pagePixel(std::int32_t x, std::int32_t y) {
    // Fetched anew on each call because tests change the screen mode and the work page between
    // reads.
    const ImageLayout page = workPageLayout();
    std::uint32_t v = 0;
    std::memcpy(&v, page.pixels + static_cast<std::size_t>(y) * page.pitch +
                        static_cast<std::size_t>(x) * page.bytesPerPixel,
                static_cast<std::size_t>(page.bytesPerPixel));
    return v;
}

// Deterministic noise over the work page; `invert` gives its complement, so the two
// backgrounds differ in every byte.
void fillWorkPage(bool invert) {
    // The generator restarts from the same seed on each call, so two fills with the same flag give
    // identical pages. Tests rely on this to compare pages made by separate loads.
    const ImageLayout page = workPageLayout();
    std::uint32_t seed = 0x9E3779B9u;
    // Runs over pitch times height, so any bytes between the end of a row's pixels and the next
    // row are patterned too.
    const std::size_t bytes = static_cast<std::size_t>(page.pitch) * page.height;
    for (std::size_t i = 0; i < bytes; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of a generator that wraps at 32 bits repeat
        // after very short cycles.
        const auto b = static_cast<std::uint8_t>(seed >> 24);
        page.pixels[i] = invert ? static_cast<std::uint8_t>(~b) : b;
    }
}

// What a refused load must leave alone: the bytes of every page, not just the work page, and the
// whole palette. The default comparison checks both members.
struct Snapshot {
    std::vector<Bytes> pages;
    Palette palette;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot() { return {state::screen().pages, screenPalette()}; }

// Equality needs both sides to match, and an area in which nothing was written stays 0 x 0.
struct Rect {
    std::int32_t width = 0, height = 0;  // from (0, 0)
    bool operator==(const Rect&) const = default;
};

// Loads twice, over complementary backgrounds: a pixel the loader wrote is the same both
// times, one it left alone differs. Returns the written pixels' bounding box after checking
// that every pixel inside it was written and every one outside it kept its background.
std::optional<Rect> loadAndFindWrittenRect(const Bytes& file) {
    // Leaves the page as the second load made it, so callers can go on to compare its pixels. A
    // refused file gives nullopt, which compares unequal to any expected rectangle.
    fillWorkPage(false);
    const Palette paletteBefore = screenPalette();
    if (!loadBmpFromMemory(file.data(), file.size())) return std::nullopt;
    const Bytes first = state::screen().pages[static_cast<std::size_t>(workPage())];
    // The first load may have replaced palette entries; putting them back makes both loads start
    // from the same palette.
    state::screen().palette = paletteBefore;
    fillWorkPage(true);
    // Kept from before the second load, as the record of what an untouched pixel must still look
    // like afterwards.
    const Bytes inverted = state::screen().pages[static_cast<std::size_t>(workPage())];
    EXPECT_TRUE(loadBmpFromMemory(file.data(), file.size()));
    const ImageLayout page = workPageLayout();
    const auto bpp = static_cast<std::size_t>(page.bytesPerPixel);
    // The backgrounds are complements, so an untouched byte such as 0x3C in the first result is
    // 0xC3 in the second. Equal bytes therefore mean that the loader set them.
    auto written = [&](std::int32_t x, std::int32_t y) {
        const std::size_t at = static_cast<std::size_t>(y) * page.pitch + x * bpp;
        return std::memcmp(first.data() + at, page.pixels + at, bpp) == 0;
    };
    // Grows only to the right and downwards from (0, 0). A picture drawn away from the corner
    // leaves unwritten pixels inside the box, and the count below reports them.
    Rect box;
    for (std::int32_t y = 0; y < page.height; ++y)
        for (std::int32_t x = 0; x < page.width; ++x)
            if (written(x, y)) box = {std::max(box.width, x + 1), std::max(box.height, y + 1)};
    std::int64_t wrongPixels = 0;
    for (std::int32_t y = 0; y < page.height; ++y)
        for (std::int32_t x = 0; x < page.width; ++x) {
            const bool inside = x < box.width && y < box.height;
            const std::size_t at = static_cast<std::size_t>(y) * page.pitch + x * bpp;
            const bool keptBackground =
                std::memcmp(inverted.data() + at, page.pixels + at, bpp) == 0;
            // Two conditions count as wrong: a pixel inside the box that was skipped, and one
            // outside it that changed in a way that still depends on the background, such as an
            // xor, which the equality test alone would take for untouched.
            if (inside != written(x, y) || (!inside && !keptBackground)) ++wrongPixels;
        }
    EXPECT_EQ(wrongPixels, 0) << "pixels written outside, or skipped inside, " << box.width
                              << "x" << box.height;
    return box;
}

// ---------------------------------------------------------------------------------------
// Files and the reference decoder

Bytes readBytes(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<testing::RgbPicture> decodeWithStb(const Bytes& file) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, so greyscale, palette and
    // 32-bit files all arrive as RGB with any alpha dropped.
    stbi_uc* rgb = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h,
                                         &channels, 3);
    // A failed decode returns no buffer, so there is nothing to free on this path.
    if (rgb == nullptr) return std::nullopt;
    testing::RgbPicture out{w, h, {}};
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
        out.rgb.push_back(static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 |
                                                     rgb[3 * i + 2]));
    stbi_image_free(rgb);
    return out;
}

// The work page's colour at a pixel as 0xRRGGBB: through the screen palette at 8 bits,
// the low 24 bits at 32. (16-bit pages are compared as 5:6:5 values instead.)
std::uint32_t pageRgb(std::int32_t x, std::int32_t y) {
    // The alpha byte is left out because the reference pictures have none; the tests that care
    // about it compare pagePixel instead.
    const std::uint32_t v = pagePixel(x, y);
    if (workPageLayout().bytesPerPixel == 1) return screenPalette()[v];
    return v & 0xFFFFFF;
}

// Counts the pixels of the reference that the page shows differently.
std::int64_t pixelsDifferingFrom(const testing::RgbPicture& reference) {
    // The reference must fit on the page, since pagePixel does not check its coordinates.
    const bool is565 = workPageLayout().bytesPerPixel == 2;
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < reference.height; ++y)
        for (std::int32_t x = 0; x < reference.width; ++x) {
            const std::uint32_t want =
                reference.rgb[static_cast<std::size_t>(y) * reference.width + x];
            // The reference is reduced to 5:6:5 rather than the page expanded, because many 24-bit
            // colours share one 16-bit value and the lost bits cannot be recovered.
            const bool same = is565 ? pagePixel(x, y) == rgbTo565(want) : pageRgb(x, y) == want;
            if (!same) ++wrong;
        }
    return wrong;
}

// ---------------------------------------------------------------------------------------
// The bmpsuite

constexpr std::array<const char*, 4> SuiteFolders{"g", "q", "b", "x"};

// The three verdicts differ in how much is checked: MatchesStb compares size and pixels with the
// reference, Draws needs only a filled rectangle at the corner, and Refused needs an unchanged
// page and palette.
enum class Expect {
    MatchesStb,  // drawn, every pixel as stb_image decodes it
    Draws,       // drawn (stb_image cannot decode these, or decodes them differently)
    Refused,
};

// The name includes the folder, in the same form that suiteFileNames builds, since the two are
// compared as text.
struct SuiteFile {
    const char* name;
    Expect expect;
};

// What the loader makes of each file of the suite. Files not listed here (a newer suite)
// are only held to loading or refusing cleanly.
constexpr std::array SuiteExpectations{
    SuiteFile{"g/pal1.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal1bg.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal1wb.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal4.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal4gs.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8-0.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8gs.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8nonsquare.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8topdown.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8w124.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8w125.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal8w126.bmp", Expect::MatchesStb},
    SuiteFile{"g/rgb24.bmp", Expect::MatchesStb},
    SuiteFile{"g/rgb24pal.bmp", Expect::Draws},  // stb_image refuses its colour table
    SuiteFile{"g/rgb32.bmp", Expect::MatchesStb},
    SuiteFile{"g/pal4rle.bmp", Expect::Refused},
    SuiteFile{"g/pal8rle.bmp", Expect::Refused},
    SuiteFile{"g/pal8os2.bmp", Expect::Refused},
    SuiteFile{"g/pal8v4.bmp", Expect::Refused},
    SuiteFile{"g/pal8v5.bmp", Expect::Refused},
    SuiteFile{"g/rgb16.bmp", Expect::Refused},
    SuiteFile{"g/rgb16-565.bmp", Expect::Refused},
    SuiteFile{"g/rgb16-565pal.bmp", Expect::Refused},
    SuiteFile{"g/rgb16bfdef.bmp", Expect::Refused},
    SuiteFile{"g/rgb32bf.bmp", Expect::Refused},
    SuiteFile{"g/rgb32bfdef.bmp", Expect::Refused},
    // Questionable files with a 40-byte header and no compression are drawn.
    SuiteFile{"q/pal1p1.bmp", Expect::Draws},
    SuiteFile{"q/pal2.bmp", Expect::Draws},
    SuiteFile{"q/pal2color.bmp", Expect::Draws},
    SuiteFile{"q/pal8offs.bmp", Expect::Draws},
    SuiteFile{"q/pal8os2v2-40sz.bmp", Expect::Draws},
    SuiteFile{"q/rgb24largepal.bmp", Expect::Draws},
    SuiteFile{"q/rgb32fakealpha.bmp", Expect::Draws},
    SuiteFile{"q/pal8oversizepal.bmp", Expect::Refused},  // 300 colours used
    // Bad files: refused unless only an untrusted field (sizes, densities) is wrong.
    SuiteFile{"b/badbitssize.bmp", Expect::Draws},
    SuiteFile{"b/baddens1.bmp", Expect::Draws},
    SuiteFile{"b/baddens2.bmp", Expect::Draws},
    SuiteFile{"b/badfilesize.bmp", Expect::Draws},
    SuiteFile{"b/pal8badindex.bmp", Expect::Draws},
    SuiteFile{"b/badbitcount.bmp", Expect::Refused},
    SuiteFile{"b/badheadersize.bmp", Expect::Refused},
    SuiteFile{"b/badpalettesize.bmp", Expect::Refused},
    SuiteFile{"b/badplanes.bmp", Expect::Refused},
    SuiteFile{"b/badrle.bmp", Expect::Refused},
    SuiteFile{"b/badrle4.bmp", Expect::Refused},
    SuiteFile{"b/badrle4bis.bmp", Expect::Refused},
    SuiteFile{"b/badrle4ter.bmp", Expect::Refused},
    SuiteFile{"b/badrlebis.bmp", Expect::Refused},
    SuiteFile{"b/badrleter.bmp", Expect::Refused},
    SuiteFile{"b/badwidth.bmp", Expect::Refused},
    SuiteFile{"b/reallybig.bmp", Expect::Refused},
    SuiteFile{"b/rgb16-880.bmp", Expect::Refused},
    SuiteFile{"b/rletopdown.bmp", Expect::Refused},
    SuiteFile{"b/shortfile.bmp", Expect::Refused},
    SuiteFile{"x/ba-bm.bmp", Expect::Refused},
};

std::optional<Expect> expectationFor(const std::string& name) {
    // The list comes first, so a "q/" file listed as drawn is found before the prefix rule below
    // can call it refused.
    for (const SuiteFile& f : SuiteExpectations)
        if (name == f.name) return f.expect;
    // Every questionable file not listed as drawn has a header or encoding the loader
    // does not take.
    if (name.rfind("q/", 0) == 0) return Expect::Refused;
    // No verdict: the caller then accepts either outcome, but still checks that a refusal changes
    // nothing and that a drawn picture fills a rectangle.
    return std::nullopt;
}

// Empty when the suite is not installed. Code that dereferences it must run after that has been
// checked.
std::optional<std::filesystem::path> suiteDir() { return testing::sharedTestData("bmpsuite"); }

// Stands in for the file list when there is no suite, so that the parameterised suite still has
// one test, which reports itself as skipped.
constexpr const char* SuiteMissing = "(bmpsuite missing)";

// "g/pal8.bmp"-style names of every file in the four folders, sorted.
std::vector<std::string> suiteFileNames() {
    // Called while the tests are being registered, before any SetUp, so it cannot skip and has to
    // return a list in either case.
    const auto dir = suiteDir();
    if (!dir) return {SuiteMissing};
    std::vector<std::string> names;
    for (const char* folder : SuiteFolders) {
        // With the error code, a folder that cannot be opened adds no names instead of throwing
        // during registration.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(*dir / folder, ec))
            if (entry.is_regular_file())
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the order of the tests the same from one
    // machine to another.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes suiteBytes(const std::string& name) { return readBytes(*suiteDir() / name); }

// Test names may hold only letters, digits and underscores, so "g/pal8-0.bmp" becomes
// "g_pal8_0_bmp". Two files that differ only in punctuation would clash.
std::string testNameFor(const std::string& file) {
    std::string out;
    // The cast matters: isalnum is undefined for the negative values that a plain char can hold.
    for (char c : file) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// The skip macro returns from this function only. A caller with more to do must ask IsSkipped()
// and return by itself.
void skipWithoutSuite() {
    if (!suiteDir())
        GTEST_SKIP() << "bmpsuite not found: expected ../shared/testdata/bmpsuite beside the "
                        "project, or GRIDFONT_TESTDATA";
}

class BmpSuiteFile : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Returns straight after the skip, since the placeholder is no file and neither a runtime
        // nor a screen is needed for it.
        if (GetParam() == SuiteMissing) return skipWithoutSuite();
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
};

// Loads the file up to three times: once by path, to settle whether it is taken, then twice from
// memory to find the written rectangle. Refused files stop after the first load, and files not
// held to the reference stop after the rectangle.
TEST_P(BmpSuiteFile, LoadsExactlyOrIsRefusedWithNothingChanged) {
    const std::string name = GetParam();
    const std::filesystem::path path = *suiteDir() / name;
    const std::optional<Expect> expect = expectationFor(name);

    // Through the file reader, over a patterned page.
    fillWorkPage(false);
    // Taken after the fill; taken earlier, it would differ from the page even if the loader did
    // nothing.
    const Snapshot before = snapshot();
    const bool loaded = loadBmp(path.c_str());
    if (expect) {
        EXPECT_EQ(loaded, *expect != Expect::Refused);
    }
    if (!loaded) {
        EXPECT_TRUE(snapshot() == before) << "a refused file changed the page or palette";
        return;
    }

    const Bytes file = readBytes(path);
    const std::optional<Rect> written = loadAndFindWrittenRect(file);
    ASSERT_TRUE(written);
    // An empty verdict is also unequal to MatchesStb, so unlisted files that load end here and are
    // not compared with the reference.
    if (expect != Expect::MatchesStb) {
        EXPECT_GT(written->width, 0);
        return;
    }
    const auto reference = decodeWithStb(file);
    ASSERT_TRUE(reference) << "stb_image: " << stbi_failure_reason();
    // The sizes can be compared directly only because these pictures fit on the 1024 x 768 page; a
    // larger one would be clipped.
    EXPECT_EQ(*written, (Rect{reference->width, reference->height}));
    EXPECT_EQ(pixelsDifferingFrom(*reference), 0);
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BmpSuiteFile, ::testing::ValuesIn(suiteFileNames()),
                         [](const auto& named) { return testNameFor(named.param); });

// What the suite's file names promise, beyond matching the reference decoder.
class BmpSuitePromises : public ::testing::Test {
protected:
    void SetUp() override {
        skipWithoutSuite();
        // Without this, the screen would still be set up after a skip, because the skip only ended
        // the helper.
        if (IsSkipped()) return;
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
    // The page after loading `name` over the standard background.
    static Bytes pageAfterLoading(const std::string& name) {
        // The same background every time lets two results be compared as whole pages: a difference
        // in size shows up as well as one in colour.
        fillWorkPage(false);
        const Bytes file = suiteBytes(name);
        EXPECT_TRUE(loadBmpFromMemory(file.data(), file.size())) << name;
        // The mode was opened with one page, so page 0 is the one drawn on.
        return state::screen().pages[0];
    }
    // Works on the page as last loaded and ignores alpha, so the same colour with different top
    // bytes counts once.
    static std::set<std::uint32_t> coloursIn(const Rect& r) {
        std::set<std::uint32_t> colours;
        for (std::int32_t y = 0; y < r.height; ++y)
            for (std::int32_t x = 0; x < r.width; ++x) colours.insert(pageRgb(x, y));
        return colours;
    }
};

// The expected size is compared as an optional, so a file that is refused fails here just as one
// with the wrong size does.
TEST_F(BmpSuitePromises, SizesAreTheHeaders) {
    struct Case {
        const char* name;
        Rect size;
    };
    constexpr std::array cases{
        Case{"g/pal8.bmp", {127, 64}},     Case{"g/pal8nonsquare.bmp", {127, 32}},
        Case{"g/pal8w124.bmp", {124, 61}}, Case{"g/pal8w125.bmp", {125, 62}},
        Case{"g/pal8w126.bmp", {126, 63}}, Case{"g/pal1.bmp", {127, 64}},
        Case{"q/pal2.bmp", {127, 64}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadAndFindWrittenRect(suiteBytes(c.name)), std::optional<Rect>(c.size))
            << c.name;
}

TEST_F(BmpSuitePromises, SameImageWhateverTheStorage) {
    struct Case {
        const char* a;
        const char* b;
    };
    constexpr std::array cases{
        Case{"g/pal8.bmp", "g/pal8topdown.bmp"},   // rows stored top-down
        Case{"g/pal8.bmp", "g/pal8-0.bmp"},        // biClrUsed 0, full palette
        Case{"g/pal8.bmp", "q/pal8offs.bmp"},      // gap before the pixels
        Case{"g/pal8.bmp", "q/pal8os2v2-40sz.bmp"},  // wrong bfSize
        Case{"g/rgb24.bmp", "g/rgb24pal.bmp"},     // a colour table that is only a hint
        Case{"g/rgb24.bmp", "q/rgb24largepal.bmp"},
    };
    // Both pages are copies, so the second load does not overwrite the first result before the
    // comparison.
    for (const Case& c : cases) EXPECT_TRUE(pageAfterLoading(c.a) == pageAfterLoading(c.b)) << c.b;
}

TEST_F(BmpSuitePromises, GreyscaleFilesAreGrey) {
    for (const char* name : {"g/pal4gs.bmp", "g/pal8gs.bmp"}) {
        pageAfterLoading(name);
        for (std::uint32_t rgb : coloursIn({127, 64})) {
            // A colour is grey when its three channels are equal: 0x808080 passes and 0x808081
            // does not.
            const std::uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            EXPECT_TRUE(r == g && g == b) << name << std::hex << " has " << rgb;
        }
    }
}

// Checks the exact colours only for the black and white file; for the other two it only counts
// them, so a loader that ignored the palette's second entry would fail.
TEST_F(BmpSuitePromises, TwoColourFilesShowTwoColours) {
    pageAfterLoading("g/pal1wb.bmp");
    EXPECT_EQ(coloursIn({127, 64}), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
    for (const char* name : {"g/pal1.bmp", "g/pal1bg.bmp"}) {
        pageAfterLoading(name);
        EXPECT_EQ(coloursIn({127, 64}).size(), 2u) << name;
    }
}

TEST_F(BmpSuitePromises, BadIndicesAreBlack) {
    // Indices past its 101 colours: black, as the reference decoder cannot be asked.
    const Bytes file = suiteBytes("b/pal8badindex.bmp");
    pageAfterLoading("b/pal8badindex.bmp");
    // Only the low two bytes of the four-byte offset field are read, which is enough for an offset
    // below 65536.
    const std::uint32_t offset = file[10] | file[11] << 8;
    std::int64_t checked = 0;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 127; ++x) {
            // Rows are stored bottom-up, so screen row 0 is stored row 63. Each row is 128 bytes:
            // 127 one-byte pixels plus one byte to reach a multiple of four.
            const std::uint8_t index = file[offset + static_cast<std::size_t>(63 - y) * 128 + x];
            // Indices 0 to 100 have a palette entry; only 101 and above are of interest here.
            if (index < 101) continue;
            EXPECT_EQ(pagePixel(x, y), 0xFF000000u) << x << "," << y;
            ++checked;
        }
    // Keeps the test from passing without having looked at anything, should the file contain no
    // such index.
    EXPECT_GT(checked, 0);
}

// The same files at 8 and 16 bits.
struct DepthCase {
    const char* name;
    std::int32_t depth;
    // False for the true-colour files at depth 8, where a palette screen cannot take them; those
    // must leave page and palette as they were.
    bool drawn;
};
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name << " at depth " << c.depth; }

class BmpSuiteAtDepth : public ::testing::TestWithParam<DepthCase> {
protected:
    void SetUp() override {
        skipWithoutSuite();
        if (IsSkipped()) return;
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, GetParam().depth, 1));
    }
};

TEST_P(BmpSuiteAtDepth, ConvertsToThePixelSize) {
    const Bytes file = suiteBytes(GetParam().name);
    fillWorkPage(false);
    const Snapshot before = snapshot();
    if (!GetParam().drawn) {
        EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size()));
        EXPECT_TRUE(snapshot() == before);
        return;
    }
    const std::optional<Rect> written = loadAndFindWrittenRect(file);
    const auto reference = decodeWithStb(file);
    ASSERT_TRUE(written && reference);
    EXPECT_EQ(*written, (Rect{reference->width, reference->height}));
    // At 8 bits the indices go through the replaced palette; at 16 bits they are 5:6:5.
    EXPECT_EQ(pixelsDifferingFrom(*reference), 0);
    if (GetParam().depth == 8) {
        // The colours-used field is four bytes long, but counts up to 256 fit in the two read
        // here.
        const std::uint32_t coloursUsed = file[46] | file[47] << 8;
        // A count of 0 is taken as 256, so the loop below then has nothing to check. Otherwise the
        // entries from the count upwards must still be the default ones.
        const std::size_t replaced = coloursUsed == 0 ? 256 : coloursUsed;
        for (std::size_t i = replaced; i < 256; ++i)
            EXPECT_EQ(screenPalette()[i], defaultPalette()[i]) << "entry " << i;
    }
}

constexpr std::array DepthCases{
    DepthCase{"g/pal1bg.bmp", 8, true},  DepthCase{"g/pal4.bmp", 8, true},
    DepthCase{"g/pal8.bmp", 8, true},    DepthCase{"g/pal8topdown.bmp", 8, true},
    DepthCase{"g/rgb24.bmp", 8, false},  DepthCase{"g/rgb32.bmp", 8, false},
    DepthCase{"g/pal1bg.bmp", 16, true}, DepthCase{"g/pal4.bmp", 16, true},
    DepthCase{"g/pal8.bmp", 16, true},   DepthCase{"g/pal8w125.bmp", 16, true},
    DepthCase{"g/rgb24.bmp", 16, true},  DepthCase{"g/rgb32.bmp", 16, true},
};

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BmpSuiteAtDepth, ::testing::ValuesIn(DepthCases),
                         [](const auto& named) {
                             // The depth belongs in the name because some files appear at both
                             // depths and test names must be unique.
                             return testNameFor(named.param.name) + "_at" +
                                    std::to_string(named.param.depth);
                         });

// ---------------------------------------------------------------------------------------
// Pictures written here

// Offsets of the header fields the refusal cases change.
constexpr std::size_t AtPixelOffset = 10;
constexpr std::size_t AtInfoSize = 14;
constexpr std::size_t AtWidth = 18;
// Signed in the file: a negative height marks rows stored from the top down.
constexpr std::size_t AtHeight = 22;
// Planes and bit count are two-byte fields and the others in this group are four, so the width
// passed to putLe must differ or the neighbouring field is overwritten.
constexpr std::size_t AtPlanes = 26;
constexpr std::size_t AtBitCount = 28;
constexpr std::size_t AtCompression = 30;
constexpr std::size_t AtColoursUsed = 46;

// Stores the low bytes of v, lowest first: 40 in four bytes becomes 28 00 00 00 in hexadecimal. It
// overwrites and never grows the vector, so at + width must lie within it.
void putLe(Bytes& b, std::size_t at, std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What writeBmp turns into a file. The pixel vector must hold width times height values in
// top-first order, even for a picture that is written bottom-up.
struct Picture {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 8;
    bool topDown = false;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB; biClrUsed is its size
    // Top row first: palette indices, 0xRRGGBB at 24 bits, 0xAARRGGBB at 32.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// A BMP file of the picture. Padding and the unused low bits of the last byte of a row
// are all ones, so a reader that takes them for pixels shows it.
Bytes writeBmp(const Picture& p) {
    // Rounds each row up to a multiple of 32 bits. Three pixels of 24 bits are 72 bits, so (72 +
    // 31) / 32 * 4 gives 12 bytes, three of them padding.
    const std::size_t stride = (static_cast<std::size_t>(p.width) * p.bitCount + 31) / 32 * 4;
    const std::size_t paletteBytes = 4 * p.palette.size();
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow the palette
    // without a gap.
    const std::size_t offset = 54 + paletteBytes;
    // Zero filling also sets the fields that are not written below, among them the compression,
    // where 0 means uncompressed.
    Bytes out(offset, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 2, static_cast<std::uint32_t>(offset + stride * p.height), 4);
    putLe(out, AtPixelOffset, static_cast<std::uint32_t>(offset), 4);
    putLe(out, AtInfoSize, 40, 4);
    putLe(out, AtWidth, static_cast<std::uint32_t>(p.width), 4);
    putLe(out, AtHeight, static_cast<std::uint32_t>(p.topDown ? -p.height : p.height), 4);
    putLe(out, AtPlanes, 1, 2);
    putLe(out, AtBitCount, p.bitCount, 2);
    putLe(out, AtColoursUsed, static_cast<std::uint32_t>(p.palette.size()), 4);
    // Written lowest byte first, 0xRRGGBB lands as blue, green, red and a zero byte, the order of
    // a BMP palette entry.
    for (std::size_t i = 0; i < p.palette.size(); ++i) putLe(out, 54 + 4 * i, p.palette[i], 4);
    for (std::int32_t r = 0; r < p.height; ++r) {
        // Without topDown the bottom row goes out first: with height 3, stored row 0 is picture
        // row 2.
        const std::int32_t y = p.topDown ? r : p.height - 1 - r;
        Bytes row(stride, 0xFF);
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t v = p.at(x, y);
            if (p.bitCount >= 8) {
                putLe(row, static_cast<std::size_t>(x) * (p.bitCount / 8), v, p.bitCount / 8u);
                continue;
            }
            // Below 8 bits several pixels share a byte, the leftmost in the highest bits. At 4
            // bits, pixel 0 gets shift 4 and pixel 1 gets shift 0; at 1 bit, pixel 2 gets shift 5.
            const std::size_t firstBit = static_cast<std::size_t>(x) * p.bitCount;
            const unsigned shift = 8 - p.bitCount - firstBit % 8;
            const unsigned mask = ((1u << p.bitCount) - 1) << shift;
            std::uint8_t& byte = row[firstBit / 8];
            // The row starts as all ones, so the pixel's own bits must be cleared before its value
            // goes in. The shift binds tighter than the mask, which keeps an oversized value out
            // of neighbouring pixels.
            byte = static_cast<std::uint8_t>((byte & ~mask) | (v << shift & mask));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Distinct-looking colours for palette entries and true-colour pixels.
std::uint32_t colourNumber(std::uint32_t n) { return (n * 0x2F6B1Du + 0x10305u) & 0xFFFFFF; }

// A picture whose every pixel differs from its neighbours where the depth allows it.
Picture patternPicture(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                       bool topDown = false) {
    Picture p{width, height, bitCount, topDown, {}, {}};
    if (bitCount <= 8)
        for (std::uint32_t i = 0; i < (1u << bitCount); ++i) p.palette.push_back(colourNumber(i));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // Going right adds 7 and going down adds 13. Both are odd, so even at 1 bit, where
            // only n % 2 is left, adjacent pixels always differ and a shift by one pixel or row
            // shows.
            const auto n = static_cast<std::uint32_t>(x * 7 + y * 13 + 1);
            if (bitCount <= 8) p.pixels.push_back(n % (1u << bitCount));
            else if (bitCount == 24) p.pixels.push_back(colourNumber(n));
            else p.pixels.push_back(colourNumber(n) | (n * 37 & 0xFF) << 24);
        }
    return p;
}

// The 32-bit page pixel the picture's (x, y) must become.
std::uint32_t expected32(const Picture& p, std::int32_t x, std::int32_t y) {
    const std::uint32_t v = p.at(x, y);
    // Palette pixels come out opaque, and an index with no entry becomes opaque black, 0xFF000000.
    if (p.bitCount <= 8) return 0xFF000000u | (v < p.palette.size() ? p.palette[v] : 0);
    // 24-bit pixels carry no alpha and gain 0xFF, while 32-bit ones keep the top byte they have,
    // even when it is 0.
    return p.bitCount == 24 ? 0xFF000000u | v : v;
}

// Compares the alpha byte as well, unlike the check against the reference decoder. The area must
// lie inside both the picture and the page.
std::int64_t pixelsDifferingFrom32(const Picture& p, const Rect& area) {
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < area.height; ++y)
        for (std::int32_t x = 0; x < area.width; ++x)
            if (pagePixel(x, y) != expected32(p, x, y)) ++wrong;
    return wrong;
}

class BmpPicture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
};

// The cases exceed the page in width, in height and in both, at several bit counts and in both row
// orders.
TEST_F(BmpPicture, LargerThanThePageIsClipped) {
    struct Case {
        std::int32_t width, height;
        std::uint16_t bitCount;
        bool topDown;
    };
    constexpr std::array cases{
        Case{1100, 10, 24, false}, Case{10, 800, 24, false}, Case{10, 800, 8, true},
        Case{1100, 800, 32, false}, Case{1030, 3, 1, true}, Case{1027, 2, 4, false},
    };
    for (const Case& c : cases) {
        const Picture p = patternPicture(c.width, c.height, c.bitCount, c.topDown);
        // For 1100 x 800 this is the full 1024 x 768. The pixels are compared at the picture's own
        // coordinates, so its top left part must be kept; stored bottom-up, that means passing
        // over the first 32 rows in the file.
        const Rect onPage{std::min(c.width, 1024), std::min(c.height, 768)};
        EXPECT_EQ(loadAndFindWrittenRect(writeBmp(p)), std::optional<Rect>(onPage))
            << c.width << "x" << c.height << "@" << c.bitCount;
        EXPECT_EQ(pixelsDifferingFrom32(p, onPage), 0)
            << c.width << "x" << c.height << "@" << c.bitCount;
    }
}

// Every bit count at widths 1-4 (each a different amount of row padding), both row orders.
struct LayoutCase {
    std::uint16_t bitCount;
    std::int32_t width;
    bool topDown;
};
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.bitCount << " bits, " << c.width << " wide, " << (c.topDown ? "top-down" : "bottom-up");
}

class BmpRowLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
};

TEST_P(BmpRowLayout, EveryPixelLandsInPlace) {
    const LayoutCase c = GetParam();
    // Three rows make the row order visible: with the rows reversed, the top and bottom ones would
    // differ from what is expected.
    const Picture p = patternPicture(c.width, 3, c.bitCount, c.topDown);
    EXPECT_EQ(loadAndFindWrittenRect(writeBmp(p)), std::optional<Rect>({c.width, 3}));
    EXPECT_EQ(pixelsDifferingFrom32(p, {c.width, 3}), 0);
}

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;
    // Six bit counts, four widths and two row orders make 48 cases. At 8 bits, widths 1 to 4 leave
    // 3, 2, 1 and 0 bytes of padding.
    for (std::uint16_t bits : {1, 2, 4, 8, 24, 32})
        for (std::int32_t width = 1; width <= 4; ++width)
            for (bool topDown : {false, true}) cases.push_back({bits, width, topDown});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpRowLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& named) {
                             // All three values go into the name, as in "24bit_width3_topdown", so
                             // that no two cases share one.
                             return std::to_string(named.param.bitCount) + "bit_width" +
                                    std::to_string(named.param.width) +
                                    (named.param.topDown ? "_topdown" : "_bottomup");
                         });

TEST_F(BmpPicture, ThirtyTwoBitAlphaIsKept) {
    // Alpha 0, 0x80, 0xFF and 0x37: a loader that made every pixel opaque, or only those with
    // alpha 0, would fail on at least one.
    Picture p{4, 1, 32, false, {}, {0x00123456, 0x80ABCDEF, 0xFF010203, 0x37FEDCBA}};
    ASSERT_TRUE(loadAndFindWrittenRect(writeBmp(p)));
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(pagePixel(x, 0), p.at(x, 0)) << x;
}

TEST_F(BmpPicture, DrawsOnTheWorkPageOnly) {
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 2));
    // Drawing goes to page 1 while page 0 is compared with its earlier copy, so a loader that
    // always used the first page would be caught.
    setPages(1, 0);
    const Bytes page0 = state::screen().pages[0];
    const Picture p = patternPicture(5, 4, 24);
    EXPECT_EQ(loadAndFindWrittenRect(writeBmp(p)), std::optional<Rect>({5, 4}));
    EXPECT_EQ(pixelsDifferingFrom32(p, {5, 4}), 0);
    EXPECT_TRUE(state::screen().pages[0] == page0);
}

TEST_F(BmpPicture, PaletteEntriesReplaceTheScreensFirstOnEveryDepth) {
    struct Case {
        std::uint16_t bitCount;
        // May exceed what the bit count can index: 20 entries at 4 bits are all taken over,
        // although pixels can reach only the first 16.
        std::uint32_t coloursUsed;  // as written; 0 = all of 2^bitCount
        std::uint32_t replaced;
    };
    constexpr std::array cases{
        Case{1, 0, 2},   Case{2, 3, 3},   Case{4, 5, 5},     Case{4, 0, 16},
        Case{4, 20, 20}, Case{8, 0, 256}, Case{8, 256, 256}, Case{8, 1, 1},
    };
    for (std::int32_t depth : {8, 16, 32})
        for (const Case& c : cases) {
            ASSERT_TRUE(setScreenMode(ScreenMode1024x768, depth, 1));
            // The number of entries put in the file. A field of 0 still means a full table, so at
            // 4 bits 16 entries have to be present.
            const std::uint32_t written = c.coloursUsed == 0 ? 1u << c.bitCount : c.coloursUsed;
            Picture p{2, 2, c.bitCount, false, {}, {0, 0, 0, 0}};
            for (std::uint32_t i = 0; i < written; ++i) p.palette.push_back(colourNumber(i + 99));
            Bytes file = writeBmp(p);
            // writeBmp stores the palette's size in this field, so the 0 cases have to overwrite
            // it afterwards.
            putLe(file, AtColoursUsed, c.coloursUsed, 4);
            // Read after the mode change, so anything that does to the palette is not mistaken for
            // the loader's work.
            const Palette before = screenPalette();
            ASSERT_TRUE(loadBmpFromMemory(file.data(), file.size()));
            std::uint32_t changed = 0;
            for (std::uint32_t i = 0; i < 256; ++i) {
                const std::uint32_t want = i < c.replaced ? p.palette[i] : before[i];
                EXPECT_EQ(screenPalette()[i], want) << "entry " << i;
                changed += screenPalette()[i] != before[i];
            }
            // Makes sure that the load replaced something; if the new colours equalled the old
            // ones, the loop above would prove nothing.
            EXPECT_GT(changed, 0u);
        }
}

// On an 8-bit page the index itself is stored, so 15 stays 15 and the screen palette decides its
// colour. At 16 and 32 bits the colour has to be looked up during the load, and an index without
// an entry gives black.
TEST_F(BmpPicture, IndicesPastThePalette) {
    // Two colours, pixels using indices 0-3 and 15.
    Picture p{5, 1, 4, false, {0x336699, 0xCC9933}, {0, 1, 2, 3, 15}};
    struct Case {
        std::int32_t depth;
        std::array<std::uint32_t, 5> pixels;
    };
    constexpr std::array cases{
        Case{8, {0, 1, 2, 3, 15}},  // indices as they are
        Case{16, {rgbTo565(0x336699), rgbTo565(0xCC9933), 0, 0, 0}},
        Case{32, {0xFF336699, 0xFFCC9933, 0xFF000000, 0xFF000000, 0xFF000000}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, c.depth, 1));
        ASSERT_TRUE(loadAndFindWrittenRect(writeBmp(p)));
        for (std::int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(pagePixel(x, 0), c.pixels[static_cast<std::size_t>(x)])
                << "depth " << c.depth << " x " << x;
    }
}

TEST_F(BmpPicture, SixteenBitScreensTakeFiveSixFive) {
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 16, 1));
    for (std::uint16_t bits : {1, 4, 8, 24, 32}) {
        // For 32-bit pictures the pattern contains varying alpha, which must not affect the 5:6:5
        // value; the comparison masks it off before converting.
        const Picture p = patternPicture(6, 3, bits);
        ASSERT_TRUE(loadAndFindWrittenRect(writeBmp(p)));
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 6; ++x)
                EXPECT_EQ(pagePixel(x, y), rgbTo565(expected32(p, x, y) & 0xFFFFFF))
                    << bits << " bits at " << x << "," << y;
    }
}

TEST_F(BmpPicture, RefusedWithoutAScreen) {
    // SetUp has already opened a screen; this takes it away again.
    testing::freshRuntime();
    const Bytes file = writeBmp(patternPicture(2, 2, 8));
    const Snapshot before = snapshot();
    EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size()));
    // The loader must not open a screen by itself in order to draw.
    EXPECT_FALSE(screenIsOpen());
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(BmpPicture, RefusedWithoutAFileOrData) {
    const Snapshot before = snapshot();
    EXPECT_FALSE(loadBmp(nullptr));
    EXPECT_FALSE(loadBmp((testing::projectRoot() / "no-such-picture.bmp").c_str()));
    // The length is not zero here, so the null pointer itself has to be the reason for the
    // refusal.
    EXPECT_FALSE(loadBmpFromMemory(nullptr, 4096));
    EXPECT_TRUE(snapshot() == before);
}

// Runs both overloads from the same starting state and compares everything they leave behind, for
// a file that is drawn and for two lengths that are refused.
TEST_F(BmpPicture, TheSpanFormLoadsExactlyWhatThePointerFormLoads) {
    const Bytes file = writeBmp(patternPicture(5, 3, 8));
    struct Case {
        const char* name;
        std::size_t length;  // of the file's bytes, from the start
        bool drawn;
    };
    const std::array cases{Case{"whole file", file.size(), true},
                           Case{"one byte short", file.size() - 1, false},
                           Case{"empty", 0, false}};
    for (const Case& c : cases) {
        fillWorkPage(false);
        const Snapshot before = snapshot();
        EXPECT_EQ(loadBmpFromMemory(file.data(), c.length), c.drawn) << c.name;
        const Snapshot byPointer = snapshot();
        // Undoes the first load. Without the palette and the refilled page, the second call would
        // start from the first one's result and could match it without doing anything.
        state::screen().palette = before.palette;
        fillWorkPage(false);
        // Only the work page and the palette were put back, so this confirms that nothing else had
        // changed.
        ASSERT_TRUE(snapshot() == before);
        EXPECT_EQ(loadBmpFromMemory(std::span<const std::uint8_t>(file.data(), c.length)), c.drawn)
            << c.name;
        EXPECT_TRUE(snapshot() == byPointer) << c.name;
    }
}

TEST_F(BmpPicture, TrueColourRefusedOnEightBitScreens) {
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 8, 1));
    for (std::uint16_t bits : {24, 32}) {
        Picture p = patternPicture(3, 3, bits);
        fillWorkPage(false);
        const Snapshot before = snapshot();
        const Bytes file = writeBmp(p);
        EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size())) << bits;
        EXPECT_TRUE(snapshot() == before) << bits;
    }
}

// 32768 is the largest side that is drawn and 32769 the first refused, tested for width and height
// separately.
TEST_F(BmpPicture, DimensionLimit) {
    // 1-bit single rows and columns keep the files small at the limit.
    struct Case {
        std::int32_t width, height;
        bool drawn;
    };
    constexpr std::array cases{
        Case{32768, 1, true}, Case{32769, 1, false}, Case{1, 32768, true}, Case{1, 32769, false}};
    for (const Case& c : cases) {
        Picture p{c.width, c.height, 1, false, {0x112233, 0x445566}, {}};
        // Every pixel uses index 1, so the first one must be 0xFF445566, the second palette colour
        // made opaque.
        p.pixels.assign(static_cast<std::size_t>(c.width) * c.height, 1);
        const Bytes file = writeBmp(p);
        fillWorkPage(false);
        const Snapshot before = snapshot();
        EXPECT_EQ(loadBmpFromMemory(file.data(), file.size()), c.drawn)
            << c.width << "x" << c.height;
        if (c.drawn) {
            EXPECT_EQ(pagePixel(0, 0), 0xFF445566u);
        } else {
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

// One byte short of the pixel array is refused; the exact size is drawn.
TEST_F(BmpPicture, TruncatedPixelDataRefused) {
    for (std::uint16_t bits : {1, 2, 4, 8, 24, 32})
        for (bool topDown : {false, true}) {
            Bytes file = writeBmp(patternPicture(3, 2, bits, topDown));
            fillWorkPage(false);
            // At width 3 the byte removed is padding at every bit count except 32, so the loader
            // must insist on whole rows and not just on the bytes that hold pixels.
            file.pop_back();
            const Snapshot before = snapshot();
            EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size())) << bits;
            EXPECT_TRUE(snapshot() == before) << bits;
            // Restores the length. At 32 bits this byte is an alpha, which may now differ from the
            // pattern, but only the success of the load is checked.
            file.push_back(0xFF);
            EXPECT_TRUE(loadBmpFromMemory(file.data(), file.size())) << bits;
        }
}

// Header fields the loader must refuse, each applied to a picture it draws.
struct Damage {
    const char* what;
    std::uint16_t bitCount;  // of the picture damaged
    std::size_t at;          // field offset, or SIZE_MAX to cut the file to `value` bytes
    std::uint32_t value;
    std::size_t width;       // field bytes
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const Damage& c, std::ostream* out) { *out << c.what; }

// No field can lie at this offset, so it can mark the cases that shorten the file.
constexpr std::size_t Cut = SIZE_MAX;

// The sizes follow from the 5 x 4 pictures they damage. At 8 bits the pixels start at 54 + 1024 =
// 1078 and take 4 rows of 8 bytes, ending at 1110; an offset of 1079 runs one byte past that. At 1
// bit the whole file is 54 + 8 + 16 = 78 bytes, far short of 200 palette entries. At 4 bits the
// palette ends at 118, so an offset of 114 falls in its last entry.
constexpr std::array Damages{
    Damage{"signature_BA", 8, 0, 'B' | 'A' << 8, 2},
    Damage{"info_size_12", 8, AtInfoSize, 12, 4},
    Damage{"info_size_64", 8, AtInfoSize, 64, 4},
    Damage{"info_size_108", 8, AtInfoSize, 108, 4},
    Damage{"info_size_124", 8, AtInfoSize, 124, 4},
    Damage{"info_size_0", 8, AtInfoSize, 0, 4},
    Damage{"width_0", 8, AtWidth, 0, 4},
    Damage{"width_negative", 8, AtWidth, static_cast<std::uint32_t>(-3), 4},
    Damage{"width_int_max", 8, AtWidth, 0x7FFFFFFF, 4},
    Damage{"height_0", 8, AtHeight, 0, 4},
    Damage{"height_int_min", 8, AtHeight, 0x80000000u, 4},
    Damage{"height_int_max", 32, AtHeight, 0x7FFFFFFF, 4},
    Damage{"planes_0", 8, AtPlanes, 0, 2},
    Damage{"planes_2", 8, AtPlanes, 2, 2},
    Damage{"bits_0", 8, AtBitCount, 0, 2},
    Damage{"bits_3", 8, AtBitCount, 3, 2},
    Damage{"bits_16", 8, AtBitCount, 16, 2},
    Damage{"bits_64", 32, AtBitCount, 64, 2},
    Damage{"bits_huge", 8, AtBitCount, 0xFFFF, 2},
    Damage{"rle8", 8, AtCompression, 1, 4},
    Damage{"rle4", 4, AtCompression, 2, 4},
    Damage{"bitfields", 32, AtCompression, 3, 4},
    Damage{"jpeg", 24, AtCompression, 4, 4},
    Damage{"png", 24, AtCompression, 5, 4},
    Damage{"alpha_bitfields", 32, AtCompression, 6, 4},
    Damage{"colours_used_257", 8, AtColoursUsed, 257, 4},
    Damage{"colours_used_huge", 8, AtColoursUsed, 0xFFFFFFFF, 4},
    Damage{"palette_past_file", 1, AtColoursUsed, 200, 4},
    Damage{"pixels_inside_palette", 4, AtPixelOffset, 54 + 4 * 15, 4},
    Damage{"pixels_over_headers", 24, AtPixelOffset, 53, 4},
    Damage{"pixels_one_byte_past_file", 8, AtPixelOffset, 54 + 1024 + 1, 4},
    Damage{"pixels_offset_huge", 8, AtPixelOffset, 0xFFFFFFFF, 4},
    Damage{"cut_to_nothing", 8, Cut, 0, 0},
    Damage{"cut_in_file_header", 8, Cut, 13, 0},
    Damage{"cut_in_info_header", 8, Cut, 53, 0},
    Damage{"cut_in_palette", 8, Cut, 54 + 4 * 255, 0},
};

class BmpDamagedHeader : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        testing::freshRuntime();
        ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    }
};

TEST_P(BmpDamagedHeader, RefusedWithNothingChanged) {
    const Damage d = GetParam();
    Bytes file = writeBmp(patternPicture(5, 4, d.bitCount));
    // Shows that the picture is accepted before the damage; otherwise the refusal below could have
    // another cause.
    ASSERT_TRUE(loadBmpFromMemory(file.data(), file.size())) << "undamaged picture refused";
    // The successful load changed the page and the palette, so the runtime and screen are set up
    // again before the damaged file is tried.
    testing::freshRuntime();
    ASSERT_TRUE(setScreenMode(ScreenMode1024x768, 32, 1));
    // For a cut, value is the new length of the file; otherwise it overwrites the field at the
    // given offset with the given number of bytes.
    if (d.at == Cut) file.resize(d.value);
    else putLe(file, d.at, d.value, d.width);
    fillWorkPage(false);
    const Snapshot before = snapshot();
    EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size()));
    EXPECT_TRUE(snapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpDamagedHeader, ::testing::ValuesIn(Damages),
                         [](const auto& named) { return std::string(named.param.what); });

// Sizes whose products overflow 32 bits, in headers over a few real bytes: refused before
// anything is sized from them (under the sanitizers a wrapped size would read out of bounds).
TEST_F(BmpPicture, OverflowingSizesRefused) {
    struct Case {
        std::uint32_t width, height;
        std::uint16_t bitCount;
    };
    constexpr std::array cases{
        Case{65536, 65536, 32}, Case{0x40000000, 4, 32}, Case{0x20000001, 1, 8},
        Case{32768, 32768, 32}, Case{0x7FFFFFFF, 0x7FFFFFFF, 24}, Case{0x80000000u, 1, 1},
    };
    // An 8 x 8 picture of 54 + 256 = 310 bytes, far smaller than any of the sizes claimed below.
    Bytes file = writeBmp(patternPicture(8, 8, 32));
    fillWorkPage(false);
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        // All three fields are rewritten in each round, so nothing from one case carries over to
        // the next although they share the file.
        putLe(file, AtWidth, c.width, 4);
        putLe(file, AtHeight, c.height, 4);
        putLe(file, AtBitCount, c.bitCount, 2);
        EXPECT_FALSE(loadBmpFromMemory(file.data(), file.size())) << c.width << "x" << c.height;
    }
    // One comparison after all the cases is enough, because a change made by any of them would
    // still be there.
    EXPECT_TRUE(snapshot() == before);
}

}  // namespace
}  // namespace gridfont
