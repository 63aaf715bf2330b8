// fontwiz end to end: the built program in a fresh directory with its answers piped in.
// Its standard output must be the dialogue and nothing else, byte for byte; the file it
// leaves must be the description the answers describe; it always ends with exit code 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fontlib/detail/description_format.h"
#include "run_wizard.h"

namespace gridfont::wizard {
namespace {

using testing::runWizard;
using testing::StdinFrom;
using testing::WizardLaunch;

// What a user sees when the answers do not echo: the questions and remarks in order.
std::string transcript(std::int32_t stated) {
    // Thirteen of these lines are questions that take an answer and four are remarks. Only the
    // count varies, and it is told right after the rows question, before the later answers are
    // read. The list does not depend on how much input there was: runs whose input ends early or
    // is empty are held to the same lines.
    const std::vector<std::string> lines = {
        "Please enter the name of the font you wish to create.",
        "Please enter the name of the image you wish to use as a font.",
        "Please enter the number of columns of characters in the image.",
        "Please enter the number of rows of characters in the image.",
        "There are " + std::to_string(stated) + " characters in total in your font.",
        "Please enter a colour depth (default 32 bits)",
        "Please enter the default drawing mode (pset, alpha, or trans):",
        "What is the ASCII value of the FIRST character (recommend 32 = space)?",
        "Please enter the width (in pixels) of each character.",
        "Please enter the height (in pixels) of each character.",
        "Some fonts may have a grid you don't want included.",
        "If not, enter 0 for the following two values.",
        "How many pixels buffer between each character horizontally?",
        "How many pixels buffer between each character vertically?",
        "Perhaps the first character in your font does not start at (0,0).",
        "What is the x of the leftmost edge of the grid? (0 is default)",
        "What is the y of the topmost edge of the grid? (0 is default)",
    };
    std::string text;
    // The dialogue ends its lines with a bare LF, unlike the description file, whose lines end
    // with CR LF.
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// The last answer gets a line end too, and an empty answer becomes a blank line, the same as
// pressing Enter. Answers go in verbatim, so a comma or quote inside one reaches the wizard's own
// parser. Input whose last answer must stay unterminated is written as a plain string instead.
std::string answerLines(const std::vector<std::string>& answers, const std::string& lineEnd = "\n") {
    std::string input;
    for (const std::string& answer : answers) input += answer + lineEnd;
    return input;
}

// Counts CR LF pairs, so a line that ends in a bare LF, or a last line with no end, is not counted
// and shows up as a wrong total.
std::size_t lineCount(const std::string& text) {
    std::size_t count = 0;
    // The search resumes two characters on, past the pair just counted; resuming at the same place
    // would find it again forever.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
    return count;
}

// In order: font name, picture, 2 columns, 1 row, depth 32, an empty drawing mode, first code 65,
// cells of 8 x 10, gaps of 1 and 2, origin (0, 0). The empty mode becomes Alpha because the
// picture is not a BMP.
const std::string workedExampleInput =
    answerLines({"example.ini", "font.png", "2", "1", "32", "", "65", "8", "10", "1", "2", "0", "0"});

// Written out by hand so that it does not lean on describeGrid. Corners are inclusive: character 1
// starts at x = 0 + 1 * (8 + 1) = 9 and ends at 9 + 8 - 1 = 16, while y runs from 0 to 9. The
// vertical gap of 2 leaves no trace, as there is only one row.
const std::string workedExampleFile =
    "# Version:\r\n1\r\n\r\n# Font Image:\r\nfont.png\r\n\r\n# Format:\r\npng\r\n\r\n"
    "# Font colour depth:\r\n 32\r\n\r\n#Default drawing mode:\r\nAlpha\r\n\r\n"
    "#Default spacing:\r\n0\r\n\r\n# Number of characters in the font:\r\n2\r\n\r\n"
    "# Number of lines per character (always 4 when version is 0):\r\n4\r\n\r\n"
    "# The first character in the set (ASCII number - normally 32)\r\n65\r\n\r\n\r\n"
    "# Character #0 (= 'A'):  (x1, y1)-(x2, y2)=\r\n0\r\n0\r\n7\r\n9\r\n\r\n"
    "# Character #1 (= 'B'):  (x1, y1)-(x2, y2)=\r\n9\r\n0\r\n16\r\n9\r\n\r\n";

// The same answers must give the same dialogue and bytes whether standard input is a file or a
// pipe, and whether or not the target already exists.
TEST(WizardDialogue, WorkedExampleWritesTheExactFile) {
    const struct {
        const char* name;
        StdinFrom stdinFrom;
        // File names and contents that are in the directory before the run. The old file here is
        // twice as long as the new one, so a write that did not truncate would leave a tail and
        // fail the comparison.
        std::map<std::string, std::string> existing;
    } runs[] = {
        {"answers from a file", StdinFrom::File, {}},
        {"answers through a pipe", StdinFrom::Pipe, {}},
        {"an older, longer file is replaced", StdinFrom::Pipe,
         {{"example.ini", workedExampleFile + workedExampleFile}}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        const auto run = runWizard({workedExampleInput, r.stdinFrom, {}, r.existing});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, transcript(2));
        EXPECT_EQ(run.err, "");
        // The whole map is compared, so a stray extra file fails the test as well as wrong
        // contents.
        const std::map<std::string, std::string> expected{{"example.ini", workedExampleFile}};
        EXPECT_EQ(run.files, expected);
    }
}

// Each row pairs raw input with the grid it should be understood as. The file is compared with
// describeGrid for that grid, which checks the parsing; the literal excerpt and the line count
// check the text without relying on that function alone.
TEST(WizardDialogue, AnswersBecomeTheDescription) {
    const struct {
        const char* name;
        // Number parsing is pinned by the row "integers as typed": 2.5 gives 2 but 3.5 gives 4
        // (halves go to the even number), &h41 gives 65, "12 pixels" gives 12, "abc" gives 0, and
        // 1e3 gives 1 because reading stops at the letter. A comma outside quotes ends an answer,
        // so "my font, bold" supplies both the font name and the picture.
        std::string input;
        // This is the product of columns and rows as a 32-bit value, with no check on sign: -2 and
        // -3 give 6.
        std::int32_t stated;  // the count the wizard tells
        const char* file;     // what it writes, or nullptr for no file at all
        // The values after defaults are applied: a name ending in .bmp in either case gives format
        // bmp and an empty mode gives Trans; other names, .gif included, give png and Alpha. An
        // empty or zero depth becomes 32, while a negative one is kept. Fields a row leaves out
        // keep the struct's own defaults.
        GridDescription grid;
        // How many rectangles the file holds, which can differ from the stated count: with -2
        // columns and -3 rows the file says 6 but lists none.
        std::int32_t characters;
        // In "gaps and origin", character 4 of a 3-column grid is in column 1, row 1: x = 5 + (10
        // + 2) = 17 to 26, y = 7 + (12 + 3) = 22 to 33. Rows that expect no file leave this empty,
        // as it is not looked at.
        const char* mustContain;
    } cases[] = {
        {"bmp picture, empty mode",
         answerLines({"bmp.ini", "FONT.BMP", "2", "1", "", "", "65", "8", "10", "0", "0", "0", "0"}), 2,
         "bmp.ini",
         {.pictureName = "FONT.BMP", .format = "bmp", .depth = 32, .modeWord = "Trans", .columns = 2,
          .rows = 1, .firstCode = 65, .width = 8, .height = 10},
         2, "# Format:\r\nbmp\r\n\r\n# Font colour depth:\r\n 32\r\n\r\n#Default drawing mode:\r\nTrans\r\n"},
        {"gif picture, depth 0",
         answerLines({"gif.ini", "font.gif", "1", "1", "0", "", "32", "8", "8", "0", "0", "0", "0"}), 1,
         "gif.ini",
         {.pictureName = "font.gif", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 1,
          .rows = 1, .firstCode = 32, .width = 8, .height = 8},
         1, "# Format:\r\npng\r\n\r\n# Font colour depth:\r\n 32\r\n\r\n#Default drawing mode:\r\nAlpha\r\n"},
        {"mode as typed, depth 8",
         answerLines({"pset.ini", "font.png", "1", "1", "8", "pset", "32", "8", "8", "0", "0", "0", "0"}), 1,
         "pset.ini",
         {.pictureName = "font.png", .format = "png", .depth = 8, .modeWord = "pset", .columns = 1,
          .rows = 1, .firstCode = 32, .width = 8, .height = 8},
         1, "depth:\r\n 8\r\n\r\n#Default drawing mode:\r\npset\r\n"},
        {"negative depth",
         answerLines({"neg.ini", "font.bmp", "1", "1", "-8", "Trans", "32", "8", "8", "0", "0", "0", "0"}), 1,
         "neg.ini",
         {.pictureName = "font.bmp", .format = "bmp", .depth = -8, .modeWord = "Trans", .columns = 1,
          .rows = 1, .firstCode = 32, .width = 8, .height = 8},
         1, "depth:\r\n-8\r\n"},
        {"16 by 6",
         answerLines({"big.ini", "font.png", "16", "6", "32", "", "32", "8", "16", "0", "0", "0", "0"}), 96,
         "big.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 16,
          .rows = 6, .firstCode = 32, .width = 8, .height = 16},
         96, "font:\r\n96\r\n"},
        {"no columns",
         answerLines({"zero.ini", "font.png", "0", "6", "32", "", "32", "8", "16", "0", "0", "0", "0"}), 0,
         "zero.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 0,
          .rows = 6, .firstCode = 32, .width = 8, .height = 16},
         0, "font:\r\n0\r\n"},
        {"no rows",
         answerLines({"zero.ini", "font.png", "16", "0", "32", "", "32", "8", "16", "0", "0", "0", "0"}), 0,
         "zero.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 16,
          .rows = 0, .firstCode = 32, .width = 8, .height = 16},
         0, "font:\r\n0\r\n"},
        {"negative columns and rows",
         answerLines({"neg.ini", "font.png", "-2", "-3", "32", "", "32", "8", "16", "0", "0", "0", "0"}), 6,
         "neg.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = -2,
          .rows = -3, .firstCode = 32, .width = 8, .height = 16},
         0, "font:\r\n6\r\n"},
        {"count wraps to 32 bits",  // -65537 * 65537 = -(2^32 + 131073)
         answerLines({"wrap.ini", "font.png", "-65537", "65537", "32", "", "32", "8", "16", "0", "0", "0", "0"}),
         -131073, "wrap.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = -65537,
          .rows = 65537, .firstCode = 32, .width = 8, .height = 16},
         0, "font:\r\n-131073\r\n"},
        {"gaps and origin",
         answerLines({"grid.ini", "font.png", "3", "2", "32", "", "65", "10", "12", "2", "3", "5", "7"}), 6,
         "grid.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 3,
          .rows = 2, .firstCode = 65, .width = 10, .height = 12, .gapX = 2, .gapY = 3, .left = 5, .top = 7},
         6, "# Character #4 (= 'E'):  (x1, y1)-(x2, y2)=\r\n17\r\n22\r\n26\r\n33\r\n"},
        {"a comma ends a piped answer",
         answerLines({"my font, bold", "1", "1", "32", "", "32", "8", "8", "0", "0", "0", "0"}), 1,
         "my font",
         {.pictureName = "bold", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 1, .rows = 1,
          .firstCode = 32, .width = 8, .height = 8},
         1, "# Font Image:\r\nbold\r\n"},
        {"quotes keep commas",
         answerLines({"\"a, b.ini\" dropped", "  \"pic, one.BMP\"", "1", "1", "32", "\" p, set \"", "32", "8",
                      "8", "0", "0", "0", "0"}),
         1, "a, b.ini",
         {.pictureName = "pic, one.BMP", .format = "bmp", .depth = 32, .modeWord = " p, set ", .columns = 1,
          .rows = 1, .firstCode = 32, .width = 8, .height = 8},
         1, "# Font Image:\r\npic, one.BMP\r\n"},
        {"integers as typed",
         answerLines({"int.ini", "font.png", "2.5", "1 row", "&H20", "", "&h41", "12 pixels", "3.5", "abc",
                      "1e3", "+5", "-0.4"}),
         2, "int.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 2,
          .rows = 1, .firstCode = 65, .width = 12, .height = 4, .gapX = 0, .gapY = 1, .left = 5, .top = 0},
         2, "# Character #1 (= 'B'):  (x1, y1)-(x2, y2)=\r\n17\r\n0\r\n28\r\n3\r\n"},
        {"every answer on one line", "one.ini,font.png,2,1,32,,65,8,10,1,2,0,0", 2, "one.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 2,
          .rows = 1, .firstCode = 65, .width = 8, .height = 10, .gapX = 1, .gapY = 2},
         2, "# Character #1 (= 'B'):  (x1, y1)-(x2, y2)=\r\n9\r\n0\r\n16\r\n9\r\n"},
        {"CR LF and CR line ends",
         answerLines({"crlf.ini", "font.png", "2", "1", "32", "", "65", "8", "10", "1", "2", "0", "0"}, "\r\n") +
             "\r",
         2, "crlf.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 2,
          .rows = 1, .firstCode = 65, .width = 8, .height = 10, .gapX = 1, .gapY = 2},
         2, "# Font Image:\r\nfont.png\r\n"},
        {"lone CR line ends",
         answerLines({"cr.ini", "font.png", "2", "1", "32", "", "65", "8", "10", "1", "2", "0", "0"}, "\r"), 2,
         "cr.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 2,
          .rows = 1, .firstCode = 65, .width = 8, .height = 10, .gapX = 1, .gapY = 2},
         2, "# Font Image:\r\nfont.png\r\n"},
        {"input ends early", "short.ini\nfont.png\n3", 0, "short.ini",
         {.pictureName = "font.png", .format = "png", .depth = 32, .modeWord = "Alpha", .columns = 3,
          .rows = 0, .firstCode = 0},
         0, "normally 32)\r\n0\r\n\r\n\r\n"},
        {"no input at all", "", 0, nullptr, {}, 0, ""},
        {"empty font name", answerLines({"", "font.png", "1", "1"}), 1, nullptr, {}, 0, ""},
        {"missing folder", answerLines({"/nonexistent/dir/x.ini", "font.png", "2", "1"}), 2, nullptr, {}, 0, ""},
        {"missing subfolder", answerLines({"sub/x.ini", "font.png", "2", "1"}), 2, nullptr, {}, 0, ""},
        {"name of a folder", answerLines({".", "font.png", "2", "1"}), 2, nullptr, {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runWizard({.input = c.input});
        // These three checks come before the split on the file because they hold for failed writes
        // too: a missing folder still gets the full dialogue, silence on standard error and exit
        // code 0.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, transcript(c.stated));
        EXPECT_EQ(run.err, "");
        if (c.file == nullptr) {
            // The message reads the first map entry, which is fine because it is evaluated only on
            // failure, when the map has one.
            EXPECT_TRUE(run.files.empty()) << "wrote " << run.files.begin()->first;
            continue;
        }
        // This must be an ASSERT: the lines below dereference begin(), which an empty map does not
        // allow. A failure here also ends the test before the remaining rows run.
        ASSERT_EQ(run.files.size(), 1u);
        EXPECT_EQ(run.files.begin()->first, c.file);
        const std::string& text = run.files.begin()->second;
        EXPECT_EQ(text, describeGrid(c.grid));
        // The fixed part takes 28 lines and a character 6: its heading, four coordinates and a
        // blank line. Two characters make 28 + 12 = 40 lines.
        EXPECT_EQ(lineCount(text), 28u + 6u * static_cast<std::size_t>(c.characters));
        EXPECT_NE(text.find(c.mustContain), std::string::npos) << c.mustContain;
    }
}

