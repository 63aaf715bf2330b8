// Small files that once made a load hold more than a gigabyte, each loaded in a child
// process whose peak resident size (ru_maxrss, from the kernel) must stay under 512 MiB:
// what the allocation seam counts is not enough, since the drawing data, std::vector
// blocks and decoded pages are held outside it. Each load must also end quickly with its
// status.
//
// The process figure includes AddressSanitizer's own memory in the sanitizer build; its
// quarantine of freed blocks (an artefact no user's process has) is kept small for these
// tests by the ctest environment (tests/limits/CMakeLists.txt).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

constexpr long PeakLimitKiB = 512L * 1024;

struct ChildRun {
    bool exited = false;
    FontStatus status = FontStatus::Empty;
    long peakKiB = 0;
};

// Runs load in a forked child; the child reports the status it ended with.
ChildRun inChild(const std::function<FontStatus()>& load) {
    int pipeEnds[2];
    ChildRun run;
    if (pipe(pipeEnds) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const auto status = static_cast<std::int32_t>(load());
        (void)!write(pipeEnds[1], &status, sizeof status);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::int32_t status = 0;
    const bool got = read(pipeEnds[0], &status, sizeof status) == sizeof status;
    close(pipeEnds[0]);
    int wstatus = 0;
    struct rusage usage {};
    wait4(child, &wstatus, 0, &usage);
    run.exited = got && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    run.status = static_cast<FontStatus>(status);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// A PNG of one colour, w x h RGBA: a few kilobytes for megapixels.
Bytes solidPng(std::uint32_t width, std::uint32_t height, int level = Z_BEST_SPEED) {
    // One scanline (filter byte 0, a ramp of alpha at the left), copied to every row.
    const std::size_t rowBytes = std::size_t{width} * 4 + 1;
    Bytes row(rowBytes, 0xFF);
    row[0] = 0;
    for (std::uint32_t x = 0; x < width && x < 64; ++x) row[1 + x * 4 + 3] = static_cast<std::uint8_t>(x * 4);
    Bytes raw(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y) std::memcpy(raw.data() + y * rowBytes, row.data(), rowBytes);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level), Z_OK);
    packed.resize(size);
    return pngFile({headerChunk(width, height, 8, 6), imageDataChunk(packed), endChunk()});
}

std::string bmfontText(std::int32_t pages, const std::string& pageFile, const std::string& chars) {
    std::string t = "info face=\"peak\" size=16\ncommon lineHeight=16 base=12 scaleW=4096 scaleH=4096 pages=" +
                    std::to_string(pages) + " packed=0\n";
    for (std::int32_t p = 0; p < pages; ++p) t += "page id=" + std::to_string(p) + " file=\"" + pageFile + "\"\n";
    return t + chars;
}

std::string bmChar(std::int32_t id, std::int32_t w, std::int32_t h, std::int32_t page) {
    return "char id=" + std::to_string(id) + " x=0 y=0 width=" + std::to_string(w) + " height=" + std::to_string(h) +
           " xoffset=0 yoffset=0 xadvance=" + std::to_string(w) + " page=" + std::to_string(page) + " chnl=15\n";
}

FontStatus loadWithoutScreen(const std::string& file) {
    BitmapFont font;
    loadFont(file, font, FontLoadOptions{});
    const FontStatus status = font.status;
    freeFont(font);
    return status;
}

class MemoryPeak : public InTempDirectory {};

