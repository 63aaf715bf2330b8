// The fontbake program itself: its exit status and the sentences it prints for help, bad
// arguments, an unreadable font and an unwritable output, and the files a good run leaves.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"
#include "tests/tools/freetype_reference.h"

namespace gridfont {
namespace {

// Starts the built program through the shell inside a fresh directory and compares its exit status
// and captured output with a table of cases. Each run sends its two streams to files, which are
// read back into this record before the next run overwrites them. The cases share one directory,
// so the files left by the good run can be examined after the loop.
struct ProgramRun {
    // Stays -1 when the shell cannot be started or is ended by a signal, which matches no expected
    // status.
    int status = -1;
    std::string out, err;
};

// Binary mode keeps the "\r\n" line ends that the description checks look for. A file that cannot
// be opened reads as an empty string.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramRun runFontBake(const std::filesystem::path& dir, const std::string& args) {
    // The directory is entered first, so relative names in the arguments and both output files
    // land there. The arguments are left unquoted for the shell to split, so a path among them
    // must not contain spaces.
    const std::string command = "cd '" + dir.string() + "' && '" FONTBAKE_PATH "' " + args + " >out.txt 2>err.txt";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    // The value from system() is a wait status, and the exit code can be taken from it only after
    // a normal exit.
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = slurp(dir / "out.txt");
    run.err = slurp(dir / "err.txt");
    return run;
}

TEST(FontBakeProgram, ExitStatusAndMessages) {
    const auto dir = testing::freshTempDirectory("fontbake_program");
    const std::string font = testing::dejaVuSans().string();
    if (font.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program runs.
    std::ofstream(dir / "notafont.ttf") << "just some text, long enough to be looked at as a font file\n";
    // Status 2 stands for arguments that were refused, 1 for a font, picture size or output that
    // failed later, and 0 for success.
    const struct {
        std::string args;
        int status;
        std::string stream;  // "out" or "err"
        std::string text;
    } cases[] = {
        {"--help", 0, "out", "usage: fontbake [options] FONT.ttf OUT_BASENAME\n"},
        {"--size 0 " + font + " x", 2, "err", "fontbake: --size wants a whole number from 1 to 400, not \"0\"\n"},
        {font, 2, "err", "fontbake: a font file and an output base name are needed\n"},
        {"/nonexistent/font.ttf x", 1, "err", "fontbake: cannot open font /nonexistent/font.ttf: cannot open resource\n"},
        {"notafont.ttf x", 1, "err", "fontbake: cannot open font notafont.ttf: unknown file format\n"},
        {font + " /nonexistent/dir/x", 1, "err", "fontbake: cannot write /nonexistent/dir/x.png\n"},
        {"--first 65 --last 90 --spacing 3 " + font + " caps", 0, "out", "characters 65-90: caps.png ("},
        // One row of 95 characters at 400 px is far wider than a PNG description picture
        // can be: refused before anything is written, with what to change.
        {"--size 400 --columns 256 " + font + " huge", 1, "err",
         "wider than the 8191 pixels a description's PNG picture can be (one row of 95 characters); use fewer "
         "--columns (95 to a row now) or a smaller --size\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = runFontBake(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        const std::string& stream = c.stream == "out" ? run.out : run.err;
        EXPECT_NE(stream.find(c.text), std::string::npos) << "printed: " << stream;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "caps.png"));
    // The refused bake must leave neither picture nor description behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "huge.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "huge.ini"));
    const std::string description = slurp(dir / "caps.ini");
    EXPECT_NE(description.find("# Font Image:\r\ncaps.png\r\n"), std::string::npos);
    // Codes 65 to 90 inclusive make 90 - 65 + 1 = 26 characters.
    EXPECT_NE(description.find("characters in the font:\r\n26\r\n"), std::string::npos);
    EXPECT_NE(description.find("#Default spacing:\r\n3\r\n"), std::string::npos);
}

}  // namespace
}  // namespace gridfont
