// fontwiz --detect through a pipe: the lines that say what was found, then the wizard's
// own questions, each ending with the value Enter takes in brackets, held line for line to
// the same answers' dialogue without --detect (whose transcript dialogue_test.cpp holds to
// the bytes as written); and the file that the answers write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/wizard/run_wizard.h"
#include "tests/wizard/sheet_maker.h"

namespace gridfont::wizard {
namespace {

using testing::runWizard;
using testing::StdinFrom;

std::string readFile(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The plain dialogue's lines at which the wizard waits for an answer; the others (the
// count of characters, the remarks about gaps and the origin) are only said.
constexpr std::size_t QuestionLines[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 12, 13, 15, 16};

// The plain transcript with " [v]" after the n-th question for the n-th accepted value
// (nothing where it is empty).
std::string withBrackets(const std::string& plain, const std::vector<std::string>& accepted) {
    std::vector<std::string> lines;
    std::istringstream in(plain);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), 17u) << plain;
    EXPECT_EQ(accepted.size(), std::size(QuestionLines));
    for (std::size_t q = 0; q < std::size(QuestionLines) && q < accepted.size(); ++q)
        if (QuestionLines[q] < lines.size() && !accepted[q].empty())
            lines[QuestionLines[q]] += " [" + accepted[q] + "]";
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// The answers as the dialogue took them: an empty one is the value Enter takes.
std::string resolved(const std::string& input, const std::vector<std::string>& accepted) {
    std::istringstream in(input);
    std::string answers;
    std::size_t q = 0;
    for (std::string line; std::getline(in, line); ++q)
        answers += (line.empty() && q < accepted.size() ? accepted[q] : line) + '\n';
    return answers;
}

// A picture with no ink at all: a 24-bit BMP of one colour.
std::string blankBmp() {
    SheetPicture blank;
    blank.width = 40, blank.height = 20;
    blank.argb.assign(800, 0xFF204060);
    const auto file = std::filesystem::temp_directory_path() / ("gridfont_blank_" + std::to_string(getpid()) + ".bmp");
    EXPECT_TRUE(testing::writeSheet(blank, testing::SheetFile::Bmp24, file));
    const std::string bytes = readFile(file);
    std::filesystem::remove(file);
    return bytes;
}

TEST(DetectDialogue, EachQuestionShowsTheValueEnterTakes) {
    const std::string sheet = readFile("data/fonttest/testfont.bmp");
    const std::string description = readFile("data/fonttest/testfont.ini");
    ASSERT_FALSE(sheet.empty());
    ASSERT_FALSE(description.empty());
    const struct {
        const char* what;
        std::string picture, input;
        std::map<std::string, std::string> files;
        std::vector<std::string> accepted;  // per question, what Enter takes
        const char* says;                   // a line of what comes before the questions
        const char* fontFile;               // the file the answers write...
        std::string fileHolds;              // ...and what it holds (all of it, or a part)
        bool whole;
    } cases[] = {
        {"Enter at every question",
         "testfont.bmp",
         std::string(13, '\n'),
         {{"testfont.bmp", sheet}},
         {"testfont.ini", "testfont.bmp", "16", "6", "8", "Trans", "32", "10", "18", "0", "0", "0", "0"},
         "Press Enter at a question to accept the value in brackets.\n",
         "testfont.ini",
         description,
         true},
        // The mode's value follows the picture typed before it; typed answers count as
        // typed, 0 included, and the brackets still show what Enter would have taken.
        {"typed answers",
         "testfont.bmp",
         "mine.ini\nother.png\n4\n\n\n\n65\n\n\n\n\n0\n0\n",
         {{"testfont.bmp", sheet}},
         {"testfont.ini", "testfont.bmp", "16", "6", "8", "Alpha", "32", "10", "18", "0", "0", "0", "0"},
         "Found in testfont.bmp: 16 columns and 6 rows of 10 x 18 pixel cells",
         "mine.ini",
         "# Font Image:\r\nother.png\r\n\r\n# Format:\r\npng\r\n\r\n# Font colour depth:\r\n 8\r\n\r\n"
         "#Default drawing mode:\r\nAlpha\r\n\r\n#Default spacing:\r\n0\r\n\r\n"
         "# Number of characters in the font:\r\n24\r\n",
         false},
        // A file of the offered name is never offered: Enter would write no file.
        {"the font name's file is already here",
         "testfont.bmp",
         "new.ini\n" + std::string(12, '\n'),
         {{"testfont.bmp", sheet}, {"testfont.ini", "an older file"}},
         {"", "testfont.bmp", "16", "6", "8", "Trans", "32", "10", "18", "0", "0", "0", "0"},
         "testfont.ini is already here, so type the new font's name.\n",
         "new.ini",
         description,
         true},
        // Nothing found: Enter takes what it takes without --detect (0, and 32 bits).
        {"no grid in the picture",
         "blank.bmp",
         std::string(13, '\n'),
         {{"blank.bmp", blankBmp()}},
         {"blank.ini", "blank.bmp", "0", "0", "32", "Trans", "32", "0", "0", "0", "0", "0", "0"},
         "No regular grid of characters was found in blank.bmp.\n",
         "blank.ini",
         "# Font Image:\r\nblank.bmp\r\n\r\n# Format:\r\nbmp\r\n\r\n# Font colour depth:\r\n 32\r\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = runWizard({c.input, StdinFrom::Pipe, {"--detect", c.picture}, c.files});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::size_t questions = run.out.find("Please enter the name of the font");
        ASSERT_NE(questions, std::string::npos) << run.out;
        const std::string preface = run.out.substr(0, questions);
        EXPECT_NE(preface.find(c.says), std::string::npos) << preface;
        // The same answers typed out without --detect give the plain questions, byte for
        // byte as written; with it, each one ends with its bracket and nothing else changes.
        const auto plain = runWizard({resolved(c.input, c.accepted), StdinFrom::Pipe, {}, {}});
        EXPECT_EQ(run.out.substr(questions), withBrackets(plain.out, c.accepted));
        ASSERT_EQ(run.files.count(c.fontFile), 1u);
        const std::string& written = run.files.at(c.fontFile);
        if (c.whole) EXPECT_EQ(written, c.fileHolds);
        else EXPECT_NE(written.find(c.fileHolds), std::string::npos) << written;
    }
}

}  // namespace
}  // namespace gridfont::wizard
