// The built-in character set's layout rules: text characters are drawn, all different,
// keep column 7 free and sit on the shared rows (capitals and ascenders from row 3,
// x-height from row 6, baseline row 12, descenders to row 15, rows 0-2 for accents only);
// line graphics touch the cell edges exactly where they join a neighbour; blocks and
// shades cover what their names say; drawn text shows the table's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include <gridfont/screen.h>
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

constexpr int LastRow = BuiltinCharHeight - 1;
constexpr int LastColumn = BuiltinCharWidth - 1;
constexpr int CapTop = 3;
constexpr int XHeightTop = 6;
constexpr int Baseline = 12;

// Bit 7 of a row byte is column 0 and bit 0 is column 7, so a row of 0x80 has ink in column 0
// only: 0x80 >> 7 leaves 1. Nothing is range-checked here, so callers must keep code, row and
// column inside the table.
bool ink(unsigned code, int row, int column) {
    return (builtinCharset[code][static_cast<std::size_t>(row)] >> (LastColumn - column)) & 1;
}

bool rowHasInk(unsigned code, int row) { return builtinCharset[code][static_cast<std::size_t>(row)] != 0; }

// Gives -1 for a blank shape. As that is less than any real row, a lower-bound check such as
// topRow(code) >= CapTop also fails for a character without pixels.
int topRow(unsigned code) {
    for (int row = 0; row <= LastRow; ++row)
        if (rowHasInk(code, row)) return row;
    return -1;
}

int bottomRow(unsigned code) {
    for (int row = LastRow; row >= 0; --row)
        if (rowHasInk(code, row)) return row;
    return -1;
}

int pixelCount(unsigned code) {
    int count = 0;
    for (int row = 0; row <= LastRow; ++row)
        for (int column = 0; column <= LastColumn; ++column) count += ink(code, row, column);
    return count;
}

// Printable ASCII after the space, and Latin-1 after the no-break space.
std::vector<unsigned> drawnTextCodes() {
    // Gives 94 ASCII codes and 95 Latin-1 codes, 189 in all. The range between them is left out
    // because line graphics and blocks sit there, under different layout rules.
    std::vector<unsigned> codes;
    for (unsigned c = 33; c <= 126; ++c) codes.push_back(c);
    for (unsigned c = 0xA1; c <= 0xFF; ++c) codes.push_back(c);
    return codes;
}

bool contains(std::string_view set, unsigned code) {
    return set.find(static_cast<char>(code)) != std::string_view::npos;
}

TEST(BuiltinCharset, BlankCodesHaveNoPixels) {
    for (unsigned code : {0x00u, 0x20u, 0xA0u}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(pixelCount(code), 0);
    }
}

TEST(BuiltinCharset, EveryTextCharacterIsDrawnAndUnlikeEveryOther) {
    std::map<GlyphRows, unsigned> firstWithShape;
    for (unsigned code : drawnTextCodes()) {
        SCOPED_TRACE(code);
        EXPECT_GT(pixelCount(code), 0);
        // emplace leaves an existing entry alone, so on a repeated shape fresh is false and at
        // points to the first code that had it. The message can then name that code, while the
        // trace names the current one.
        const auto [at, fresh] = firstWithShape.emplace(builtinCharset[code], code);
        EXPECT_TRUE(fresh) << "same shape as code " << at->second;
    }
}

TEST(BuiltinCharset, TextCharactersKeepTheRightmostColumnFreeAsTheGap) {
    for (unsigned code = 32; code <= 255; ++code) {
        // Codes 0x80 to 0x9D hold graphics that must reach column 7 to join the next cell, so the
        // gap rule cannot apply to them.
        if (code > 126 && code < 0xA0) continue;
        for (int row = 0; row <= LastRow; ++row)
            EXPECT_FALSE(ink(code, row, LastColumn)) << "code " << code << " row " << row;
    }
}

TEST(BuiltinCharset, AsciiKeepsOffTheAccentRowsAndOnlyDescendersGoBelowTheBaseline) {
    // Both lists are exact: a character missing from a list must not reach those rows, just as a
    // listed one must.
    constexpr std::string_view belowBaseline = "gjpqy,;_()[]{}|";
    constexpr std::string_view toTheLastRow = "gjpqy";
    for (unsigned code = 33; code <= 126; ++code) {
        SCOPED_TRACE(std::string(1, static_cast<char>(code)));
        EXPECT_GE(topRow(code), CapTop);
        EXPECT_EQ(bottomRow(code) > Baseline, contains(belowBaseline, code));
        // The comma, semicolon, underscore, brackets and bar are only in the first list, so their
        // lowest ink has to be on row 13 or 14.
        EXPECT_EQ(bottomRow(code) == LastRow, contains(toTheLastRow, code));
    }
}

