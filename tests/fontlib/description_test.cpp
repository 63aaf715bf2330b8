// The description reader: line ends, blank and comment lines, the end-of-file rule,
// numbers, and the format and drawing-mode words.
#include <gtest/gtest.h>

#include <limits>

#include <gridfont/description.h>
#include "fontlib/detail/description_format.h"

namespace gridfont {
namespace {

// Checks the text side of fonts in memory, with no screen or runtime: reading setting lines,
// turning them into numbers, formats and drawing modes, and writing descriptions. A SettingFile is
// read strictly forward, so the order of the reads in a test is part of what it checks. The writer
// tests compare exact text and then pass it back through the reader, which ties the two sides
// together. One rule runs through both: the last line is returned even if it is blank or a
// comment.
TEST(DescriptionReader, SettingLinesSkipBlankAndCommentLinesWithEveryLineEnd) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(eol)));
        const std::string e = eol;
        // A comment needs its # in the first column, and a blank line must be truly empty. Hence "
        // #not a comment" and the line of spaces come back as settings, with their spaces kept.
        SettingFile file = SettingFile::fromText("# c" + e + e + "first" + e + " #not a comment" + e +
                                                 "   " + e + "#x" + e + e + "last " + e + "# trailing" + e);
        EXPECT_EQ(readSettingLine(file), "first");
        EXPECT_EQ(readSettingLine(file), " #not a comment");
        EXPECT_EQ(readSettingLine(file), "   ");  // only spaces: a setting line
        EXPECT_EQ(readSettingLine(file), "last ");
        EXPECT_FALSE(file.atEnd());
        EXPECT_EQ(readSettingLine(file), "# trailing");  // the last line is a comment
        EXPECT_TRUE(file.atEnd());
        // Reading past the end is allowed and gives an empty line, or 0 as a number.
        EXPECT_EQ(readSettingLine(file), "");
        EXPECT_EQ(readSettingNumber(file), 0);
    }
    SettingFile last = SettingFile::fromText("1\n# end");
    EXPECT_EQ(readSettingNumber(last), 1);
    EXPECT_EQ(readSettingLine(last), "# end");
    // A file that can't be opened behaves like one already at its end.
    SettingFile missing("/nonexistent/description.ini");
    EXPECT_TRUE(missing.atEnd());
    EXPECT_EQ(readSettingLine(missing), "");
    // CR LF is one line end, not a line end and a blank line; a lone CR before LF-ended
    // text still ends its own line.
    SettingFile mixed = SettingFile::fromText("a\r\n\r\nb\rc\n");
    EXPECT_EQ(readSettingLine(mixed), "a");
    EXPECT_EQ(readSettingLine(mixed), "b");
    EXPECT_EQ(readSettingLine(mixed), "c");
    EXPECT_TRUE(mixed.atEnd());
}

