// The programs' command lines and how a headless run ends: --help says what the program
// does, which files it reads and the headless variables; anything else is a usage error;
// a run that nobody ends stops by itself.
#include <gtest/gtest.h>

#include "tests/support/captured_run.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

// One program under test, and the parameter of the GraphicalProgram tests, which run once for each
// entry of GraphicalPrograms.
struct ProgramCase {
    // Used three ways: in the expected usage line, as the prefix of the expected error line, and
    // as the gtest case suffix. It must therefore match what the program prints and hold only
    // letters, digits and underscores.
    const char* name;
    const char* path;
    std::vector<std::string> helpMentions;  // what its help must name, besides the usage line
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgramCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

// Looked for in every graphical program's help as plain, case-sensitive substrings, so their order
// and the text around them are free.
const std::vector<std::string> HeadlessVariables = {"GRIDFONT_VIDEO", "GRIDFONT_KEYS", "GRIDFONT_SHOT",
                                                     "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "60 s"};

const ProgramCase GraphicalPrograms[] = {
    {"fontdemo", FONTDEMO_PATH, {"demobgr2.png", "../Fonts/font7.ini", "fontB.ini", "font4.ini", "font2.ini"}},
    {"fonttest", FONTTEST_PATH, {"testfont.ini", "testfont.bmp", "program's own folder"}},
    {"hellofont", HELLOFONT_PATH, {"Reads no files"}},
    {"layoutdemo", LAYOUTDEMO_PATH, {"sans17.ini", "serif26.png", "program's own folder"}},
    {"runtime_demo", RUNTIME_DEMO_PATH, {"Reads no files"}},
};

testing::CapturedRun runWith(const ProgramCase& program, std::vector<std::string> arguments) {
    testing::Launch launch;
    launch.program = program.path;
    launch.arguments = std::move(arguments);
    // Help and usage need no screen: a run that opened one would stop at once.
    launch.environment = testing::headlessEnvironment({{"GRIDFONT_TIMEOUT", "0"}});
    return testing::runCaptured(launch);
}

class GraphicalProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(GraphicalProgram, HelpSaysWhatItDoesAndReads) {
    const ProgramCase& program = GetParam();
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const auto run = runWith(program, {flag});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        // A search backwards from position 0 can match only there, so this is a starts-with test;
        // the rest of the help may follow.
        EXPECT_EQ(run.out.rfind(std::string("usage: ") + program.name + " [--help]\n", 0), 0u) << run.out;
        for (const auto& word : program.helpMentions) EXPECT_NE(run.out.find(word), std::string::npos) << word;
        for (const auto& word : HeadlessVariables) EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST_P(GraphicalProgram, AnythingElseIsAUsageError) {
    const ProgramCase& program = GetParam();
    const std::string usage = std::string("usage: ") + program.name + " [--help]\n";
    // The mixed cases fix the precedence: in "-x --help" the unknown option wins over the help
    // request, and a --help with company prints no help at all.
    const struct {
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "--help"}, "unknown option '-x'"},
        {{"--help", "file.ini"}, "takes no arguments, not 'file.ini'"},
        {{"extra"}, "takes no arguments, not 'extra'"},
        {{"--help", "--help"}, "--help comes alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complaint);
        const auto run = runWith(program, c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // The whole of stderr is compared. For fontdemo and "extra" it is "fontdemo: takes no
        // arguments, not 'extra'", then "usage: fontdemo [--help]", each ended by a newline.
        EXPECT_EQ(run.err, std::string(program.name) + ": " + c.complaint + "\n" + usage);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, GraphicalProgram, ::testing::ValuesIn(GraphicalPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The tools beside them: their own help, and exit code 2 for a command line they refuse.
TEST(ToolCommandLines, HelpExitsZeroAndBadUsageTwo) {
    // An empty list means that a run with no arguments is itself refused. Unlike the graphical
    // programs, these tools must begin stderr with the usage line, with no complaint before it.
    const struct {
        const char* path;
        std::vector<std::string> bad;
    } tools[] = {
        {CHARSET_SHEET_PATH, {"--scale", "0", "out.png"}},
        {MAKE_TESTFONT_PATH, {}},
        {MAKE_BACKGROUND_PATH, {"a.png", "b.png"}},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.path);
        testing::Launch launch;
        launch.program = tool.path;
        launch.arguments = {"--help"};
        auto run = testing::runCaptured(launch);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
        // The same launch is used again, so the two runs differ in their arguments alone.
        launch.arguments = tool.bad;
        run = testing::runCaptured(launch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("usage: ", 0), 0u) << run.err;
    }
}

// A run that nobody ends: the default limit counts from the last scripted event, and
// GRIDFONT_TIMEOUT replaces it.
TEST(HeadlessRuns, EndByThemselvesAfterTheLastScriptedEvent) {
    const std::string defaultHint =
        " of virtual time, 60 s after the last scripted event (GRIDFONT_KEYS can end it sooner, "
        "GRIDFONT_TIMEOUT sets another limit)\n";
    // With no events the limit is 0 + 60 = 60 s. The last key event at 5.5 gives 65.5, and a shot
    // at 70 gives 130, so screenshots count as events too. In the last case 2.5 is the absolute
    // stop time: it is not added to the key's 5 s, and the run ends before that key is due.
    const struct {
        testing::Environment environment;
        std::string message;
    } cases[] = {
        {{}, "gridfont: headless run stopped at 60.000 s" + defaultHint},
        {{{"GRIDFONT_KEYS", "5:+57 5.5:-57"}}, "gridfont: headless run stopped at 65.500 s" + defaultHint},
        {{{"GRIDFONT_SHOTS", "70:/dev/null"}}, "gridfont: headless run stopped at 130.000 s" + defaultHint},
        {{{"GRIDFONT_KEYS", "5:+57"}, {"GRIDFONT_TIMEOUT", "2.5"}},
         "gridfont: headless run stopped at GRIDFONT_TIMEOUT (2.500 s)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testing::Launch launch;
        launch.program = HELLOFONT_PATH;
        // Only the video setting is common to the cases, so the first one really tests the default
        // limit.
        launch.environment = {{"GRIDFONT_VIDEO", "headless"}};
        launch.environment.insert(launch.environment.end(), c.environment.begin(), c.environment.end());
        const auto run = testing::runCaptured(launch);
        // Stops the test here if the run did not end, since its exit code and message would then
        // mean nothing.
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 3);
        // Skips anything printed before the stop message but compares through to the end of
        // stderr, so nothing may follow it. If the message is absent, substr throws and gtest
        // reports the test as failed.
        EXPECT_EQ(run.err.substr(run.err.find("gridfont: headless run stopped")), c.message);
    }
}

}  // namespace
}  // namespace gridfont