TEST(BuiltinCharset, LettersAndDigitsShareCapHeightXHeightAndBaseline) {
    // Each group shares one exact top and bottom row. For example, "i" must start on row 4 (6 - 2)
    // and end on row 12, while "j" starts on row 4 and ends on row 15.
    const struct {
        std::string_view characters;
        int top, bottom;
    } groups[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", CapTop, Baseline},
        {"bdfhkl", CapTop, Baseline},
        {"acemnorsuvwxz", XHeightTop, Baseline},
        {"gpqy", XHeightTop, LastRow},
        {"it", XHeightTop - 2, Baseline},  // dot or stem top between ascender and x-height
        {"j", XHeightTop - 2, LastRow},
    };
    std::set<char> seen;
    for (const auto& group : groups)
        for (char c : group.characters) {
            SCOPED_TRACE(std::string(1, c));
            const auto code = static_cast<unsigned char>(c);
            EXPECT_EQ(topRow(code), group.top);
            EXPECT_EQ(bottomRow(code), group.bottom);
            // For the groups that end on row 12 this follows from the line before. It adds
            // something for g, p, q, y and j, whose lowest ink is on row 15 but which must still
            // mark the baseline.
            EXPECT_TRUE(rowHasInk(code, Baseline));
            seen.insert(c);
        }
    // A set ignores repeats, so a character listed twice cannot make up for one that was left out.
    EXPECT_EQ(seen.size(), 26u + 26u + 10u);  // the table covers every letter and digit
}

// Where a line graphic's arms meet the cell border: single lines on row 7 and column 3,
// double lines on rows 6 and 8 and columns 2 and 4.
struct BoxPiece {
    unsigned code;
    // Each flag says that an arm runs to that side of the cell. isDouble applies to the whole
    // piece, so single and double arms are not mixed in one entry.
    bool up, down, left, right, isDouble;
};
// The columns are code, up, down, left, right, double. 0x82, for instance, goes down and right in
// single lines, so its only border pixels must be (15, 3) and (7, 7).
constexpr BoxPiece BoxPieces[] = {
    {0x80, 0, 0, 1, 1, 0}, {0x81, 1, 1, 0, 0, 0}, {0x82, 0, 1, 0, 1, 0}, {0x83, 0, 1, 1, 0, 0},
    {0x84, 1, 0, 0, 1, 0}, {0x85, 1, 0, 1, 0, 0}, {0x86, 1, 1, 0, 1, 0}, {0x87, 1, 1, 1, 0, 0},
    {0x88, 0, 1, 1, 1, 0}, {0x89, 1, 0, 1, 1, 0}, {0x8A, 1, 1, 1, 1, 0}, {0x8B, 0, 0, 1, 1, 1},
    {0x8C, 1, 1, 0, 0, 1}, {0x8D, 0, 1, 0, 1, 1}, {0x8E, 0, 1, 1, 0, 1}, {0x8F, 1, 0, 0, 1, 1},
    {0x90, 1, 0, 1, 0, 1}, {0x91, 1, 1, 0, 1, 1}, {0x92, 1, 1, 1, 0, 1}, {0x93, 0, 1, 1, 1, 1},
    {0x94, 1, 0, 1, 1, 1}, {0x95, 1, 1, 1, 1, 1},
};

