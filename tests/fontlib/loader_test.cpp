// Loading and releasing fonts: every status with the fields it leaves, the BMP path
// through the screen, cell sizes that never shrink, and probing a description's depth.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// A description with only its setting lines, LF ended: header then rectangles.
std::string description(const std::string& picture, const std::string& format, std::int32_t depth,
                        const std::string& mode, std::int32_t count, std::int32_t first,
                        const std::vector<std::int32_t>& numbers, std::int32_t spacing = 0) {
    // `count` is written as given and not taken from `numbers`, so a test can promise more
    // characters than the text holds, or a negative count.
    std::string text = "1\n" + picture + "\n" + format + "\n" + std::to_string(depth) + "\n" + mode +
                       "\n" + std::to_string(spacing) + "\n" + std::to_string(count) + "\n4\n" +
                       std::to_string(first) + "\n";
    // Four numbers make one character: left, top, right, bottom, with both corners inside it, so
    // 0, 0, 7, 9 is 8 wide and 10 high.
    for (std::int32_t n : numbers) text += std::to_string(n) + "\n";
    return text;
}

// An 8-bit BMP of w x h whose pixel (x, y) is index (x + 16 y) & 0xFF, 256 grey entries.
std::string bmp8(std::int32_t w, std::int32_t h) {
    std::string out = "BM";
    // Bytes go out lowest first, as BMP wants, whatever the byte order of the machine.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto put16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    // Rows are padded to a multiple of 4 bytes, so a width of 5 gives a stride of 8. The pixels
    // start after the 14-byte and 40-byte headers and 256 palette entries of 4 bytes, at 1078.
    const std::uint32_t stride = static_cast<std::uint32_t>(w + 3) / 4 * 4, offset = 14 + 40 + 1024;
    put32(offset + stride * static_cast<std::uint32_t>(h));
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<std::uint32_t>(w));
    // The negative height lets the rows below be written from y = 0 down; with a positive one the
    // picture would be read upside down.
    put32(static_cast<std::uint32_t>(-h));  // top-down
    put16(1);
    put16(8);
    // The last six header fields; the fifth is the number of palette colours, and the 0 in the
    // first means uncompressed.
    for (int i = 0; i < 6; ++i) put32(i == 4 ? 256 : 0);
    // Gives equal blue, green and red and a zero fourth byte: entry 2 is 02 02 02 00.
    for (std::uint32_t i = 0; i < 256; ++i) put32(i * 0x010101);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < stride; ++x) out.push_back(static_cast<char>((x + 16 * y) & 0xFF));
    return out;
}

// Each test starts with a newly set up library and works inside its own directory, so
// write("pic.bmp", ...) is enough for a description that names pic.bmp. The old directory is saved
// before the change and put back afterwards, since it is shared by the whole process.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        dir_ = testing::freshTempDirectory("loader");
        // Picture names resolve against the current directory, as they do for a program.
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    // Returns the full path, while the picture name inside a description stays bare. The stream is
    // a temporary that closes at the end of its statement, so the bytes are in the file before the
    // path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path dir_, home_;
};

TEST_F(LoaderTest, TheBuiltInNameMakesTheBuiltInFontWithoutAFile) {
    // `colour` is compared with drawMode: for the built-in font that field holds a colour, white
    // at 16 and 32 bits and index 15 at 8 bits, not one of the mode numbers.
    for (auto [depth, colour] : {std::pair{32, 0xFFFFFF}, std::pair{16, 0xFFFFFF}, std::pair{8, 15}}) {
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, depth, 1));
        BitmapFont font;
        loadFont("%DEFAULT%", font);
        EXPECT_EQ(font.status, FontStatus::BuiltIn);
        EXPECT_EQ(font.cellWidth, 8);
        EXPECT_EQ(font.cellHeight, 9);
        EXPECT_EQ(font.drawMode, colour);
        EXPECT_EQ(font.fontFile, "%DEFAULT%");
        EXPECT_EQ(font.version, 0);
    }
    BitmapFont font;
    loadFont("%default%", font);  // another name: a file that does not exist
    // A file that cannot be read yields no depth equal to the screen's, so it ends with the same
    // status as the empty file in the table below.
    EXPECT_EQ(font.status, FontStatus::DepthMismatch);
}

