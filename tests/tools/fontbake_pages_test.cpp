// fontbake writes only fonts that load: under lowered limits a bake is split over several
// pictures, each a description the library loads under those same limits and whose glyphs
// are the glyphs of the same bake in one piece; when not even one row fits, nothing is
// written and the message names the limit and what to change.
#include <gtest/gtest.h>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/limits/limits_fixtures.h"
#include "tests/tools/bake_fixture.h"
#include "tools/fontbake/pages.h"

namespace gridfont {
namespace {

namespace fs = std::filesystem;

class BakePages : public testing::BakeTest {
protected:
    // Bakes with the limits in force; the outcome and the error.
    bool bakeUnder(std::vector<std::string> args, const std::string& base, fontbake::BakeReport& report,
                   std::string& error) {
        args.push_back(font_.string());
        args.push_back(base);
        const fontbake::ParsedArguments parsed = fontbake::parseArguments(args);
        EXPECT_EQ(parsed.outcome, fontbake::ParsedArguments::Outcome::Run) << parsed.error;
        return fontbake::bake(parsed.options, report, error);
    }
    // Every glyph of the fonts, by code point, as the library loads them without a screen.
    struct Loaded {
        bool allLoaded = true;  // every description's status Loaded
        std::vector<char32_t> codes;
        std::vector<std::vector<std::uint32_t>> pixels;
        std::vector<std::int32_t> advances;
        std::vector<std::pair<std::pair<char32_t, char32_t>, std::int32_t>> kerning;
    };
    Loaded load(const std::vector<std::string>& descriptions) {
        resetFontLibrary();
        initFontLibrary();
        Loaded out;
        for (const std::string& d : descriptions) {
            BitmapFont font;
            LoadReport report;
            loadFont(d, font, FontLoadOptions{}, report);
            out.allLoaded = out.allLoaded && font.status == FontStatus::Loaded;
            for (std::int32_t k = 0; k < font.glyphCount; ++k) {
                const GlyphEntry& g = font.glyphs[static_cast<std::size_t>(k)];
                out.codes.push_back(font.codePoints.empty() ? static_cast<char32_t>(font.firstCode + k)
                                                            : font.codePoints[static_cast<std::size_t>(k)]);
                std::vector<std::uint32_t> pixels;
                for (std::int32_t y = 0; y < g.height; ++y)
                    for (std::int32_t x = 0; x < g.width; ++x) pixels.push_back(testing::pixelAt(g.image.get(), x, y));
                out.pixels.push_back(std::move(pixels));
                out.advances.push_back(glyphAdvance(g));
            }
            for (const KerningPair& pair : font.kerning)
                out.kerning.push_back({{pair.first, pair.second}, pair.amount});
            freeFont(font);
        }
        return out;
    }
};

struct SplitCase {
    const char* what;
    std::vector<std::string> args;
    bool bmp;
    std::uint64_t ResourceLimits::*field;
    std::uint64_t limit;
    std::size_t pages;  // at least this many
};

TEST_F(BakePages, APicturePastALimitIsSplitIntoFontsThatLoadUnderIt) {
    // 95 characters at 16 px: six rows of a 16-column grid, some 10 KiB of glyphs a row.
    const std::vector<std::string> latin = {"--size", "16"};
    const std::vector<std::string> ranges = {"--size", "16", "--ranges", "ascii,greek"};
    const SplitCase cases[] = {
        {"PNG output block, --first/--last", latin, false, &ResourceLimits::pngOutputBytes, 48 << 10, 2},
        {"PNG pixels, --ranges", ranges, false, &ResourceLimits::pngPixels, 12000, 3},
        {"the glyph budget, --ranges", ranges, false, &ResourceLimits::fontGlyphBytes, 200 << 10, 2},
        {"BMP file, trans", {"--size", "16", "--bmp", "--mode", "trans"}, true, &ResourceLimits::bmpFileBytes, 30 << 10,
         2},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        fontbake::BakeReport whole, split;
        std::string error;
        ASSERT_TRUE(bakeUnder(c.args, "whole", whole, error)) << error;
        ASSERT_EQ(whole.pages.size(), 1u);
        const Loaded one = load({"whole.ini"});  // under the defaults
        ASSERT_TRUE(one.allLoaded);
        ASSERT_EQ(one.codes.size(), static_cast<std::size_t>(whole.characters));
        ResourceLimits limits = DefaultResourceLimits;
        limits.*c.field = c.limit;
        testing::ScopedLimits scoped(limits);
        ASSERT_TRUE(bakeUnder(c.args, "part", split, error)) << error;
        ASSERT_GE(split.pages.size(), c.pages);
        EXPECT_NE(split.splitBy.find("limit"), std::string::npos) << split.splitBy;
        EXPECT_FALSE(fs::exists("part.ini"));
        std::vector<std::string> parts;
        for (std::size_t p = 0; p < split.pages.size(); ++p) {
            const std::string base = "part_" + std::to_string(p);
            EXPECT_EQ(split.pages[p].descriptionFile, base + ".ini");
            EXPECT_EQ(split.pages[p].pictureFile, base + (c.bmp ? ".bmp" : ".png"));
            parts.push_back(base + ".ini");
        }
        // The pages load under the lowered limit (which the whole font passes), and together
        // they are the whole font:
        // the same characters in the same order with the same pixels and advances; the
        // kerning pairs kept are the whole font's pairs between characters of one page.
        EXPECT_FALSE(load({"whole.ini"}).allLoaded) << "the whole font passes the lowered limit";
        const Loaded many = load(parts);
        EXPECT_TRUE(many.allLoaded);
        EXPECT_EQ(many.codes, one.codes);
        EXPECT_EQ(many.advances, one.advances);
        ASSERT_EQ(many.pixels.size(), one.pixels.size());
        for (std::size_t k = 0; k < one.pixels.size(); ++k) EXPECT_EQ(many.pixels[k], one.pixels[k]) << k;
        for (const auto& pair : many.kerning)
            EXPECT_NE(std::find(one.kerning.begin(), one.kerning.end(), pair), one.kerning.end());
    }
}

struct RefusalCase {
    const char* what;
    std::vector<std::string> args;
    std::uint64_t ResourceLimits::*field;
    std::uint64_t limit;
    const char* limitName;
    const char* change;
};

TEST_F(BakePages, WhenNoRowFitsNothingIsWrittenAndTheMessageSaysWhatToChange) {
    const RefusalCase cases[] = {
        {"a row wider than pngWidth", {"--size", "16"}, &ResourceLimits::pngWidth, 100, "100-pixel pngWidth limit",
         "fewer --columns (16 to a row now)"},
        {"a row past the glyph budget", {"--size", "16"}, &ResourceLimits::fontGlyphBytes, 16 << 10,
         "16 KiB fontGlyphBytes limit", "fewer --columns (16 to a row now)"},
        {"one character past the glyph budget", {"--size", "16"}, &ResourceLimits::fontGlyphBytes, 1 << 10,
         "1 KiB fontGlyphBytes limit", "a smaller --size"},
        {"one cell past pngOutputBytes", {"--size", "16", "--columns", "1"}, &ResourceLimits::pngOutputBytes, 64,
         "64-byte pngOutputBytes limit", "a smaller --size"},
        {"a BMP row past imageBytes", {"--size", "16", "--bmp"}, &ResourceLimits::imageBytes, 4 << 10,
         "4 KiB imageBytes limit", "--columns"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceLimits limits = DefaultResourceLimits;
        limits.*c.field = c.limit;
        testing::ScopedLimits scoped(limits);
        fontbake::BakeReport report;
        std::string error;
        EXPECT_FALSE(bakeUnder(c.args, "refused", report, error));
        EXPECT_NE(error.find(c.limitName), std::string::npos) << error;
        EXPECT_NE(error.find(c.change), std::string::npos) << error;
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_NE(entry.path().filename().string().rfind("refused", 0), 0u) << entry.path();
    }
}

// Under the defaults the one picture of a small bake is written as always: no split.
TEST_F(BakePages, ASmallBakeIsOnePictureAsBefore) {
    fontbake::BakeReport report;
    std::string error;
    ASSERT_TRUE(bakeUnder({"--size", "16"}, "plain", report, error)) << error;
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(report.pictureFile, "plain.png");
    EXPECT_EQ(report.descriptionFile, "plain.ini");
    EXPECT_EQ(report.pages[0].width, report.layout.pictureWidth);
    EXPECT_EQ(report.pages[0].height, report.layout.pictureHeight);
    EXPECT_TRUE(report.splitBy.empty());
}

}  // namespace
}  // namespace gridfont
