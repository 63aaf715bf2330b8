// A BMFont file's pages stay in the font's folder: a page named by an absolute path, by
// ".." steps or through a symbolic link that lead out of it is refused before it is opened
// (PictureUnreadable, the report naming the page), unless the load's options allow a
// named folder or any path. Names that come back inside, however written, load.
#include <gtest/gtest.h>

#include <fstream>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "fontlib/detail/named_file.h"
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/font_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont {
namespace {

namespace fs = std::filesystem;
using testing::BmModel;

// root/font holds the font and its two pages; root/secret and root/font-other hold a
// picture each that is a valid page 1 (the same pixels), so that a load which wrongly
// follows a name out of the folder succeeds and is seen to.
class BmfontPageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        testing::freshRuntime();
        resetFontLibrary();
        initFontLibrary();
        root_ = testing::freshTempDirectory("bmfont-pages");
        font_ = root_ / "font";
        for (const fs::path& d : {font_, font_ / "sub", root_ / "secret", root_ / "font-other"})
            fs::create_directories(d);
        writePage(font_ / "sheet_0.png", 0);
        for (const fs::path& p : {font_ / "sheet_1.png", font_ / "sub" / "sheet_1.png", root_ / "secret" / "secret.png",
                                  root_ / "font-other" / "x.png"})
            writePage(p, 1);
        fs::create_symlink("../secret/secret.png", font_ / "link_out.png");
        fs::create_symlink(root_ / "secret", font_ / "folder_out");
        fs::create_symlink("sub/sheet_1.png", font_ / "link_in.png");
        fs::create_symlink(root_ / "secret" / "later.png", font_ / "link_later.png");
    }
    void writePage(const fs::path& path, std::int32_t page) {
        ASSERT_TRUE(writePngRgba(path.string(), model_.scaleW, model_.scaleH, testing::bmPagePixels(model_, page)));
    }
    // The font with page 1 named `page`, written in the font folder.
    std::string fontNaming(const std::string& page) {
        BmModel m = model_;
        m.pages[1] = page;
        const fs::path path = font_ / "font.fnt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << testing::bmText(m);
        return path.string();
    }
    BmModel model_;
    fs::path root_, font_;
};

struct PageCase {
    const char* what;
    std::string page;  // page 1's name; "@" stands for the test's root folder
    NamedFileScope scope;
    std::string allowed;  // allowedFolder, "@" as above
    bool loads;
    const char* sentencePart;  // of the refusal
};

std::string rooted(std::string text, const fs::path& root) {
    if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, root.string());
    return text;
}

TEST_F(BmfontPageFolder, PagesOutsideTheFontsFolderAreRefusedUnlessAllowed) {
    using S = NamedFileScope;
    const PageCase cases[] = {
        {"an absolute path outside", "@/secret/secret.png", S::FontFolder, "", false, "is an absolute path outside"},
        {"dot-dot steps out", "../secret/secret.png", S::FontFolder, "", false, "climbs with \"..\" out of"},
        {"dot-dot to a file that does not exist", "../missing.png", S::FontFolder, "", false,
         "climbs with \"..\" out of"},
        {"a symbolic link out", "link_out.png", S::FontFolder, "", false, "through a symbolic link out of"},
        // A link whose target does not exist yet would be followed once it does.
        {"a link out to nothing yet", "link_later.png", S::FontFolder, "", false, "through a symbolic link out of"},
        {"a folder linked out", "folder_out/secret.png", S::FontFolder, "", false, "through a symbolic link out of"},
        // "@/font-other" starts with the string "@/font" but is another folder.
        {"a sibling folder sharing the name's start", "../font-other/x.png", S::FontFolder, "", false,
         "climbs with \"..\" out of"},
        {"a symbolic link in", "link_in.png", S::FontFolder, "", true, ""},
        {"dot-dot steps that come back", "../font/sub/../sheet_1.png", S::FontFolder, "", true, ""},
        {"an absolute path inside", "@/font/sheet_1.png", S::FontFolder, "", true, ""},
        {"a subfolder", "sub/sheet_1.png", S::FontFolder, "", true, ""},
        {"an allowed folder", "../secret/secret.png", S::FontFolderOrFolder, "@/secret", true, ""},
        {"an allowed folder reached through a link", "link_out.png", S::FontFolderOrFolder, "@/secret", true, ""},
        {"the font's folder with another allowed", "sheet_1.png", S::FontFolderOrFolder, "@/secret", true, ""},
        {"outside both folders", "../font-other/x.png", S::FontFolderOrFolder, "@/secret", false,
         "out of both the font's folder and"},
        {"an allowed folder that does not exist", "../secret/secret.png", S::FontFolderOrFolder, "@/nowhere", false,
         "climbs with \"..\" out of both"},
        {"any path: absolute", "@/secret/secret.png", S::AnyPath, "", true, ""},
        {"any path: a symbolic link out", "link_out.png", S::AnyPath, "", true, ""},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = rooted(c.page, root_);
        const std::string file = fontNaming(page);
        FontLoadOptions options;
        options.namedFiles = c.scope;
        options.allowedFolder = rooted(c.allowed, root_);
        BitmapFont font;
        LoadReport report;
        loadFont(file, font, options, report);
        if (c.loads) {
            ASSERT_EQ(font.status, FontStatus::Loaded) << report.message();
            const GlyphEntry* b = glyphForCodePoint(font, 66);  // cut from page 1 at (3, 1)
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(testing::imagePixel(b->image.get(), 0, 0), testing::bmPagePixel(1, 3, 1));
        } else {
            EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
            EXPECT_EQ(font.glyphCount, 0);
            EXPECT_TRUE(font.glyphs.empty());
            EXPECT_EQ(report.line, 4);  // page 1's line
            EXPECT_EQ(report.setting, "page 1");
            EXPECT_EQ(report.sentence.rfind("page 1 \"" + page + "\" ", 0), 0u) << report.sentence;
            EXPECT_NE(report.sentence.find(c.sentencePart), std::string::npos) << report.sentence;
        }
        freeFont(font);
    }
}

