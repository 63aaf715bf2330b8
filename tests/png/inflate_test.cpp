// Inflation and unfiltering: the scanline sizes of plain and Adam7 images, the exact-size
// rule for the inflated data, the five filter rules byte by byte (unfilterByte) and in
// whole images (every walk), and Adam7 passes placing their pixels, empty passes
// contributing no bytes.
#include "png/detail/inflate.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "png/detail/decoder_record.h"
#include "png/detail/unfilter.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

constexpr std::uint32_t opaqueGrey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }

png::PngDecoder recordFor(std::int32_t width, std::int32_t height, std::uint8_t depth,
                          std::uint8_t colourType, std::uint8_t interlace) {
    png::PngDecoder decoder{};
    decoder.width = width;
    decoder.height = height;
    decoder.bitDepth = depth;
    decoder.colourType = colourType;
    decoder.interlaceMethod = interlace;
    return decoder;
}

struct SizeCase {
    std::string name;
    std::int32_t width, height;
    std::uint8_t depth, colourType, interlace;
    std::array<std::int32_t, 7> rowBytes;  // scanlineBytes of passes 1-7 (only 1 without Adam7)
    std::array<std::int32_t, 7> rows;      // rows of passes 1-7
    std::int32_t dataSize;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class ScanlineSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScanlineSizes, MatchTheLayout) {
    const SizeCase& c = GetParam();
    const png::PngDecoder decoder =
        recordFor(c.width, c.height, c.depth, c.colourType, c.interlace);
    const std::int32_t passes = c.interlace == 1 ? 7 : 1;
    for (std::int32_t pass = 1; pass <= passes; ++pass) {
        EXPECT_EQ(png::scanlineBytes(decoder, pass), c.rowBytes[pass - 1]) << "pass " << pass;
        EXPECT_EQ(png::passGeometry(decoder, pass).rows, c.rows[pass - 1]) << "pass " << pass;
    }
    EXPECT_EQ(png::expectedDataSize(decoder), c.dataSize);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ScanlineSizes,
    ::testing::Values(
        SizeCase{"Grey8Width3", 3, 2, 8, 0, 0, {4}, {2}, 8},
        SizeCase{"Grey1Width9", 9, 1, 1, 0, 0, {3}, {1}, 3},
        SizeCase{"Indexed2Width5", 5, 3, 2, 3, 0, {3}, {3}, 9},
        SizeCase{"GreyAlpha8Width3", 3, 1, 8, 4, 0, {7}, {1}, 7},
        SizeCase{"Truecolour16Width2", 2, 1, 16, 2, 0, {13}, {1}, 13},
        SizeCase{"TruecolourAlpha16Width1", 1, 1, 16, 6, 0, {9}, {1}, 9},
        SizeCase{"Adam7OneByOne", 1, 1, 8, 0, 1, {2, 0, 2, 0, 2, 0, 2}, {1, 0, 0, 0, 0, 0, 0}, 2},
        SizeCase{"Adam7Width4HasNoPass2",
                 4,
                 1,
                 8,
                 0,
                 1,
                 {2, 0, 2, 2, 3, 3, 5},
                 {1, 0, 0, 1, 0, 1, 0},
                 7},
        SizeCase{
            "Adam7Width5HasPass2", 5, 1, 8, 0, 1, {2, 2, 3, 2, 4, 3, 6}, {1, 1, 0, 1, 0, 1, 0}, 9},
        SizeCase{"Adam7OneByFive", 1, 5, 8, 0, 1, {2, 0, 2, 0, 2, 0, 2}, {1, 0, 1, 0, 1, 0, 2}, 10},
        SizeCase{
            "Adam7Grey1Width9", 9, 9, 1, 0, 1, {2, 2, 2, 2, 2, 2, 3}, {2, 2, 1, 3, 2, 5, 4}, 42},
        SizeCase{"RowTooLong", 0x7FFFFFFF, 1, 16, 6, 0, {-1}, {1}, -1},
        SizeCase{"DataTooLong", 10000, 1000000, 8, 0, 0, {10001}, {1000000}, -1}),
    [](const auto& info) { return info.param.name; });

