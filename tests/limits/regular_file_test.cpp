// Only regular files are read: descriptions, BMP and PNG pictures named by a FIFO without
// a writer, a terminal-like stream (/dev/stdin on a pipe whose writer stays open), an
// endless device (/dev/zero) or a directory fail at once, as a missing file does, and cost
// nothing. A regression here would block the test (until CTest's timeout) or fill memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "tests/limits/limits_fixtures.h"
#include "tests/support/allocation_probe.h"

namespace gridfont::testing {
namespace {

// Standard input replaced by a pipe whose write end stays open: reading it would wait for
// ever, as /dev/stdin does for a program started from a terminal.
class StdinOnOpenPipe {
public:
    StdinOnOpenPipe() {
        saved_ = dup(0);
        if (pipe(ends_) == 0) dup2(ends_[0], 0);
    }
    ~StdinOnOpenPipe() {
        dup2(saved_, 0);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
    }
    StdinOnOpenPipe(const StdinOnOpenPipe&) = delete;
    StdinOnOpenPipe& operator=(const StdinOnOpenPipe&) = delete;

private:
    int saved_ = -1;
    int ends_[2] = {-1, -1};
};

class NotARegularFile : public InTempDirectory {
protected:
    void SetUp() override {
        InTempDirectory::SetUp();
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        std::filesystem::create_directory("folder");
    }
    // Every name that must be refused, each tried with the same call.
    const std::vector<std::string> names{"fifo", "/dev/stdin", "/dev/zero", "folder", "missing"};
    StdinOnOpenPipe stdin_;
};

TEST_F(NotARegularFile, PngFilesAreNotRead) {
    for (const std::string& name : names) {
        AllocationProbe probe;
        std::int32_t size = -1;
        EXPECT_EQ(readWholeFile(name.c_str(), size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
        EXPECT_EQ(loadPng(name, PngOutputForm::CompactImage), nullptr) << name;
        EXPECT_EQ(probe.peakBytes(), 0u) << name;
    }
}

TEST_F(NotARegularFile, BmpFilesAreNotReadAndChangeNothing) {
    for (const std::int32_t depth : {8, 16, 32}) {
        ASSERT_TRUE(setScreenMode(19, depth));
        for (const std::string& name : names) {
            const ScreenCopy before = copyScreen();
            AllocationProbe probe;
            EXPECT_FALSE(loadBmp(name.c_str())) << name;
            EXPECT_EQ(probe.peakBytes(), 0u) << name;
            EXPECT_TRUE(copyScreen() == before) << name;
        }
    }
}

// A description that is not a regular file reads as an empty one: depth 0, so on any screen
// DepthMismatch, and probeFontDepth gives -5.
TEST_F(NotARegularFile, DescriptionsReadAsEmpty) {
    ASSERT_TRUE(setScreenMode(19, 32));
    for (const std::string& name : names) {
        BitmapFont font;
        loadFont(name, font);
        EXPECT_EQ(font.status, FontStatus::DepthMismatch) << name;
        EXPECT_EQ(probeFontDepth(name), -5) << name;
        freeFont(font);
    }
}

// A description whose picture is one of those names ends without reading it, as for any
// picture that cannot be read: PictureUnreadable, no characters, the screen as it was.
TEST_F(NotARegularFile, PicturesNamedByThemAreNotRead) {
    ASSERT_TRUE(setScreenMode(19, 32));
    for (const std::string format : {"bmp", "png"}) {
        for (const std::string& name : names) {
            writeText("f.ini", descriptionText(name, format, 32, 1, {{0, 0, 7, 7}}));
            const ScreenCopy before = copyScreen();
            AllocationProbe probe;
            BitmapFont font;
            loadFont("f.ini", font);
            EXPECT_EQ(font.status, FontStatus::PictureUnreadable) << format << " " << name;
            EXPECT_TRUE(font.glyphs.empty()) << format << " " << name;
            EXPECT_LT(probe.peakBytes(), 2u << 20) << format << " " << name;  // the saved screen
            EXPECT_TRUE(copyScreen() == before) << format << " " << name;
            freeFont(font);
            EXPECT_EQ(probe.liveBytes(), 0u);
        }
    }
}

}  // namespace
}  // namespace gridfont::testing