// Reads as much of the line as forms a number and ignores the rest, so "2.5E1x" is 25 and "1e" is
// 1. Halves go to the even neighbour: 2.5 and -2.5 give 2 and -2, while 3.5 gives 4. Words such as
// "inf" and C's "0x10" get no special meaning and give 0.
TEST(DescriptionReader, NumbersReadAsWritten) {
    const struct {
        const char* line;
        // The two kinds of number overflow differently. Decimals stop at the ends of the 32-bit
        // range, while &H values keep their low 32 bits, so &HFFFFFFFF and &H1FFFFFFFF are both
        // -1. A tab is skipped before a decimal but not before &H.
        std::int32_t value;
    } cases[] = {
        {"12 pixels", 12},   {"  -3", -3},       {"2.5", 2},          {"3.5", 4},
        {"-1.5", -2},        {"-2.5", -2},       {"7.49", 7},         {"0.5", 0},
        {"&H20", 32},        {"&h1f", 31},       {"  &HFF", 255},     {"&O17", 15},
        {"&b101", 5},        {"&B102", 2},       {"&HFFFFFFFF", -1},  {"&H1FFFFFFFF", -1},
        {"&H", 0},           {"\t&H20", 0},      {"x", 0},            {"", 0},
        {"\t 42", 42},       {"+7", 7},          {"1e3", 1000},       {"2.5E1x", 25},
        {"1e", 1},           {".5", 0},          {"1.5e0", 2},        {"-.75", -1},
        {"- 5", 0},          {"3,4", 3},         {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-1e300", std::numeric_limits<std::int32_t>::min()},
        {"1e999", std::numeric_limits<std::int32_t>::max()},
        {"0x10", 0},         {"inf", 0},         {"nan", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(settingNumber(c.line), c.value) << '"' << c.line << '"';
}

// The first three letters of the format word decide, in either case, so "PNG24" is a PNG while "
// png" and "pn" are unknown. The order of the checks shows with the picture %DEFAULT%: "bmp" still
// wins over it, but it wins over "png". %DEFAULT% itself must be in capitals.
TEST(DescriptionReader, FormatAndDrawingModeWords) {
    const struct {
        const char* picture;
        const char* word;
        PictureFormat format;
    } formats[] = {
        {"a.bmp", "bmp", PictureFormat::Bmp},          {"a", "BMP", PictureFormat::Bmp},
        {"a", "Bmp", PictureFormat::Bmp},              {"a", "bmp picture", PictureFormat::Bmp},
        {"%DEFAULT%", "bmp", PictureFormat::Bmp},      {"%DEFAULT%", "png", PictureFormat::BuiltIn},
        {"a.png", "%DEFAULT%", PictureFormat::BuiltIn}, {"a", "PNG24", PictureFormat::Png},
        {"a", "%default%", PictureFormat::Unknown},    {"%default%", "gif", PictureFormat::Unknown},
        {"a", " png", PictureFormat::Unknown},         {"a", "pn", PictureFormat::Unknown},
    };
    for (const auto& f : formats)
        EXPECT_EQ(pictureFormatOf(f.picture, f.word), f.format) << f.picture << " / " << f.word;
    // Words are matched by their beginning, "trans" or "pset", in either case. Anything else is
    // read as a number, and 0 becomes 3, which is why "solid", "tran" and an empty word give 3
    // while "7" and "-1" pass through unchanged.
    const struct {
        const char* word;
        std::int32_t mode;
    } modes[] = {{"Trans", 1}, {"TRANSPARENT", 1}, {"trans", 1}, {"PSet", 2}, {"psetting", 2},
                 {"Alpha", 3}, {"0", 3},           {"", 3},      {"solid", 3}, {"2", 2},
                 {"7", 7},     {"-1", -1},         {"tran", 3},  {" trans", 3}};
    for (const auto& m : modes) EXPECT_EQ(drawModeOf(m.word), m.mode) << '"' << m.word << '"';
}

TEST(DescriptionWriter, WritesTheWorkedExampleByteForByte) {
    GridDescription grid;
    grid.pictureName = "font.png";
    grid.format = formatForPicture(grid.pictureName);
    grid.depth = 32;
    grid.modeWord = "Alpha";
    grid.columns = 2, grid.rows = 1, grid.firstCode = 65;
    // Corners are inclusive: width 8 covers x 0 to 7, and after a gap of 1 the second cell covers
    // 9 to 16.
    grid.width = 8, grid.height = 10, grid.gapX = 1, grid.gapY = 2;
    // The depth is written with a leading space, " 32", unlike the other numbers.
    const std::string expected =
        "# Version:\r\n1\r\n\r\n# Font Image:\r\nfont.png\r\n\r\n# Format:\r\npng\r\n\r\n"
        "# Font colour depth:\r\n 32\r\n\r\n#Default drawing mode:\r\nAlpha\r\n\r\n"
        "#Default spacing:\r\n0\r\n\r\n# Number of characters in the font:\r\n2\r\n\r\n"
        "# Number of lines per character (always 4 when version is 0):\r\n4\r\n\r\n"
        "# The first character in the set (ASCII number - normally 32)\r\n65\r\n\r\n\r\n"
        "# Character #0 (= 'A'):  (x1, y1)-(x2, y2)=\r\n0\r\n0\r\n7\r\n9\r\n\r\n"
        "# Character #1 (= 'B'):  (x1, y1)-(x2, y2)=\r\n9\r\n0\r\n16\r\n9\r\n\r\n";
    EXPECT_EQ(describeGrid(grid), expected);
    // Read back, the setting lines give the example's values.
    SettingFile file = SettingFile::fromText(expected);
    EXPECT_EQ(readSettingNumber(file), 1);
    EXPECT_EQ(readSettingLine(file), "font.png");
    EXPECT_EQ(readSettingLine(file), "png");
    EXPECT_EQ(readSettingNumber(file), 32);
    EXPECT_EQ(drawModeOf(readSettingLine(file)), 3);
    // In file order: spacing, count, lines per character and first code, then four corner values
    // for each of the two characters.
    for (std::int32_t v : {0, 2, 4, 65, 0, 0, 7, 9, 9, 0, 16, 9}) EXPECT_EQ(readSettingNumber(file), v);
    EXPECT_FALSE(file.atEnd()) << "the last character's blank line is still to come";
    // The blank line closing the last character is the last line of the file, so it is returned
    // instead of skipped.
    EXPECT_EQ(readSettingLine(file), "");
    EXPECT_TRUE(file.atEnd());
}

TEST(DescriptionWriter, GridArithmeticAndAwkwardCodes) {
    GridDescription grid;
    grid.pictureName = "FONT.BMP";
    grid.format = formatForPicture(grid.pictureName);
    EXPECT_EQ(grid.format, "bmp");
    // Names that don't end in "bmp", including ones too short to have an ending, fall back to png.
    EXPECT_EQ(formatForPicture("font.gif"), "png");
    EXPECT_EQ(formatForPicture("mp"), "png");
    EXPECT_EQ(formatForPicture("x.Bmp"), "bmp");
    grid.columns = 3, grid.rows = 2, grid.width = 10, grid.height = 12;
    // A cell starts at left + column * (width + gapX), and likewise down the page. For character 4
    // that is 5 + 12 = 17 and 7 + 15 = 22.
    grid.gapX = 2, grid.gapY = 3, grid.left = 5, grid.top = 7, grid.firstCode = 9;
    grid.depth = -8;
    const std::string text = describeGrid(grid);
    // A negative depth has no leading space, as the minus sign takes its place.
    EXPECT_NE(text.find("\r\n-8\r\n"), std::string::npos);
    // Character 4 (row 1, column 1) covers (17, 22)-(26, 33); code 9 + 4 = 13 is shown
    // without breaking its comment line.
    EXPECT_NE(text.find("# Character #4 (= '^M'):  (x1, y1)-(x2, y2)=\r\n17\r\n22\r\n26\r\n33\r\n"),
              std::string::npos);
    // Control codes appear as a caret and the character 64 higher: 10 + 64 is J. A raw line feed
    // would split the comment, and its second half would be read as a setting.
    EXPECT_NE(text.find("(= '^J')"), std::string::npos);
    SettingFile file = SettingFile::fromText(text);
    for (int i = 0; i < 9; ++i) readSettingLine(file);
    std::int32_t count = 0;
    while (!file.atEnd()) readSettingNumber(file), ++count;
    EXPECT_EQ(count, 6 * 4) << "the reader sees only the setting lines";
    // The count line is the plain product, -2 * -3 = 6, but no cells are written for negative
    // sizes.
    grid.columns = -2, grid.rows = -3;
    const std::string none = describeGrid(grid);
    EXPECT_NE(none.find("characters in the font:\r\n6\r\n"), std::string::npos);
    EXPECT_EQ(none.find("# Character"), std::string::npos);
    grid.rows = 0;
    EXPECT_TRUE(describeGrid(grid).ends_with("normally 32)\r\n9\r\n\r\n\r\n"));
}

TEST(DescriptionWriter, GlyphsOfAnyWidthShareTheGridWritersFormat) {
    // A grid written as explicit rectangles is the same file, spacing line apart.
    GridDescription grid;
    grid.pictureName = "font.png", grid.format = "png", grid.depth = 32, grid.modeWord = "Alpha";
    grid.columns = 2, grid.rows = 2, grid.firstCode = 9, grid.width = 8, grid.height = 10;
    grid.gapX = 1, grid.gapY = 2, grid.left = 3, grid.top = 4;
    const DescriptionHeader header{"font.png", "png", 32, "Alpha", 0, 9};
    // Cells go row by row. The step is 8 + 1 = 9 across and 10 + 2 = 12 down from (3, 4), which
    // leads to (12, 16) for the last one.
    const std::vector<GlyphRectangle> cells = {{3, 4, 10, 13}, {12, 4, 19, 13}, {3, 16, 10, 25},
                                               {12, 16, 19, 25}};
    EXPECT_EQ(describeGlyphs(header, cells), describeGrid(grid));

    // Proportional glyphs: every rectangle as given, the count theirs, the spacing written.
    const DescriptionHeader baked{"baked.bmp", "bmp", 16, "Trans", -3, 32};
    // The third glyph is one pixel wide: with inclusive corners, x1 equals x2.
    const std::vector<GlyphRectangle> glyphs = {{0, 0, 4, 17}, {20, 0, 31, 17}, {40, 18, 40, 35}};
    const std::string text = describeGlyphs(baked, glyphs);
    EXPECT_NE(text.find("# Character #2 (= '\"'):  (x1, y1)-(x2, y2)=\r\n40\r\n18\r\n40\r\n35\r\n\r\n"),
              std::string::npos);
    SettingFile file = SettingFile::fromText(text);
    EXPECT_EQ(readSettingNumber(file), 1);
    EXPECT_EQ(readSettingLine(file), "baked.bmp");
    EXPECT_EQ(readSettingLine(file), "bmp");
    EXPECT_EQ(readSettingNumber(file), 16);
    EXPECT_EQ(drawModeOf(readSettingLine(file)), 1);
    // The spacing -3 comes from the header, the count 3 from the number of rectangles, and 4 is
    // the fixed number of lines per character.
    for (std::int32_t v : {-3, 3, 4, 32}) EXPECT_EQ(readSettingNumber(file), v);
    for (const GlyphRectangle& g : glyphs)
        for (std::int32_t v : {g.x1, g.y1, g.x2, g.y2}) EXPECT_EQ(readSettingNumber(file), v);
    EXPECT_EQ(readSettingLine(file), "");
    EXPECT_TRUE(file.atEnd());
    // With no glyphs the header is still complete, states a count of 0 and ends after the first
    // code.
    EXPECT_TRUE(describeGlyphs(baked, {}).ends_with("characters in the font:\r\n0\r\n\r\n"
                                                    "# Number of lines per character (always 4 when "
                                                    "version is 0):\r\n4\r\n\r\n# The first character "
                                                    "in the set (ASCII number - normally 32)\r\n32\r\n\r\n\r\n"));
}

}  // namespace
}  // namespace gridfont
