// Real one-bit fonts from Debian's packages (X11's misc fonts and Terminus as PCF, Unifont,
// a BDF file pcf2bdf makes from a Terminus PCF, PSF 1 and 2 console fonts) loaded with
// loadFont without a screen, held glyph by glyph to what FreeType (or, for PSF, which
// FreeType does not read, the file's own header and table) says is in them; then a line
// of text drawn through the layout layer, held pixel for pixel to the same line put
// together by hand from the reference's bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gridfont/font_format.h>
#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/fontlib/real_font_reference.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

using testing::ReferenceFont;
using testing::ReferenceGlyph;

// Glyph pixels are compared with this and Clear as whole 32-bit values, top byte included. The
// line test further down compares only the low 24 bits.
constexpr std::uint32_t Ink = 0xFFFFFFFFu;       // white, opaque: one-bit ink by default
constexpr std::uint32_t Clear = 0x00FF00FFu;     // the mask colour the rest is filled with
// Limits the messages kept for the report, not the count: every differing glyph is still counted.
constexpr std::size_t MostDifferences = 10;

// Decides both which file is loaded and which reference reads it: Psf goes to psfReference, the
// other two to freeTypeReference.
enum class Source { Pcf, BdfFromPcf, Psf };

struct RealFont {
    // Becomes part of the test's name and, for BdfFromPcf, of the temporary folder's name.
    const char* name;
    const char* file;  // the installed file (for BdfFromPcf, the PCF turned into BDF)
    Source source;
    FontFormat format;  // what fontFormatOf should say of the file loaded
    const char* package;
    // Each code point here must be in the reference and in the loaded font, or the line test stops
    // before it draws.
    const char* extraText;  // UTF-8 drawn after the Latin line (scripts the font has)
};