struct StatusCase {
    const char* what;
    std::string text;
    std::int32_t screenDepth;
    FontStatus status;
    // The count the record ends with, which is not always the header's: 3 promised and 2 read
    // gives 2, yet -3 stays -3.
    std::int32_t glyphCount;
    // False for the depth mismatches: the depth is checked before the version and picture name are
    // stored.
    bool headerSet;  // version and picture name stored
};

TEST_F(LoaderTest, EveryStatusWithTheFieldsItLeaves) {
    write("pic.bmp", bmp8(64, 32));
    const std::vector<std::int32_t> two = {0, 0, 7, 9, 9, 0, 16, 9};
    // Where the text ends decides the status. Ending before a character begins is FileEndsEarly,
    // even with a count of 0 or the built-in picture name; ending inside one reads the missing
    // numbers as 0, so 0, 0, 7 becomes (0, 0)-(7, 0) and the load succeeds.
    const StatusCase cases[] = {
        {"worked example without PNG support", description("font.png", "png", 32, "Alpha", 2, 65, two), 32,
         FontStatus::PngUnsupported, 0, true},
        {"depth not the screen's", description("font.png", "png", 32, "Alpha", 2, 65, two), 16,
         FontStatus::DepthMismatch, 0, false},
        {"BMP font", description("pic.bmp", "bmp", 8, "Trans", 2, 65, two), 8, FontStatus::Loaded, 2, true},
        {"ends after the second of three", description("pic.bmp", "bmp", 8, "Trans", 3, 65, two), 8,
         FontStatus::FileEndsEarly, 2, true},
        {"ends inside a character: zeros", description("pic.bmp", "bmp", 8, "Trans", 1, 65, {0, 0, 7}), 8,
         FontStatus::Loaded, 1, true},
        {"count 0 with a line after", description("pic.bmp", "bmp", 8, "Trans", 0, 65, {}) + "\n", 8,
         FontStatus::NoGlyphs, 0, true},
        {"count 0 ending at the first code", description("pic.bmp", "bmp", 8, "Trans", 0, 65, {}), 8,
         FontStatus::FileEndsEarly, 0, true},
        {"built-in picture name", description("%DEFAULT%", "png", 8, "Trans", 5, 40, {1}, 3), 8,
         FontStatus::BuiltIn, 0, true},
        {"built-in ending after the header", description("%DEFAULT%", "png", 8, "Trans", 5, 40, {}), 8,
         FontStatus::FileEndsEarly, 0, true},
        {"unknown format", description("pic.gif", "gif", 8, "Trans", 2, 65, two), 8,
         FontStatus::UnknownFormat, 0, true},
        {"negative count", description("pic.bmp", "bmp", 8, "Trans", -3, 65, two), 8, FontStatus::Loaded, -3, true},
        {"huge count backed by two characters",
         description("pic.bmp", "bmp", 8, "Trans", 2000000000, 65, two), 8, FontStatus::FileEndsEarly, 2, true},
        {"empty file", "", 8, FontStatus::DepthMismatch, 0, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The loader holds the description's depth against the screen's, so the mode must be set
        // before loadFont.
        ASSERT_TRUE(setScreenMode(ScreenMode800x600, c.screenDepth, 1));
        const std::string file = write("font.ini", c.text);
        BitmapFont font;
        loadFont(file, font);
        EXPECT_EQ(font.status, c.status);
        EXPECT_EQ(font.glyphCount, c.glyphCount);
        EXPECT_EQ(font.fontFile, file);
        // A load that failed on the depth leaves version 0, unlike the -1 that freeFont leaves.
        EXPECT_EQ(font.version, c.headerSet ? 1 : 0);
        EXPECT_EQ(font.imageFile.empty(), !c.headerSet);
        // Holds for the count of 2000000000 too: the table must grow with the characters read, not
        // be sized from the header.
        EXPECT_LE(font.glyphs.size(), 2u) << "the table holds only what was read";
        // An empty file has no settings to compare with.
        if (c.text.empty()) continue;
        // On a mismatch the record keeps the description's own depth, 32 in these rows, rather
        // than the screen's 16.
        EXPECT_EQ(font.depth, c.status == FontStatus::DepthMismatch ? 32 : c.screenDepth);
        if (c.status == FontStatus::BuiltIn) {
            // Spacing and first code still come from the description; only the draw mode gives way
            // to the built-in font's colour.
            EXPECT_EQ(font.spacing, 3);
            EXPECT_EQ(font.firstCode, 40);
            EXPECT_EQ(font.drawMode, 15);
        } else {
            // The row that names the built-in picture but ends after its header also comes here:
            // it keeps first code 40, and its draw mode is still the 1 of Trans because the
            // built-in font was not made.
            EXPECT_EQ(font.firstCode, c.text.find("%DEFAULT%") != std::string::npos ? 40 : 65);
            EXPECT_EQ(font.drawMode, c.text.find("Alpha") != std::string::npos ? 3 : 1);
        }
        // Whatever the status, the font can be released, and drawing uses what it got.
        TextBox box;
        drawText(0, 0, "AB", font, 0, box);
        freeFont(font);
        EXPECT_EQ(font.status, FontStatus::Empty);
    }
}

TEST_F(LoaderTest, ABmpFontIsCutFromThePictureAndTheScreenComesBackExactly) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 2));
    // Work goes to page 1 while page 0 is displayed, so a loader that drew on the wrong page would
    // show.
    setPages(1, 0);
    ImageBuffer* pattern = imageCreate(200, 100, 0, 8);
    ImageLayout l;
    ASSERT_TRUE(describeImage(pattern, l));
    for (std::int32_t y = 0; y < 100; ++y)
        for (std::int32_t x = 0; x < 200; ++x) l.pixels[y * l.pitch + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    putImage(nullptr, 0, 0, pattern, BlitMode::PSet);
    setView(10, 10, 50, 50);  // a narrow view must not stop the save, cut or restore
    // Taken after the pattern is drawn and before the load. Copying 800 * 600 bytes in one run
    // relies on one byte per pixel and rows without gaps.
    const std::vector<std::uint8_t> before(workPageLayout().pixels, workPageLayout().pixels + 800 * 600);
    write("pic.bmp", bmp8(64, 32));
    // Character A at (16, 1)-(19, 4); B given with its corners swapped; C partly off the picture.
    const std::string file = write("font.ini", description("pic.bmp", "bmp", 8, "PSet", 3, 65,
                                                           {16, 1, 19, 4, 23, 5, 20, 2, 60, 0, 70, 3}));
    BitmapFont font;
    loadFont(file, font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(std::memcmp(workPageLayout().pixels, before.data(), before.size()), 0);
    // The loader has to get past the narrow view to cut and then set it again; without that the
    // caller's later drawing would be clipped differently.
    const ViewRect v = currentView();
    EXPECT_EQ(v.x1, 10);
    EXPECT_EQ(v.x2, 50);
    EXPECT_EQ(pageLayout(0).pixels[0], 0) << "the displayed page is not touched";
    // A's top left pixel is picture (16, 1), index 16 + 16 * 1 = 32; its bottom right is (19, 4),
    // index 83.
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(testing::imagePixel(font.glyphs[0].image.get(), x, y), static_cast<std::uint32_t>((16 + x + 16 * (1 + y)) & 0xFF));
    // The size is kept as computed from the corners in the order given: 20 - 23 + 1 = -2 and 2 - 5
    // + 1 = -2. The image itself is cut with the corners sorted, 4 wide from (20, 2), whose index
    // is 52.
    EXPECT_EQ(font.glyphs[1].width, -2);
    EXPECT_EQ(font.glyphs[1].height, -2);
    ImageLayout b;
    ASSERT_TRUE(describeImage(font.glyphs[1].image.get(), b));
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(testing::imagePixel(font.glyphs[1].image.get(), 0, 0), static_cast<std::uint32_t>((20 + 16 * 2) & 0xFF));
    // The picture is drawn on the screen for cutting, so C, inside the screen but past the
    // picture, is cut from what the screen held there.
    EXPECT_EQ(font.glyphs[2].width, 11);
    // The cell takes the largest width and height: 11 of 4, -2 and 11, and 4 of 4, -2 and 4. The
    // negative sizes of B do not lower it.
    EXPECT_EQ(font.cellWidth, 11);
    EXPECT_EQ(font.cellHeight, 4);
    imageDestroy(pattern);
}

TEST_F(LoaderTest, ReleasingAndLoadingAgain) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 8, 1));
    write("pic.bmp", bmp8(64, 32));
    // The wide character is 20 x 4 and the narrow one 8 x 3, so the narrow font is smaller in both
    // directions.
    const std::string wide = write("wide.ini", description("pic.bmp", "bmp", 8, "Trans", 1, 65, {0, 0, 19, 3}));
    const std::string narrow = write("narrow.ini", description("pic.bmp", "bmp", 8, "Trans", 1, 65, {0, 0, 7, 2}));
    BitmapFont font;
    loadFont(wide, font);
    ASSERT_EQ(font.status, FontStatus::Loaded);
    // Loading into a record that is still in use changes nothing, so the file name stays that of
    // the wide font.
    loadFont(narrow, font);  // only an empty record loads
    EXPECT_EQ(font.fontFile, wide);
    freeFont(font);
    EXPECT_EQ(font.status, FontStatus::Empty);
    EXPECT_EQ(font.glyphCount, 0);
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.version, -1);
    EXPECT_EQ(font.imageFile, "");
    EXPECT_EQ(font.fontFile, "");
    EXPECT_EQ(font.drawMode, 0);
    // The cell size is the one thing checked here that outlives freeFont; the next load starts
    // from it and can only raise it.
    EXPECT_EQ(font.cellWidth, 20);
    freeFont(font);  // nothing left to release
    loadFont(narrow, font);
    EXPECT_EQ(font.status, FontStatus::Loaded);
    EXPECT_EQ(font.cellWidth, 20) << "the cell never shrinks";
    EXPECT_EQ(font.cellHeight, 4);

    // The library's own default font is released like any other and also keeps its cell width.
    freeFont(defaultFont);
    EXPECT_EQ(defaultFont.status, FontStatus::Empty);
    EXPECT_EQ(defaultFont.fontFile, "");
    EXPECT_EQ(defaultFont.cellWidth, 8);
    TextBox box;
    // 9 is a marker one line of text could not produce, so finding it again shows that drawText
    // returned without touching the box.
    box.linesDrawn = 9;
    drawText(0, 0, "x", defaultFont, 15, box);
    EXPECT_EQ(box.linesDrawn, 9);
}

TEST_F(LoaderTest, ProbingReadsOnlyTheDepth) {
    // Neither the rectangles nor font.png exist here, so the probe must stop at the depth line and
    // not open the picture.
    EXPECT_EQ(probeFontDepth(write("a.ini", description("font.png", "png", 32, "Alpha", 2, 65, {}))), 32);
    // Comment and blank lines are not counted as settings, which makes &H10 the fourth one, and it
    // is read as hexadecimal 16.
    EXPECT_EQ(probeFontDepth(write("b.ini", "# only a comment\n\n1\nx\ny\n&H10\n")), 16);
    // An empty file and a missing one give the same -5, so a caller cannot tell them apart by the
    // result.
    EXPECT_EQ(probeFontDepth(write("c.ini", "")), -5);
    EXPECT_EQ(probeFontDepth((dir_ / "missing.ini").string()), -5);
}

}  // namespace
}  // namespace gridfont
