// Random images of every colour type, bit depth and interlace method: random filter types
// over random bytes, palettes shorter than the indices reach, and tRNS keys that many
// pixels match. Each is decoded by every walk in all three forms, which must agree byte
// for byte, and must give exactly libpng's colours.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "png/detail/decoder_record.h"
#include "png/detail/inflate.h"
#include "tests/png/libpng_reference.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

constexpr int ImagesPerCase = 12;

struct Kind {
    std::uint8_t colourType;
    std::uint8_t depth;
    std::uint8_t interlace;
};

std::string kindName(const Kind& kind) {
    static const char* const names[] = {"Grey",      "", "Truecolour",     "Indexed",
                                        "GreyAlpha", "", "TruecolourAlpha"};
    return std::string(names[kind.colourType]) + std::to_string(kind.depth) +
           (kind.interlace ? "Adam7" : "Plain");
}

// ctest lists the case by its name, not as a byte dump.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kindName(kind); }

std::vector<Kind> allKinds() {
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> depths{
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    std::vector<Kind> kinds;
    for (const auto& [colourType, list] : depths)
        for (std::uint8_t depth : list)
            for (std::uint8_t interlace : {0, 1}) kinds.push_back({colourType, depth, interlace});
    return kinds;
}

struct RandomImage {
    Bytes file;
    std::int32_t width, height;
};

// The bytes of a transparent key as stored in a pixel (8 bits and more only).
Bytes keyPixel(const Kind& kind, const std::vector<std::uint16_t>& key) {
    Bytes bytes;
    for (std::uint16_t sample : key) {
        if (kind.depth == 16) bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        bytes.push_back(static_cast<std::uint8_t>(sample));
    }
    return bytes;
}

RandomImage randomImage(const Kind& kind, std::mt19937& random) {
    const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    RandomImage image{
        {}, static_cast<std::int32_t>(1 + below(37)), static_cast<std::int32_t>(1 + below(19))};
    png::PngDecoder layout{};
    layout.width = image.width;
    layout.height = image.height;
    layout.bitDepth = kind.depth;
    layout.colourType = kind.colourType;
    layout.interlaceMethod = kind.interlace;
    const std::int32_t bytesPerPixel = png::computeBytesPerPixel(layout);

    std::vector<FixtureChunk> chunks;
    std::vector<std::uint16_t> key;
    const std::uint32_t sampleLimit = 1u << kind.depth;
    if (kind.colourType == 3) {
        const std::uint32_t entries = 1 + below(sampleLimit);
        Bytes palette(3 * entries);
        for (auto& b : palette) b = static_cast<std::uint8_t>(random());
        chunks.push_back({"PLTE", palette});
        if (below(2) == 0) {
            Bytes alphas(below(entries + 1));
            for (auto& b : alphas) b = static_cast<std::uint8_t>(random());
            chunks.push_back({"tRNS", alphas});
        }
    } else if ((kind.colourType == 0 || kind.colourType == 2) && below(2) == 0) {
        for (int i = 0; i < (kind.colourType == 0 ? 1 : 3); ++i)
            key.push_back(static_cast<std::uint16_t>(below(sampleLimit)));
        Bytes data;
        for (std::uint16_t sample : key)
            data.insert(data.end(), {static_cast<std::uint8_t>(sample >> 8),
                                     static_cast<std::uint8_t>(sample)});
        chunks.push_back({"tRNS", data});
    }

    // Keyed images keep their rows unfiltered and put the key in about half the pixels,
    // so that matches are common; the others get random filter types over random bytes.
    Bytes scanlines(static_cast<std::size_t>(png::expectedDataSize(layout)));
    for (auto& b : scanlines) b = static_cast<std::uint8_t>(random());
    const Bytes keyBytes = key.empty() || kind.depth < 8 ? Bytes{} : keyPixel(kind, key);
    std::size_t at = 0;
    for (std::int32_t pass = 1; pass <= png::passCount(layout); ++pass) {
        const std::int32_t rowLength = png::scanlineBytes(layout, pass);
        for (std::int32_t row = 0; row < png::passGeometry(layout, pass).rows; ++row) {
            scanlines[at] = static_cast<std::uint8_t>(key.empty() ? below(5) : 0);
            for (std::int32_t i = 0; !keyBytes.empty() && i + bytesPerPixel < rowLength;
                 i += bytesPerPixel)
                if (below(2) == 0)
                    std::copy(keyBytes.begin(), keyBytes.end(), scanlines.begin() + at + 1 + i);
            at += static_cast<std::size_t>(rowLength);
        }
    }
    image.file = simplePng(headerChunk(static_cast<std::uint32_t>(image.width),
                                       static_cast<std::uint32_t>(image.height), kind.depth,
                                       kind.colourType, kind.interlace),
                           scanlines, chunks);
    return image;
}

class RandomImages : public ::testing::TestWithParam<Kind> {};

TEST_P(RandomImages, EveryWalkGivesLibpngsColours) {
    std::mt19937 random(static_cast<std::uint32_t>(GetParam().colourType * 1000 +
                                                   GetParam().depth * 10 + GetParam().interlace));
    for (int n = 0; n < ImagesPerCase; ++n) {
        const RandomImage image = randomImage(GetParam(), random);
        SCOPED_TRACE("image " + std::to_string(n) + ", " + std::to_string(image.width) + " x " +
                     std::to_string(image.height));
        const auto expected = decodeWithLibpng(image.file);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(decodeColours(image.file, image.width, image.height), expected->colours);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RandomImages, ::testing::ValuesIn(allKinds()),
                         [](const auto& info) { return kindName(info.param); });

}  // namespace
}  // namespace gridfont::testing