// A hex escape takes in every hex digit that follows it, so the character after one must not be
// 0-9 or a-f. The t in \xA9t is fine; a plain e there would need the literal split in two.
const RealFont Fonts[] = {
    {"Fixed6x13Latin1", "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", Source::Pcf, FontFormat::Pcf,
     "xfonts-base", " \xC3\xA9t\xC3\xA9 \xC3\x9F"},
    {"Fixed9x15Latin1", "/usr/share/fonts/X11/misc/9x15-ISO8859-1.pcf.gz", Source::Pcf, FontFormat::Pcf,
     "xfonts-base", ""},
    {"Terminus16", "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz", Source::Pcf, FontFormat::Pcf,
     "xfonts-terminus", " \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    {"Terminus32Bold", "/usr/share/fonts/X11/misc/ter-u32b_unicode.pcf.gz", Source::Pcf, FontFormat::Pcf,
     "xfonts-terminus", ""},
    {"Unifont", "/usr/share/fonts/X11/misc/unifont.pcf.gz", Source::Pcf, FontFormat::Pcf, "xfonts-unifont",
     // 日本語 αβγ Ωμέγα 한국어
     " \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 "
     "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
    {"Terminus16AsBdf", "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz", Source::BdfFromPcf, FontFormat::Bdf,
     "xfonts-terminus", " \xCE\xB1\xCE\xB2\xCE\xB3"},
    {"Fixed6x13AsBdf", "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", Source::BdfFromPcf, FontFormat::Bdf,
     "xfonts-base", ""},
    {"ConsolePsf1", "/usr/share/consolefonts/Lat15-Fixed16.psf.gz", Source::Psf, FontFormat::Psf1,
     "console-setup-linux", " \xC3\xA9t\xC3\xA9"},
    {"ConsolePsf1With512", "/usr/share/consolefonts/Uni2-VGA16.psf.gz", Source::Psf, FontFormat::Psf1,
     "console-setup-linux", ""},
    {"ConsolePsf2", "/usr/share/consolefonts/Lat15-TerminusBold22x11.psf.gz", Source::Psf, FontFormat::Psf2,
     "console-setup-linux", " \xC3\xA9t\xC3\xA9"},
};

// GoogleTest finds this by argument-dependent lookup; without it a parameter would be printed as
// raw bytes.
void PrintTo(const RealFont& f, std::ostream* os) { *os << f.name; }

// The file loadFont reads: the installed one, or a BDF file pcf2bdf makes of it in a fresh
// temporary folder. Empty with `skip` set when something is not installed.
std::filesystem::path fontFile(const RealFont& f, std::string& skip) {
    if (!std::filesystem::is_regular_file(f.file)) {
        skip = std::string(f.file) + " is absent: install the Debian package " + f.package;
        return {};
    }
    // The installed file goes to the loader as it is, still under its .gz name; only the BDF route
    // unpacks it first.
    if (f.source != Source::BdfFromPcf) return f.file;
    if (std::system("command -v pcf2bdf >/dev/null 2>&1") != 0) {
        skip = "pcf2bdf is not installed (Debian's package pcf2bdf): no BDF file to read";
        return {};
    }
    // pcf2bdf reads plain PCF only.
    const auto pcf = testing::gunzippedBytes(f.file);
    // An empty path with `skip` left empty means the font is installed but the BDF could not be
    // made. The tests then fail instead of skipping.
    if (!pcf) return {};
    const std::filesystem::path dir = testing::freshTempDirectory(std::string("real_bdf_") + f.name);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before pcf2bdf opens it.
    std::ofstream(dir / "font.pcf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pcf->data()), static_cast<std::streamsize>(pcf->size()));
    const std::filesystem::path bdf = dir / "font.bdf";
    // The quotes keep a temporary path with spaces in it as one shell argument.
    const std::string command = "pcf2bdf -o '" + bdf.string() + "' '" + (dir / "font.pcf").string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return bdf;
}

// `only` is handed to the FreeType reader alone; a PSF reference is made from the file without it.
ReferenceFont referenceOf(const RealFont& f, const std::filesystem::path& file,
                          const std::vector<char32_t>* only = nullptr) {
    return f.source == Source::Psf ? testing::psfReference(file) : testing::freeTypeReference(file, only);
}

// Pads to at least four digits: 0x41 gives U+0041 and 0x1F600 gives U+1F600. Eight digits, the
// most possible, still fit the buffer.
std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// How a loaded glyph differs from the reference's; empty when it does not.
std::string glyphDifference(const GlyphEntry& g, const ReferenceGlyph& r) {
    const std::string name = hex(r.codePoint) + ": ";
    if (g.width != r.width || g.height != r.height)
        return name + "loaded " + std::to_string(g.width) + " x " + std::to_string(g.height) + ", reference " +
               std::to_string(r.width) + " x " + std::to_string(r.height);
    // Placement is checked before pixels, so a shifted glyph is reported by its offsets or advance
    // even when its bitmap is right.
    if (g.offsetX != r.offsetX || g.offsetY != r.offsetY || glyphAdvance(g) != r.advance)
        return name + "loaded at " + std::to_string(g.offsetX) + ", " + std::to_string(g.offsetY) + " advancing " +
               std::to_string(glyphAdvance(g)) + "; reference at " + std::to_string(r.offsetX) + ", " +
               std::to_string(r.offsetY) + " advancing " + std::to_string(r.advance);
    // A blank glyph such as a space must carry no image at all, so it returns here before the
    // check that demands one.
    if (r.width == 0 || r.height == 0) return g.image ? name + "an image for a glyph without pixels" : "";
    ImageLayout l;
    if (!g.image || !describeImage(g.image.get(), l)) return name + "no image";
    // The loop below reads four bytes a pixel within the reference's bounds, so the image must
    // have exactly that shape first.
    if (l.bytesPerPixel != 4 || l.width != r.width || l.height != r.height)
        return name + "the image is " + std::to_string(l.width) + " x " + std::to_string(l.height) + " at " +
               std::to_string(l.bytesPerPixel) + " bytes a pixel";
    for (std::int32_t y = 0; y < r.height; ++y) {
        // The pitch is in bytes and may be more than width * 4, so rows are stepped by it and not
        // by the width.
        const std::uint8_t* row = l.pixels + static_cast<std::ptrdiff_t>(y) * l.pitch;
        for (std::int32_t x = 0; x < r.width; ++x) {
            std::uint32_t p;
            // Copying the bytes avoids reading a 32-bit value through a byte pointer that may not
            // be aligned for it.
            std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);
            const std::uint32_t want = r.inkAt(x, y) ? Ink : Clear;
            if (p != want) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d, %d is %08X, the reference's bit says %08X", x, y,
                              static_cast<unsigned>(p), static_cast<unsigned>(want));
                return name + text;
            }
        }
    }
    return "";
}