// Each case: the files it writes, the font loaded, the status it must end with.
TEST_F(MemoryPeak, SmallFilesStayUnderHalfAGibibyte) {
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* font;
        FontStatus expected;
    };
    const Case cases[] = {
        // A 1 KB description: ten rectangles of 4000 x 4000 cut from a tiny picture in
        // Alpha, within the image limit each; the drawing data was once uncharged.
        {"description of huge Alpha rectangles",
         [] {
             writeFile("tiny.png", solidPng(4, 4));
             const std::vector<Rect> rects(10, Rect{0, 0, 3999, 3999});
             // The drawing mode of the fixture is trans; make it alpha.
             std::string text = descriptionText("tiny.png", "png", 32, 10, rects);
             const auto at = text.find("trans");
             if (at != std::string::npos) text.replace(at, 5, "alpha");
             writeText("huge.ini", text);
         },
         "huge.ini", FontStatus::OverBudget},
        // A 2 KB BMFont file whose characters each cover a 4096 x 4096 page of 70 KB.
        {"BMFont of page-sized characters",
         [] {
             writeFile("page.png", solidPng(4096, 4096));
             std::string chars;
             for (std::int32_t id = 65; id < 95; ++id) chars += bmChar(id, 4096, 4096, 0);
             writeText("big.fnt", bmfontText(1, "page.png", chars));
         },
         "big.fnt", FontStatus::OverBudget},
        // Sixteen pages naming one such PNG, a small character on each: pages come in one
        // at a time.
        {"BMFont of sixteen large pages",
         [] {
             std::string chars;  // page.png as above
             for (std::int32_t p = 0; p < 16; ++p) chars += bmChar(65 + p, 8, 8, p);
             writeText("pages.fnt", bmfontText(16, "page.png", chars));
         },
         "pages.fnt", FontStatus::Loaded},
        // A valid PNG of 70 MiB (stored, not compressed) as a BMFont page: held to the PNG
        // file limit (128 MiB), as a description's picture is.
        {"BMFont page of 70 MiB",
         [] {
             writeFile("stored.png", solidPng(4300, 4300, Z_NO_COMPRESSION));
             writeText("stored.fnt", bmfontText(1, "stored.png", bmChar(65, 16, 16, 0)));
         },
         "stored.fnt", FontStatus::Loaded},
        // A gzip-compressed PCF file of under a megabyte that inflates to 256 MiB: the
        // inflation stops at the font file limit (64 MiB).
        {"gzip bomb as a PCF file",
         [] {
             z_stream z{};
             ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
             Bytes zeros(1u << 20, 0), out(1u << 20);
             std::memcpy(zeros.data(), "\1fcp", 4);
             Bytes file;
             for (int i = 0; i < 256; ++i) {
                 z.next_in = zeros.data();
                 z.avail_in = static_cast<uInt>(zeros.size());
                 do {
                     z.next_out = out.data();
                     z.avail_out = static_cast<uInt>(out.size());
                     deflate(&z, i == 255 ? Z_FINISH : Z_NO_FLUSH);
                     file.insert(file.end(), out.data(), out.data() + (out.size() - z.avail_out));
                 } while (z.avail_out == 0);
                 std::memset(zeros.data(), 0, 4);  // only the file itself starts as PCF
             }
             deflateEnd(&z);
             EXPECT_LT(file.size(), 1u << 20);
             writeFile("bomb.pcf.gz", file);
         },
         "bomb.pcf.gz", FontStatus::FontFileInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        const ChildRun run = inChild([&] { return loadWithoutScreen(c.font); });
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.expected);
        EXPECT_LT(run.peakKiB, PeakLimitKiB) << "peak " << run.peakKiB / 1024 << " MiB";
        std::printf("%s: peak %ld MiB\n", c.what, run.peakKiB / 1024);
    }
    EXPECT_GT(std::filesystem::file_size("stored.png"), 70u << 20);
}

// The same glyphs as a description and as a BMFont file stop at the same glyph under the
// same budget: every format is charged in the glyph builder.
TEST_F(MemoryPeak, EveryFormatIsHeldToTheGlyphBudget) {
    writeFile("sheet.png", solidPng(256, 256));
    std::vector<Rect> rects;
    std::string chars;
    for (std::int32_t i = 0; i < 64; ++i) {
        rects.push_back({0, 0, 127, 127});
        chars += bmChar(65 + i, 128, 128, 0);
    }
    std::string description = descriptionText("sheet.png", "png", 32, 64, rects);
    const auto at = description.find("trans");
    if (at != std::string::npos) description.replace(at, 5, "alpha");  // as BMFont PNG fonts draw
    writeText("grid.ini", description);
    writeText("grid.fnt", bmfontText(1, "sheet.png", chars));
    ResourceLimits limits = DefaultResourceLimits;
    limits.fontGlyphBytes = 1u << 20;
    ScopedLimits scoped(limits);
    BitmapFont fromDescription, fromBmfont;
    loadFont("grid.ini", fromDescription, FontLoadOptions{});
    loadFont("grid.fnt", fromBmfont, FontLoadOptions{});
    EXPECT_EQ(fromDescription.status, FontStatus::OverBudget);
    EXPECT_EQ(fromBmfont.status, FontStatus::OverBudget);
    EXPECT_GT(fromDescription.glyphCount, 0);
    EXPECT_LT(fromDescription.glyphCount, 64);
    EXPECT_EQ(fromBmfont.glyphCount, fromDescription.glyphCount);
    freeFont(fromDescription);
    freeFont(fromBmfont);
}

}  // namespace
}  // namespace gridfont::testing