// The description is written as it is worked out: a 4000 x 4000 grid (16 million cells, a
// file of about 1 GB, here sent to /dev/null) costs the process no more memory than a 2 x 2
// one. The peak is the child's largest resident set; the sanitizers' own overhead is the
// same in both runs.
TEST(WizardDialogue, MemoryDoesNotGrowWithTheGrid) {
    // The lambda returns a value, so it has to use EXPECT; a fatal ASSERT needs a function that
    // returns void.
    const auto peakFor = [](int side) {
        const std::string n = std::to_string(side);
        // The two blank lines after the rows accept the default depth and mode. The remaining
        // answers are code 32, cells of 8 x 8, and no gaps or offset.
        const auto run = runWizard({"/dev/null\npic.png\n" + n + "\n" + n +
                                    "\n\n\n32\n8\n8\n0\n0\n0\n0\n"});
        EXPECT_EQ(run.exitCode, 0) << side;
        return run.peakKilobytes;
    };
    const long small = peakFor(2);
    const long huge = peakFor(4000);
    // With a reading of zero for both runs the comparison below would pass without having measured
    // anything.
    ASSERT_GT(small, 0);
    // The allowance is 16 MiB for 16 million cells, about one byte a cell, so keeping even one
    // 32-bit number per cell (some 64 MB) would exceed it.
    EXPECT_LT(huge, small + 16 * 1024) << "peak kB: 2 x 2 " << small << ", 4000 x 4000 " << huge;
}

TEST(WizardDialogue, HelpPrintsUsageAndAsksNothing) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        // The input is a complete set of good answers, so a dialogue that ran despite the flag
        // would leave example.ini behind and fail the check for no files.
        const auto run = runWizard({workedExampleInput, StdinFrom::File, {flag}, {}});
        EXPECT_EQ(run.exitCode, 0);
        // Only the start of the usage line is looked for, so the rest of the help text can change
        // freely.
        EXPECT_NE(run.out.find("Usage: fontwiz"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Please enter"), std::string::npos);
        EXPECT_TRUE(run.files.empty());
    }
    // Any other argument is ignored: the dialogue runs as usual, with one notice on stderr.
    const auto run = runWizard({workedExampleInput, StdinFrom::File, {"--other"}, {}});
    EXPECT_EQ(run.out, transcript(2));
    EXPECT_EQ(run.files.count("example.ini"), 1u);
    // The notice is matched in full, with its list of options, so adding or renaming an option
    // there means updating this line.
    EXPECT_EQ(run.err, "fontwiz: ignoring '--other' (fontwiz takes --detect PICTURE, --trim, --warnings; fontwiz --help says more)\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace gridfont::wizard