// Holds no state of its own. Each TEST_P below runs once for every entry of Fonts, so ten fonts
// give twenty tests.
class RealBitmapFonts : public ::testing::TestWithParam<RealFont> {};

TEST_P(RealBitmapFonts, LoadsEveryGlyphAsTheReferenceHasIt) {
    const RealFont& f = GetParam();
    std::string skip;
    const std::filesystem::path file = fontFile(f, skip);
    // This comes before the check for an empty path, because a skipped font returns an empty path
    // too.
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(file.empty()) << "could not make the file to read from " << f.file;
    EXPECT_EQ(fontFormatOf(file.string()), f.format);

    // The reference reads the same file as loadFont, so whatever pcf2bdf changes in a conversion
    // is not counted against the loader.
    const ReferenceFont ref = referenceOf(f, file);
    ASSERT_EQ(ref.failure, "");
    // With an empty reference the glyph loop below would pass without comparing anything.
    ASSERT_GT(ref.glyphs.size(), 90u) << "the reference found too few glyphs to mean anything";

    BitmapFont font;
    loadFont(file.string(), font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded) << describeFontStatus(font.status);
    EXPECT_EQ(font.depth, 32);
    EXPECT_EQ(font.drawMode, modeNumber(FontDrawMode::Trans));
    // The loop below finds reference glyphs that are missing; this count catches glyphs loaded
    // beyond them.
    EXPECT_EQ(static_cast<std::size_t>(font.glyphCount), ref.glyphs.size());
    ASSERT_EQ(font.codePoints.size(), font.glyphs.size());
    // Looks for a neighbouring pair with a >= b, so a code point listed twice fails as well as one
    // out of order.
    EXPECT_TRUE(std::adjacent_find(font.codePoints.begin(), font.codePoints.end(),
                                   [](char32_t a, char32_t b) { return a >= b; }) == font.codePoints.end())
        << "code points are not strictly ascending";
    EXPECT_EQ(font.lineHeight, ref.ascent + ref.descent);
    EXPECT_EQ(font.baseline, ref.ascent);

    std::vector<std::string> differences;
    std::size_t differing = 0;
    for (const ReferenceGlyph& r : ref.glyphs) {
        const GlyphEntry* g = glyphForCodePoint(font, r.codePoint);
        std::string difference = g == nullptr ? hex(r.codePoint) + ": no glyph loaded" : glyphDifference(*g, r);
        if (difference.empty()) continue;
        ++differing;
        if (differences.size() < MostDifferences) differences.push_back(std::move(difference));
    }
    EXPECT_EQ(differing, 0u) << "of " << ref.glyphs.size() << " glyphs; the first:\n"
                             << ::testing::PrintToString(differences);

    // The file's default character is the glyph drawn for what the font lacks.
    if (ref.defaultChar && ref.find(*ref.defaultChar) != nullptr) {
        // The replacement is dereferenced on the next line, so a missing one has to end the test
        // here.
        ASSERT_TRUE(font.replacement) << "DEFAULT_CHAR " << hex(*ref.defaultChar) << " gave no replacement glyph";
        EXPECT_EQ(glyphDifference(*font.replacement, *ref.find(*ref.defaultChar)), "");
    }
    freeFont(font);
    EXPECT_EQ(font.status, FontStatus::Empty);
}

// Expects well-formed UTF-8. The lead byte gives the number of bytes to follow, and 0x3F shifted
// right by that number masks its payload. For C3 A9, one byte follows: C3 & 1F is 3, and 3 << 6 |
// 29 is E9.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