TEST(BuiltinCharset, LineGraphicsTouchTheBorderOnlyWhereTheyJoinANeighbour) {
    for (const BoxPiece& piece : BoxPieces) {
        SCOPED_TRACE(piece.code);
        const std::vector<int> rails = piece.isDouble ? std::vector<int>{6, 8} : std::vector<int>{7};
        const std::vector<int> posts = piece.isDouble ? std::vector<int>{2, 4} : std::vector<int>{3};
        // Sets make the order of insertion irrelevant and let one comparison catch both a missing
        // join and a stray pixel. The double cross 0x95 expects eight pixels: columns 2 and 4 on
        // rows 0 and 15, and rows 6 and 8 in columns 0 and 7.
        std::set<std::pair<int, int>> expected;  // (row, column)
        for (int column : posts) {
            if (piece.up) expected.insert({0, column});
            if (piece.down) expected.insert({LastRow, column});
        }
        for (int row : rails) {
            if (piece.left) expected.insert({row, 0});
            if (piece.right) expected.insert({row, LastColumn});
        }
        std::set<std::pair<int, int>> actual;
        for (int row = 0; row <= LastRow; ++row)
            for (int column = 0; column <= LastColumn; ++column) {
                const bool onBorder = row == 0 || row == LastRow || column == 0 || column == LastColumn;
                if (onBorder && ink(piece.code, row, column)) actual.insert({row, column});
            }
        EXPECT_EQ(actual, expected);
    }
}

TEST(BuiltinCharset, BlocksFillTheirPartOfTheCell) {
    const struct {
        unsigned code;
        // The lambdas capture nothing, so they convert to this plain function pointer. The halves
        // split at row 8 and column 4, and each pair of halves therefore covers the cell without
        // overlap.
        bool (*covers)(int row, int column);
    } blocks[] = {
        {0x96, [](int, int) { return true; }},
        {0x97, [](int row, int) { return row < BuiltinCharHeight / 2; }},
        {0x98, [](int row, int) { return row >= BuiltinCharHeight / 2; }},
        {0x99, [](int, int column) { return column < BuiltinCharWidth / 2; }},
        {0x9A, [](int, int column) { return column >= BuiltinCharWidth / 2; }},
    };
    for (const auto& block : blocks)
        for (int row = 0; row <= LastRow; ++row)
            for (int column = 0; column <= LastColumn; ++column)
                EXPECT_EQ(ink(block.code, row, column), block.covers(row, column))
                    << "code " << block.code << " row " << row << " column " << column;
}

TEST(BuiltinCharset, ShadesSpreadTheirDensityOverEveryRow) {
    const struct {
        unsigned code;
        int pixelsPerRow;  // of 8: light 25%, medium 50%, dark 75%
    } shades[] = {{0x9B, 2}, {0x9C, 4}, {0x9D, 6}};
    // Every row is counted by itself, so a pattern with the right average but uneven rows fails.
    // Which columns hold the pixels is left open.
    for (const auto& shade : shades)
        for (int row = 0; row <= LastRow; ++row) {
            int count = 0;
            for (int column = 0; column <= LastColumn; ++column) count += ink(shade.code, row, column);
            EXPECT_EQ(count, shade.pixelsPerRow) << "code " << shade.code << " row " << row;
        }
}

TEST(BuiltinCharset, DrawnTextShowsTheTablePixelsEightApart) {
    testing::freshRuntime();
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32));
    constexpr std::string_view text = "Hg!\xC9";
    // The origin is not a multiple of the cell size, so text snapped to a character grid would not
    // match.
    constexpr int x0 = 5, y0 = 7;
    drawBuiltinText(nullptr, x0, y0, text, 0xFFFFFF);

    const ImageLayout page = workPageLayout();
    ASSERT_NE(page.pixels, nullptr);
    const std::uint32_t set = colourToPixel(0xFFFFFF, 4);
    const std::uint32_t clear = pageClearColour(4);
    // The area starts at the page corner and runs two pixels past the text to the right and below,
    // 39 by 25 pixels, so stray drawing around the text is caught too.
    for (int y = 0; y < y0 + BuiltinCharHeight + 2; ++y)
        for (int x = 0; x < x0 + static_cast<int>(text.size()) * BuiltinCharWidth + 2; ++x) {
            // Division truncates towards zero, so x = 0 to 4 also gives cell 0. The x >= x0 test
            // below is what keeps that left margin out of the first character.
            const int cell = (x - x0) / BuiltinCharWidth;
            const bool inside = x >= x0 && y >= y0 && y < y0 + BuiltinCharHeight &&
                                cell < static_cast<int>(text.size());
            const bool expected =
                inside && ink(static_cast<unsigned char>(text[static_cast<std::size_t>(cell)]),
                              y - y0, (x - x0) % BuiltinCharWidth);
            std::uint32_t pixel;
            std::memcpy(&pixel, page.pixels + y * page.pitch + x * 4, 4);
            EXPECT_EQ(pixel, expected ? set : clear) << "x " << x << " y " << y;
        }
}

}  // namespace
}  // namespace gridfont
