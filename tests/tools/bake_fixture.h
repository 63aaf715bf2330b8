// What the fontbake tests share: a fixture that bakes DejaVu Sans into a fresh directory
// (skipping when the font is not installed) through the command line's own argument
// reading, and the baked description read back with the library's reader.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gridfont/description.h>
#include <gridfont/image.h>
#include "tests/support/test_support.h"
#include "tests/tools/freetype_reference.h"
#include "tools/fontbake/bake.h"

namespace gridfont::testing {

struct BakedDescription {
    std::int32_t version = 0;
    std::string picture;
    std::string format;
    std::int32_t depth = 0;
    std::int32_t mode = 0;
    std::int32_t spacing = 0;
    std::int32_t count = 0;
    std::int32_t linesPerCharacter = 0;
    std::int32_t firstCode = 0;
    std::vector<GlyphRectangle> rectangles;
    bool endsAfterRectangles = false;  // nothing but blank lines after the last one
};

inline BakedDescription readBakedDescription(const std::string& fileName) {
    SettingFile file(fileName);
    BakedDescription d;
    d.version = readSettingNumber(file);
    d.picture = readSettingLine(file);
    d.format = readSettingLine(file);
    d.depth = readSettingNumber(file);
    d.mode = drawModeOf(readSettingLine(file));
    d.spacing = readSettingNumber(file);
    d.count = readSettingNumber(file);
    d.linesPerCharacter = readSettingNumber(file);
    d.firstCode = readSettingNumber(file);
    for (std::int32_t i = 0; i < d.count && !file.atEnd(); ++i) {
        GlyphRectangle r;
        r.x1 = readSettingNumber(file), r.y1 = readSettingNumber(file);
        r.x2 = readSettingNumber(file), r.y2 = readSettingNumber(file);
        d.rectangles.push_back(r);
    }
    d.endsAfterRectangles = readSettingLine(file).empty() && file.atEnd();
    return d;
}

// The pixel at (x, y) of an image of either header kind, 32-bit.
inline std::uint32_t pixelAt(const ImageBuffer* image, std::int32_t x, std::int32_t y) {
    ImageLayout layout;
    if (!describeImage(image, layout) || layout.bytesPerPixel != 4) return 0xDEADBEEF;
    std::uint32_t v = 0;
    std::memcpy(&v, layout.pixels + static_cast<std::size_t>(y) * layout.pitch + 4 * static_cast<std::size_t>(x), 4);
    return v;
}

class BakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = dejaVuSans();
        if (font_.empty())
            GTEST_SKIP() << "DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
        freshRuntime();
        dir_ = freshTempDirectory("fontbake");
        home_ = std::filesystem::current_path();
        // Pictures resolve against the current directory, as they do for a program.
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        if (!home_.empty()) std::filesystem::current_path(home_);
    }

    // Bakes DejaVu Sans into dir_/base.* with the given options.
    void bakeWith(std::vector<std::string> args, const std::string& base = "font") {
        args.push_back(font_.string());
        args.push_back(base);
        const fontbake::ParsedArguments parsed = fontbake::parseArguments(args);
        ASSERT_EQ(parsed.outcome, fontbake::ParsedArguments::Outcome::Run) << parsed.error;
        fontbake::BakeReport report;
        std::string error;
        ASSERT_TRUE(fontbake::bake(parsed.options, report, error)) << error;
    }

    std::filesystem::path font_, dir_, home_;
};

}  // namespace gridfont::testing