// unfilterByte on a byte whose neighbours all lie in the buffer; the case's row and byte
// indices say which of them the rule may use.
struct FilterCase {
    std::string name;
    std::uint8_t filterType;
    std::int32_t bytesPerPixel, byteIndex, rowIndex;
    std::uint8_t left, up, upperLeft, filtered, unfiltered;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class UnfilterByte : public ::testing::TestWithParam<FilterCase> {};

TEST_P(UnfilterByte, PredictsAndAdds) {
    const FilterCase& c = GetParam();
    constexpr std::int32_t RowLength = 9;
    constexpr std::int32_t At = 20;
    std::array<std::uint8_t, 32> bytes{};
    bytes[At - c.bytesPerPixel] = c.left;
    bytes[At - RowLength] = c.up;
    bytes[At - RowLength - c.bytesPerPixel] = c.upperLeft;
    bytes[At] = c.filtered;
    EXPECT_TRUE(png::unfilterByte(&bytes[At], c.filterType, c.byteIndex, c.rowIndex, RowLength,
                                  c.bytesPerPixel));
    EXPECT_EQ(bytes[At], c.unfiltered);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, UnfilterByte,
    ::testing::Values(FilterCase{"None", 0, 1, 3, 1, 9, 9, 9, 77, 77},
                      FilterCase{"SubWraps", 1, 3, 3, 1, 200, 9, 9, 100, 44},
                      FilterCase{"SubWithoutLeft", 1, 3, 2, 1, 200, 9, 9, 100, 100},
                      FilterCase{"UpWraps", 2, 1, 0, 1, 9, 255, 9, 1, 0},
                      FilterCase{"UpInFirstRow", 2, 1, 0, 0, 9, 255, 9, 1, 1},
                      FilterCase{"AverageSumNotTruncated", 3, 1, 1, 1, 200, 100, 9, 0, 150},
                      FilterCase{"AverageRoundsDownAndWraps", 3, 2, 2, 1, 255, 0, 9, 200, 71},
                      FilterCase{"AverageInFirstRow", 3, 1, 1, 0, 200, 100, 9, 0, 100},
                      FilterCase{"AverageWithoutLeft", 3, 4, 3, 1, 200, 100, 9, 0, 50},
                      FilterCase{"PaethTieGoesLeft", 4, 1, 1, 1, 50, 50, 30, 0, 50},
                      FilterCase{"PaethTieGoesUp", 4, 1, 1, 1, 0, 30, 10, 0, 30},
                      FilterCase{"PaethTieGoesUpperLeft", 4, 1, 1, 1, 10, 20, 15, 0, 15},
                      FilterCase{"PaethLeft", 4, 1, 1, 1, 100, 10, 5, 1, 101},
                      FilterCase{"PaethInFirstRowIsLeft", 4, 2, 5, 0, 60, 70, 80, 1, 61},
                      FilterCase{"PaethWithoutLeftIsUp", 4, 2, 1, 1, 60, 70, 80, 1, 71}),
    [](const auto& info) { return info.param.name; });

TEST(UnfilterByte, FilterTypeAbove4FailsAndLeavesTheByte) {
    for (const std::uint8_t filterType : {5, 6, 255}) {
        std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
        EXPECT_FALSE(png::unfilterByte(&bytes[3], filterType, 1, 0, 2, 1));
        EXPECT_EQ(bytes[3], 4);
    }
}

// 3 x 3 8-bit greyscale, one filter per row.
Bytes greyRows(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    return {first, 10, 20, 30, second, 40, 50, 60, third, 70, 80, 90};
}

TEST(FilteredImage, FilterTypeAbove4InTheLastRowGivesNull) {
    for (const std::uint8_t last : {5, 6, 255})
        EXPECT_TRUE(
            decodeColours(simplePng(headerChunk(3, 3, 8, 0), greyRows(0, 1, last)), 3, 3).empty())
            << "filter type " << int{last};
    EXPECT_TRUE(decodeColours(simplePng(headerChunk(3, 3, 8, 0), greyRows(5, 0, 0)), 3, 3).empty());
}

TEST(FilteredImage, EachRowUsesItsOwnFilter) {
    // Row 1 Sub: 40, 90, 150; row 2 Up from row 1: 110, 170, 240; row 0 stays.
    const auto colours = decodeColours(simplePng(headerChunk(3, 3, 8, 0), greyRows(0, 1, 2)), 3, 3);
    const std::vector<std::uint32_t> expected{opaqueGrey(10),  opaqueGrey(20),  opaqueGrey(30),
                                              opaqueGrey(40),  opaqueGrey(90),  opaqueGrey(150),
                                              opaqueGrey(110), opaqueGrey(170), opaqueGrey(240)};
    EXPECT_EQ(colours, expected);
}

struct SizeRuleCase {
    std::string name;
    std::int32_t extraBytes;  // inflated length minus the expected 12
    bool decodes;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const SizeRuleCase& c, std::ostream* out) { *out << c.name; }

class InflatedSize : public ::testing::TestWithParam<SizeRuleCase> {};

TEST_P(InflatedSize, MustBeExact) {
    Bytes scanlines = greyRows(0, 0, 0);
    scanlines.resize(static_cast<std::size_t>(12 + GetParam().extraBytes), 0);
    const auto colours = decodeColours(simplePng(headerChunk(3, 3, 8, 0), scanlines), 3, 3);
    EXPECT_EQ(colours.size(), GetParam().decodes ? 9u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, InflatedSize,
                         ::testing::Values(SizeRuleCase{"Exact", 0, true},
                                           SizeRuleCase{"OneMore", 1, false},
                                           SizeRuleCase{"OneLess", -1, false},
                                           SizeRuleCase{"BeyondTheCapacity", 40, false},
                                           SizeRuleCase{"Empty", -12, false}),
                         [](const auto& info) { return info.param.name; });

TEST(InflatedSize, DamagedStreamGivesNull) {
    Bytes compressed = zlibCompress(greyRows(0, 0, 0));
    compressed.resize(compressed.size() - 4);  // the Adler-32 check value is missing
    const Bytes file = pngFile({headerChunk(3, 3, 8, 0), imageDataChunk(compressed), endChunk()});
    EXPECT_TRUE(decodeColours(file, 3, 3).empty());
}

TEST(InflatedSize, SizesThatDoNotFitAreRefusedBeforeAllocating) {
    // Expected data of 1 900 000 001 bytes fits an int32 but its inflate capacity does not;
    // the other two overflow the scanline and the total.
    for (const auto& header : {headerChunk(1900000000, 1, 8, 0), headerChunk(0x7FFFFFFF, 1, 16, 6),
                               headerChunk(0x7FFFFFFF, 0x7FFFFFFF, 8, 0)}) {
        const Bytes file = simplePng(header, greyRows(0, 0, 0));
        for (PngOutputForm form : AllOutputForms) EXPECT_FALSE(decodeBlock(file, form).decoded());
    }
}

// Adam7 images of single grey bytes: each pixel's value names the row and column it must
// land on, so a pass put in the wrong place, or bytes read for an empty pass, show.
struct Adam7Case {
    std::string name;
    std::int32_t width, height;
    Bytes scanlines;                  // pass by pass, filter 0
    std::vector<std::uint8_t> greys;  // the image, rows top to bottom
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const Adam7Case& c, std::ostream* out) { *out << c.name; }

class Adam7Image : public ::testing::TestWithParam<Adam7Case> {};

TEST_P(Adam7Image, PlacesEveryPass) {
    const Adam7Case& c = GetParam();
    const Bytes file = simplePng(headerChunk(static_cast<std::uint32_t>(c.width),
                                             static_cast<std::uint32_t>(c.height), 8, 0, 1),
                                 c.scanlines);
    std::vector<std::uint32_t> expected;
    for (std::uint8_t grey : c.greys) expected.push_back(opaqueGrey(grey));
    EXPECT_EQ(decodeColours(file, c.width, c.height), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, Adam7Image,
    ::testing::Values(
        Adam7Case{"OneByOneOnlyPass1", 1, 1, {0, 77}, {77}},
        // Passes 1, 4 and 6; pass 2 would start at column 4.
        Adam7Case{"Width4NoPass2", 4, 1, {0, 10, 0, 12, 0, 11, 13}, {10, 11, 12, 13}},
        // Passes 1 (row 0), 3 (row 4), 5 (row 2), 7 (rows 1 and 3).
        Adam7Case{"OneByFive", 1, 5, {0, 20, 0, 24, 0, 22, 0, 21, 0, 23}, {20, 21, 22, 23, 24}},
        // Pass 2 (column 4) present; pass 6 has columns 1 and 3; pass 7 no rows.
        Adam7Case{"FiveByOne", 5, 1, {0, 30, 0, 34, 0, 32, 0, 31, 33}, {30, 31, 32, 33, 34}},
        // Up in pass 7 takes the row above within the pass, not the image row above.
        Adam7Case{
            "TwoByThreeUpWithinPass", 2, 3, {0, 1, 0, 5, 0, 2, 2, 4, 0, 3, 4}, {1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gridfont::testing