TEST_P(RealBitmapFonts, DrawsALineWhereTheReferencePlacesItsBitmaps) {
    const RealFont& f = GetParam();
    std::string skip;
    const std::filesystem::path file = fontFile(f, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(file.empty()) << "could not make the file to read from " << f.file;

    const std::string text = std::string("The quick brown fox jumps over the lazy dog") + f.extraText;
    const std::u32string codePoints = decodeUtf8(text);
    const std::vector<char32_t> wanted(codePoints.begin(), codePoints.end());
    const ReferenceFont ref = referenceOf(f, file, &wanted);
    ASSERT_EQ(ref.failure, "");
    // The hand-made line dereferences ref.find(c) for each of these, so none may be null.
    for (const char32_t c : codePoints) ASSERT_NE(ref.find(c), nullptr) << "the reference has no " << hex(c);

    // The runtime, the font library and the screen mode are set up in this order before the font
    // is loaded and drawn.
    testing::freshRuntime();
    resetFontLibrary();
    initFontLibrary();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    BitmapFont font;
    loadFont(file.string(), font, FontLoadOptions{});
    ASSERT_EQ(font.status, FontStatus::Loaded) << describeFontStatus(font.status);
    for (const char32_t c : codePoints) ASSERT_NE(glyphForCodePoint(font, c), nullptr) << "no glyph for " << hex(c);

    clearScreen();
    // Read after clearing and before drawing, so the comparison uses the real background and
    // assumes no colour.
    const std::uint32_t background = testing::screenPixel(0, 0);
    constexpr std::int32_t BoxX = 13, BoxY = 40;
    TextBox box;
    initTextBox(box, font);
    box.x = BoxX, box.y = BoxY, box.width = 780, box.height = 200;
    LayoutStyle style;
    // The hand-made line is one run of the pen without breaks, so wrapping has to stay off for the
    // two to match.
    style.wrap = false;
    style.builtinFallback = false;
    const LayoutResult drawn = drawLayout(text, font, box, style);
    EXPECT_EQ(drawn.lines, 1);

    // The same line by hand: each bitmap at pen + its left bearing, baseline - its top.
    const ScreenInfo screen = screenInfo();
    // One byte per screen pixel, row by row; 1 marks ink and 0 leaves the background.
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height));
    std::int32_t pen = BoxX;
    for (const char32_t c : codePoints) {
        const ReferenceGlyph& r = *ref.find(c);
        for (std::int32_t y = 0; y < r.height; ++y)
            for (std::int32_t x = 0; x < r.width; ++x) {
                // offsetY is added to the top of the box, with no baseline in the sum, so it
                // counts down from the top of the line. With the pen at 13 and offsetX 1, column 2
                // lands at x 16.
                const std::int32_t sx = pen + r.offsetX + x, sy = BoxY + r.offsetY + y;
                ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height) << "the line leaves the screen";
                // Only ink is written, so an empty cell of one bitmap never wipes out ink of a
                // neighbour it overlaps.
                if (r.inkAt(x, y)) expected[static_cast<std::size_t>(sy * screen.width + sx)] = 1;
            }
        pen += r.advance;
    }
    std::size_t inked = 0, differing = 0;
    std::string first;
    // The whole screen is compared, so stray pixels far from the text count too.
    for (std::int32_t y = 0; y < screen.height; ++y)
        for (std::int32_t x = 0; x < screen.width; ++x) {
            const bool ink = expected[static_cast<std::size_t>(y * screen.width + x)] != 0;
            inked += ink;
            const std::uint32_t want = ink ? 0xFFFFFFu : background & 0xFFFFFF;
            const std::uint32_t got = testing::screenPixel(x, y) & 0xFFFFFF;
            if (got == want) continue;
            // The old count is tested, so only the first difference is described while all are
            // counted.
            if (differing++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                        ", the reference " + std::to_string(want);
        }
    // Makes sure the expected line has real ink, since a blank one would match a screen on which
    // nothing was drawn.
    EXPECT_GT(inked, 100u);
    EXPECT_EQ(differing, 0u) << "pixels differ from the line put together from the reference; the first " << first;
    freeFont(font);
}

// The font's name becomes the last part of the test's name, so it must be unique in the table and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Debian, RealBitmapFonts, ::testing::ValuesIn(Fonts),
                         [](const ::testing::TestParamInfo<RealFont>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridfont
