// fontlint: a table of broken fonts (descriptions and BMFont files), each with the
// messages it must give and where; then the program itself: exit statuses, the
// compilers' message style and an overlay picture that marks the faulty rectangle.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/png/png_fixtures.h"
#include "tests/support/test_support.h"
#include "tools/fontlint/lint.h"

namespace gridfont {
namespace {

using lint::Severity;

// The setting-only description of four 8 x 10 characters side by side in pic.png: line n
// is setting n, and character k's x1 stands on line 10 + 4k.
std::string description(const std::string& picture = "pic.png", const std::string& format = "png",
                        const std::string& depth = "32", const std::string& mode = "Alpha",
                        const std::string& count = "4",
                        std::vector<std::string> numbers = {"0", "0", "7", "9", "10", "0", "17", "9", "20", "0",
                                                            "27", "9", "30", "0", "37", "9"}) {
    std::string text = "1\n" + picture + "\n" + format + "\n" + depth + "\n" + mode + "\n0\n" + count + "\n4\n65\n";
    for (const std::string& n : numbers) text += n + "\n";
    return text;
}
std::vector<std::string> rects(std::vector<std::string> numbers, std::size_t at, std::vector<std::string> with) {
    for (std::size_t i = 0; i < with.size(); ++i) numbers[at + i] = with[i];
    return numbers;
}
// An extended block for description()'s four characters A-D; in a version 2 file its
// marker stands on line 26, the code-point count on 29, C's line on 32, the pair on 35.
const std::string kExtended = "extended\n0\n0\n4\nU+41 0 0 8\nU+42 0 0 8\nU+43 0 0 8\nU+44 0 0 8\n1\nU+41 U+42 -1\n";
std::string version2(const std::string& block) { return "2" + description().substr(1) + block; }

// The same values as description()'s default, under a name so that rects() can alter them. Each
// group of four is x1, y1, x2, y2 with both corners included: 0 to 7 is 8 pixels wide and 0 to 9
// is 10 high.
const std::vector<std::string> Four = {"0", "0", "7", "9", "10", "0", "17", "9", "20", "0", "27", "9", "30", "0", "37", "9"};

struct Expected {
    std::int32_t line;
    Severity severity;
    const char* part;
};
// One broken or clean font with its expected messages. The name in what is more than a label: a
// leading "clean" demands that there are no messages, and a leading "PCF" or "PSF" asks for a byte
// offset, so renaming a case can change what is checked.
struct LintCase {
    const char* what;
    std::string file;   // written as font.txt; empty: no file at all; "<empty>": a file of 0 bytes
    std::vector<Expected> expected;
};

// Fixture that creates the pictures the cases refer to and makes its temporary directory the
// working directory, so the fonts can name them by bare file names.
class FontLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::freshTempDirectory("fontlint");
        // Remembered before the change below, or TearDown would return to the temporary directory.
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // pic.png: 40 x 10, four inked cells of 8 x 10 at x = 0, 10, 20, 30, magenta between.
        std::vector<std::uint32_t> pixels(40 * 10, 0xFFFF00FF);
        // Columns 8 and 9 of every ten stay magenta as gaps, and a third of the rest is inked: (0,
        // 0) is black, while (8, 1) stays magenta although 8 + 1 divides by 3. Every cell has some
        // ink, so the mask-colour warning stays away from this picture.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x)
                if (x % 10 < 8 && (x + y) % 3 == 0) pixels[static_cast<std::size_t>(y * 40 + x)] = 0xFF000000;
        ASSERT_TRUE(writePngRgba("pic.png", 40, 10, pixels));
        // The same size as pic.png, so the rectangles still fit and the missing ink is the only
        // thing wrong.
        ASSERT_TRUE(writePngRgba("blank.png", 40, 10, std::vector<std::uint32_t>(400, 0xFFFF00FF)));
        // A file that exists but has no picture signature, which must be reported differently from
        // a missing one.
        std::ofstream("text.png") << "not a picture";
        std::ifstream in("pic.png", std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first half keeps the PNG signature, so the file is recognised as a picture and fails
        // only when it is decoded.
        std::ofstream("cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
        // Only a header: 1792 x 31920 grey, refused from it by the output limit.
        const testing::Bytes tall = testing::pngFile({testing::headerChunk(1792, 31920, 8, 0),
                                                      testing::imageDataChunk(testing::zlibCompress({0})),
                                                      testing::endChunk()});
        std::ofstream("tall.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(tall.data()), static_cast<std::streamsize>(tall.size()));
        testing::BmModel m;
        // The pages of the BMFont model go into the working directory, beside the font.txt that
        // the cases write.
        for (std::int32_t p = 0; p < 2; ++p)
            ASSERT_TRUE(writePngRgba(m.pages[static_cast<std::size_t>(p)], m.scaleW, m.scaleH, testing::bmPagePixels(m, p)));
    }
    void TearDown() override { std::filesystem::current_path(home_); }
    std::filesystem::path dir_, home_;
};

TEST_F(FontLintTest, EveryBrokenFontGivesItsMessagesWithTheirLines) {
    const testing::BmModel bm;
    const std::string bmText = testing::bmText(bm);
    // The temporary directory's own name, for paths such as ../name/pic.png that climb out and
    // come straight back in.
    const std::string folder = dir_.filename().string();
    // The link leads out of the font's folder. Its target is not created here and need not exist:
    // the expected message is about where the link leads.
    std::filesystem::create_symlink(dir_.parent_path() / "gridfont-elsewhere.png", "out.png");
    // Replaces the first occurrence of from. The text must contain it: otherwise find gives npos
    // and replace throws std::out_of_range, so an edit that no longer matches cannot pass
    // unnoticed.
    const auto edit = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const LintCase cases[] = {
        {"clean", description(), {}},
        {"clean BMFont", bmText, {}},
        {"clean: a character of width and height 0 (a space)",
         description("pic.png", "png", "32", "Alpha", "4", rects(Four, 0, {"0", "0", "-1", "-1"})), {}},
        {"missing", "", {{0, Severity::Error, "does not exist"}}},
        {"empty", "<empty>", {{0, Severity::Error, "the file is empty"}}},
        {"only a comment", "# nothing else", {{1, Severity::Error, "ends before its version setting"}}},
        {"header cut short", "1\npic.png\npng\n32\n", {{4, Severity::Error, "ends before its drawing mode"}}},
        {"unknown format word", description("pic.png", "gif"), {{3, Severity::Error, "unknown picture format \"gif\""}}},
        {"unknown mode word", description("pic.png", "png", "32", "solid"), {{5, Severity::Warning, "\"solid\""}}},
        {"mode that draws nothing", description("pic.png", "png", "32", "7"), {{5, Severity::Error, "draws nothing"}}},
        {"depth no screen has", description("pic.png", "png", "12"), {{4, Severity::Error, "12 is one no screen has"}}},
        {"PNG on a 16-bit font", description("pic.png", "png", "16"), {{4, Severity::Error, "PNG (32-bit pixels)"}}},
        {"picture missing", description("gone.png"), {{2, Severity::Error, "\"gone.png\" does not exist"}}},
        {"picture not a picture", description("text.png"), {{2, Severity::Error, "neither a BMP nor a PNG"}}},
        {"picture cut short", description("cut.png"), {{2, Severity::Error, "cannot be decoded"}}},
        // 32 + 7168 x 31920 bytes: the limit, its value and the size are named.
        {"picture past a limit", description("tall.png"),
         {{2, Severity::Error,
           "the picture \"tall.png\" is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes limit"}}},
        {"fewer rectangles than the count", description("pic.png", "png", "32", "Alpha", "6"),
         {{7, Severity::Error, "the count says 6 characters, but the file holds 4"}}},
        {"count 0", description("pic.png", "png", "32", "Alpha", "0", {""}), {{7, Severity::Error, "is 0"}}},
        {"outside the picture", description("pic.png", "png", "32", "Alpha", "4", rects(Four, 12, {"35", "0", "44", "9"})),
         {{22, Severity::Error, "character 3 (code 68 'D') at (35, 0)-(44, 9) lies outside the picture (40 x 10)"}}},
        {"reversed", description("pic.png", "png", "32", "Alpha", "4", rects(Four, 4, {"17", "0", "10", "9"})),
         {{14, Severity::Error, "character 1 (code 66 'B') at (17, 0)-(10, 9) is reversed"}}},
        {"overlapping", description("pic.png", "png", "32", "Alpha", "4", rects(Four, 8, {"15", "0", "22", "9"})),
         {{18, Severity::Warning, "character 2 (code 67 'C') overlaps character 1 (code 66 'B') (line 14)"}}},
        {"only the mask colour", description("blank.png"),
         {{10, Severity::Warning, "character 0 (code 65 'A') holds only the mask colour"}}},
        {"clean extended description", version2(kExtended), {}},
        {"extended: a count that is not the characters'", version2(edit(kExtended, "0\n0\n4\n", "0\n0\n3\n")),
         {{29, Severity::Error, "lists 3 code points for 4 characters; the loader ignores the whole extended block"}}},
        {"extended: a code point twice", version2(edit(kExtended, "U+43 0 0 8", "U+42 0 0 8")),
         {{32, Severity::Error, "code point 66 is given twice"}}},
        {"extended: a line that does not read", version2(edit(kExtended, "U+43 0 0 8", "U+43 0 0")),
         {{32, Severity::Error, "is not \"U+XXXX offsetX offsetY advance\""}}},
        {"extended: kerning for an absent character", version2(edit(kExtended, "U+41 U+42 -1", "U+41 U+5A -1")),
         {{35, Severity::Warning, "names a character the font does not have"}}},
        {"extended block in a version 1 file", description() + kExtended,
         {{26, Severity::Warning, "the loader reads it only from version 2 on"}}},
        {"BMFont: code twice", edit(bmText, "char id=66", "char id=65"),
         {{8, Severity::Error, "code 65 is listed more than once"}}},
        {"BMFont: kerning for an absent character", edit(bmText, "second=86 amount=-2", "second=87 amount=-2"),
         {{11, Severity::Warning, "kerning pair 65, 87 names a character the font does not have"}}},
        {"BMFont: outside its page", edit(bmText, "x=10 y=4 width=6", "x=30 y=4 width=6"),
         {{9, Severity::Error, "lies outside page 1 (32 x 16)"}}},
        {"BMFont: page missing", edit(bmText, "sheet_1.png", "gone.png"),
         {{4, Severity::Error, "page \"gone.png\" does not exist"}}},
        // Pages are held to the font's folder as the loader holds them: an error each, and
        // the page is not read.
        {"BMFont: a page that climbs out", edit(bmText, "sheet_1.png", "../elsewhere/sheet_1.png"),
         {{4, Severity::Error, "page \"../elsewhere/sheet_1.png\" climbs with \"..\" out of the font's folder"}}},
        {"BMFont: a page by an absolute path", edit(bmText, "sheet_1.png", "/gridfont-nowhere/sheet_1.png"),
         {{4, Severity::Error, "is an absolute path outside the font's folder, and the loader refuses such a page"}}},
        {"BMFont: a page linked out", edit(bmText, "sheet_1.png", "out.png"),
         {{4, Severity::Error, "leads through a symbolic link out of the font's folder"}}},
        {"clean BMFont: a page that climbs back in", edit(bmText, "sheet_1.png", "../" + folder + "/sheet_1.png"), {}},
        // A description's picture is opened wherever its name leads (from the working
        // directory): only a warning, and the picture is still checked.
        {"description: a picture that climbs out", description("../" + folder + "/pic.png"),
         {{2, Severity::Warning, "climbs out of its folder with \"..\""}}},
        {"description: a picture by an absolute path", description((dir_ / "pic.png").string()),
         {{2, Severity::Warning, "is an absolute path"}}},
        {"BMFont: a page past a limit", edit(bmText, "sheet_1.png", "tall.png"),
         {{4, Severity::Error, "page \"tall.png\" is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes limit"}}},
        {"BMFont: binary cut short", testing::bmBinary(bm).substr(0, 30), {{0, Severity::Error, "claims"}}},
    };
    for (const LintCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, because the "missing" case writes nothing and would otherwise lint the
        // font of the case before it.
        std::filesystem::remove("font.txt");
        // An empty string means no file, so a file of 0 bytes needs its own marker; opening the
        // stream creates the file even though nothing is written to it.
        if (!c.file.empty()) std::ofstream("font.txt", std::ios::binary) << (c.file == "<empty>" ? "" : c.file);
        const lint::LintResult result = lint::lintFont("font.txt");
        std::string all;
        for (const std::string& l : result.lines()) all += l + "\n";
        // A clean case may give no message at all, not even a warning.
        if (c.expected.empty() && std::string(c.what).rfind("clean", 0) == 0) {
            EXPECT_TRUE(result.messages.empty()) << all;
        }
        bool errors = false;
        for (const Expected& e : c.expected) {
            // Collects whether an error is expected at all, for the comparison after the loop.
            errors = errors || e.severity == Severity::Error;
            // Line, severity and text must match in the same message; a match spread over two
            // messages does not count.
            const bool found = std::any_of(result.messages.begin(), result.messages.end(), [&](const auto& m) {
                return m.line == e.line && m.severity == e.severity && m.text.find(e.part) != std::string::npos;
            });
            EXPECT_TRUE(found) << "expected at line " << e.line << ": " << e.part << "\ngot:\n" << all;
        }
        if (!c.expected.empty()) {
            // Works in both directions: a case that expects only warnings, such as the overlapping
            // one, fails if the linter also reports an error.
            EXPECT_EQ(result.hasErrors(), errors) << all;
        }
    }
}

// The one-bit formats: the reader's first fault with its BDF line or its byte offset, then
// what the loader would leave out.
TEST_F(FontLintTest, OneBitFontsGiveTheirLineOrTheirByte) {
    const std::string bdf =
        "STARTFONT 2.1\nFONT -test-lint-medium-r-normal--8-80-75-75-c-40-iso10646-1\nSIZE 8 75 75\n"
        "FONTBOUNDINGBOX 4 4 0 0\nSTARTPROPERTIES 3\nFONT_ASCENT 4\nFONT_DESCENT 0\nDEFAULT_CHAR 66\nENDPROPERTIES\n"
        "CHARS 2\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 4 0 0\nBITMAP\nF0\n90\n90\nF0\nENDCHAR\n"
        "STARTCHAR unencoded\nENCODING -1\nDWIDTH 5 0\nBBX 4 4 0 0\nBITMAP\nF0\n90\n90\nF0\nENDCHAR\nENDFONT\n";
    const auto edit = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // A PSF 2 header whose glyph count does not fit the file.
    std::string psf("\x72\xB5\x4A\x86\0\0\0\0\x20\0\0\0\0\0\0\0\x10\0\0\0\x08\0\0\0\x08\0\0\0\x08\0\0\0", 32);
    // The header announces 16 glyphs of 8 bytes, 128 bytes in all, but only 3 glyphs or 24 bytes
    // follow it. The file is thus 56 bytes long where 160 would be needed.
    psf += std::string(8 * 3, '\x18');
    const LintCase cases[] = {
        {"BDF: an unencoded glyph", bdf, {{0, Severity::Warning, "1 glyphs have no code point"}}},
        {"BDF: a row short", edit(bdf, "90\n90\nF0\nENDCHAR\nSTARTCHAR unencoded", "90\nF0\nENDCHAR\nSTARTCHAR unencoded"),
         {{19, Severity::Error, "BITMAP"}}},
        {"BDF: a negative width", edit(bdf, "BBX 4 4 0 0\nBITMAP\nF0", "BBX -4 4 0 0\nBITMAP\nF0"),
         {{14, Severity::Error, "negative"}}},
        {"PCF: a table of contents past the end", std::string("\x01" "fcp\x05\0\0\0", 8), {{0, Severity::Error, "byte"}}},
        {"PSF 2: more glyphs than the file holds", psf, {{0, Severity::Error, "byte"}}},
    };
    for (const LintCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the stream for writing truncates the file, so nothing of the previous case
        // remains. No case here needs the file to be absent, so it is not removed first.
        std::ofstream("font.txt", std::ios::binary) << c.file;
        const lint::LintResult result = lint::lintFont("font.txt");
        std::string all;
        for (const std::string& l : result.lines()) all += l + "\n";
        for (const Expected& e : c.expected) {
            const bool found = std::any_of(result.messages.begin(), result.messages.end(), [&](const auto& m) {
                return m.line == e.line && m.severity == e.severity && m.text.find(e.part) != std::string::npos;
            });
            EXPECT_TRUE(found) << "expected at line " << e.line << ": " << e.part << "\ngot:\n" << all;
        }
        // The binary formats have no lines to point at, so their cases are picked by name for the
        // offset checks below.
        const bool binary = std::string(c.what).rfind("PCF", 0) == 0 || std::string(c.what).rfind("PSF", 0) == 0;
        if (binary) {
            // Fatal, because front() on an empty list is undefined.
            ASSERT_FALSE(result.messages.empty());
            EXPECT_TRUE(result.messages.front().offset.has_value()) << all;
            // In the printed form the byte offset follows the severity, and no line number stands
            // after the file name.
            EXPECT_NE(all.find("font.txt: error: byte "), std::string::npos) << all;
        }
    }
}

TEST_F(FontLintTest, AGlyphFarWiderThanTheRestIsNamed) {
    // Five narrow characters and one of 30 pixels.
    std::vector<std::string> numbers;
    // Character k covers x from 4k to 4k + 2, both included, so each is 3 pixels wide; the last, k
    // = 4, covers 16 to 18.
    for (int k = 0; k < 5; ++k)
        for (int v : {k * 4, 0, k * 4 + 2, 9}) numbers.push_back(std::to_string(v));
    // The sixth character runs from 0 to 29 and is 30 pixels wide. It still fits the picture but
    // lies over the other five, so further messages are possible and the test looks only for the
    // one about width.
    for (const char* v : {"0", "0", "29", "9"}) numbers.push_back(v);
    std::ofstream("font.txt", std::ios::binary) << description("pic.png", "png", "32", "Alpha", "6", numbers);
    const lint::LintResult result = lint::lintFont("font.txt");
    const bool found = std::any_of(result.messages.begin(), result.messages.end(), [](const auto& m) {
        return m.line == 30 && m.text.find("30 pixels wide, far wider than the rest (3)") != std::string::npos;
    });
    EXPECT_TRUE(found);
}

// Runs a shell command and returns what it printed to standard output, with its exit code in
// status. Error output is captured only if the command itself redirects it. The pipe is read to
// its end before pclose, which waits for the command and supplies the status.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, got);
    status = WEXITSTATUS(pclose(p));
    return out;
}

TEST_F(FontLintTest, TheProgramPrintsCompilerStyleMessagesAndAnOverlay) {
    const std::string lintPath = FONTLINT_PATH;
    // Character 3 is moved to x 35 to 44 while the picture ends at 39, the same fault as in the
    // table above. The programs run below inherit this working directory and find the files by
    // bare name.
    std::ofstream("bad.ini", std::ios::binary)
        << description("pic.png", "png", "32", "Alpha", "4", rects(Four, 12, {"35", "0", "44", "9"}));
    std::ofstream("good.ini", std::ios::binary) << description();
    int status = 0;
    // Messages and normal output are joined here so that the text can be checked whichever stream
    // it came from.
    const std::string out = run(lintPath + " bad.ini --overlay over.png 2>&1", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("bad.ini:22: error: character 3 (code 68 'D')"), std::string::npos) << out;
    const auto picture = testing::readPngWithLibpng(dir_ / "over.png");
    // Fatal, because the counts below read the decoded picture.
    ASSERT_TRUE(picture.has_value());
    // 40 x 10 scaled by 3 (cells of 10 rows) with a margin: both outline colours appear.
    const auto count = [&](std::uint32_t rgb) { return std::count(picture->rgb.begin(), picture->rgb.end(), rgb); };
    EXPECT_GT(count(0xFF2020), 0) << "the faulty rectangle is red";
    EXPECT_GT(count(0x00E000), 0) << "the others green";
    // The 40 columns scaled by 3 take 120 pixels, and the margin may only add to that.
    EXPECT_GE(picture->width, 40 * 3);

    // A clean font prints nothing to standard output and exits with 0, so the program can be used
    // quietly in scripts.
    EXPECT_EQ(run(lintPath + " good.ini", status), "");
    EXPECT_EQ(status, 0);
    // Called for its status alone: having no font to check is a wrong command line and gives 2,
    // apart from the 1 for a font with errors.
    run(lintPath + " 2>/dev/null", status);
    EXPECT_EQ(status, 2);
    // An unknown option gives 2 even though the font beside it is clean.
    run(lintPath + " good.ini --bogus 2>/dev/null", status);
    EXPECT_EQ(status, 2);
    // The help is looked for on standard output, since nothing is redirected here, and asking for
    // it counts as success.
    EXPECT_NE(run(lintPath + " --help", status).find("Usage: fontlint"), std::string::npos);
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace gridfont