// The loads without options (on the screen) keep the default: the font's folder only.
TEST_F(BmfontPageFolder, TheScreenLoadHoldsPagesToTheFontsFolder) {
    ASSERT_TRUE(setScreenMode(ScreenMode800x600, 32, 1));
    const std::string out = fontNaming("../secret/secret.png");
    BitmapFont font;
    loadFont(out, font);
    EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
    EXPECT_EQ(font.glyphCount, 0);
    freeFont(font);
    const std::string in = fontNaming("link_in.png");
    loadFont(in, font);
    EXPECT_EQ(font.status, FontStatus::Loaded);
    freeFont(font);
}

// From another working directory and with a relative font path, the folder is still the
// font's own.
TEST_F(BmfontPageFolder, ARelativeFontPathIsHeldToItsOwnFolder) {
    const fs::path home = fs::current_path();
    fs::current_path(root_);
    const std::string file = fontNaming("sheet_1.png");
    (void)file;
    FontLoadOptions options;
    BitmapFont font;
    loadFont("font/font.fnt", font, options);
    EXPECT_EQ(font.status, FontStatus::Loaded);
    freeFont(font);
    fontNaming("../secret/secret.png");
    loadFont("font/font.fnt", font, options);
    EXPECT_EQ(font.status, FontStatus::PictureUnreadable);
    freeFont(font);
    fs::current_path(font_);
    fontNaming("sheet_1.png");
    loadFont("font.fnt", font, options);  // no folder in the name: the working directory
    EXPECT_EQ(font.status, FontStatus::Loaded);
    freeFont(font);
    fs::current_path(home);
}

TEST(NamedFilePlaces, FoldersAreComparedPartByPart) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/a/fonts/x.png", "/a/fonts", true},      {"/a/fonts/sub/x.png", "/a/fonts", true},
        {"/a/fonts-other/x.png", "/a/fonts", false}, {"/a/font", "/a/fonts", false},
        {"/a/x.png", "/a/fonts", false},           {"/a/fonts/x.png", "/a/fonts/", true},
        {"/b/fonts/x.png", "/a/fonts", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::liesInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(NamedFilePlaces, NamesThatLeaveTheirFolderAreToldWithoutTheFileSystem) {
    const std::pair<const char*, bool> cases[] = {
        {"font.png", false},      {"sub/font.png", false},  {"sub/../font.png", false}, {"./font.png", false},
        {"../font.png", true},    {"a/../../font.png", true}, {"/etc/font.png", true},  {"..", true},
    };
    for (const auto& [name, leaves] : cases) EXPECT_EQ(detail::nameLeavesItsFolder(name), leaves) << name;
}

}  // namespace
}  // namespace gridfont
