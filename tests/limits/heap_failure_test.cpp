// Heap failures seen everywhere: every allocation of a step, through the allocation seam
// and through operator new alike (failing_heap.h), fails in turn, for every n from 1 up
// to the calls a clean run makes. Each run must end with the clean result or the step's
// documented failure result, hold no byte afterwards and leave every record releasable
// (freeFont, then nothing held). No exception may leave a public call: one that did would
// end the run through std::terminate, since the calls are noexcept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <gridfont/atlas.h>
#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>
#include <gridfont/load_report.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "runtime/detail/png_writer.h"
#include "tests/fontlib/bmfont_fixtures.h"
#include "tests/fontlib/pcf_writer.h"
#include "tests/fontlib/psf_writer.h"
#include "tests/limits/failing_heap.h"
#include "tests/limits/limits_fixtures.h"
#include "tests/png/png_fixtures.h"

namespace gridfont::testing {
namespace {

// Runs `step` once to warm up (process-wide tables made at a first use), once clean, and
// then once with each of its allocation calls failing. The step makes its call, stops the
// heap's counting, checks and releases what it got; the bytes held must then be 0.
void failEachAllocation(const std::string& what, const std::function<void(FailingHeap&, bool clean)>& step) {
    {
        FailingHeap warm;
        step(warm, true);
    }
    std::uint64_t cleanCalls = 0;
    {
        FailingHeap heap;
        step(heap, true);
        cleanCalls = heap.calls();
        EXPECT_EQ(heap.liveBytes(), 0) << what << ": a clean run holds bytes afterwards";
    }
    ASSERT_GE(cleanCalls, 1u) << what;
    for (std::uint64_t n = 1; n <= cleanCalls; ++n) {
        FailingHeap heap(n);
        step(heap, false);
        heap.stop();
        EXPECT_EQ(heap.failed(), 1u) << what << ": allocation " << n << " of " << cleanCalls << " never came";
        EXPECT_EQ(heap.liveBytes(), 0) << what << ": bytes held with allocation " << n << " failing";
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// --- PNG decodes past the helper thread's threshold -------------------------------------

// 200 x 200 RGBA of noise, stored without compression: 160 KB of image data, past the
// size at which the decoder checks the stream on a second thread.
Bytes noisePng() {
    std::mt19937 random(7);
    Bytes scanlines;
    for (int y = 0; y < 200; ++y) {
        scanlines.push_back(0);
        for (int b = 0; b < 200 * 4; ++b) scanlines.push_back(static_cast<std::uint8_t>(random()));
    }
    return simplePng(headerChunk(200, 200, 8, 6, 0), scanlines);
}

void decodeEachWay(bool helperThread) {
    const Bytes file = noisePng();
    const bool before = pngHelperThread();
    setPngHelperThread(helperThread);
    Bytes clean;
    failEachAllocation(helperThread ? "PNG decode, helper thread" : "PNG decode, one thread",
                       [&](FailingHeap& heap, bool isClean) {
                           ImageBuffer* image = decodePng(std::span<const std::uint8_t>(file),
                                                          PngOutputForm::CompactImage, PngWalk::Fast);
                           heap.stop();
                           const std::size_t bytes = layoutBytes(PngOutputForm::CompactImage, 200, 200);
                           if (isClean) {
                               ASSERT_NE(image, nullptr);
                               const auto* p = reinterpret_cast<const std::uint8_t*>(image);
                               clean.assign(p, p + bytes);
                           } else if (image != nullptr) {
                               // Only a failure the decoder could step round (the thread) may
                               // still decode, and then exactly.
                               const auto* p = reinterpret_cast<const std::uint8_t*>(image);
                               EXPECT_TRUE(Bytes(p, p + bytes) == clean);
                           }
                           imageDestroy(image);
                       });
    setPngHelperThread(before);
}

TEST(HeapFailure, PngDecodeOnOneThreadGivesNullOrTheCleanImage) { decodeEachWay(false); }

// The decoder takes std::bad_alloc from the helper thread's start as it takes
// std::system_error (the check then runs on the calling thread); without that catch the
// inflation block and the inflater leak when the thread's start record cannot be made.
TEST(HeapFailure, PngDecodeWithTheHelperThreadGivesNullOrTheCleanImage) { decodeEachWay(true); }

// --- every font format ------------------------------------------------------------------

// What a loaded font is, to tell a clean load from any other: each glyph's metrics and
// pixels, the code points, kerning and line metrics.
std::string fingerprint(const BitmapFont& font) {
    std::string out = std::to_string(static_cast<int>(font.status)) + " " + std::to_string(font.glyphCount) + " " +
                      std::to_string(font.lineHeight) + " " + std::to_string(font.baseline) + "|";
    const std::int32_t bytesPerPixel = font.depth == 8 ? 1 : font.depth == 16 ? 2 : 4;
    for (const GlyphEntry& g : font.glyphs) {
        out += std::to_string(g.width) + "x" + std::to_string(g.height) + "@" + std::to_string(g.offsetX) + "," +
               std::to_string(g.offsetY) + "+" + std::to_string(g.advance.value_or(-1)) + ":";
        if (g.image && g.width > 0 && g.height > 0) {
            const auto* p = reinterpret_cast<const char*>(g.image.get());
            out.append(p, static_cast<std::size_t>(imageBlockBytes(g.width, g.height, bytesPerPixel)));
        }
    }
    for (const char32_t c : font.codePoints) out += std::to_string(static_cast<std::uint32_t>(c)) + ",";
    for (const KerningPair& k : font.kerning)
        out += std::to_string(static_cast<std::uint32_t>(k.first)) + "/" +
               std::to_string(static_cast<std::uint32_t>(k.second)) + "=" + std::to_string(k.amount) + ",";
    return out;
}

class HeapFailureLoads : public InTempDirectory {
protected:
    // Loads `file` with every allocation failing in turn: Loaded exactly as clean, or a
    // failure status with the report saying memory ran out; then freeFont holds nothing.
    void loadEachWay(const std::string& file, const FontLoadOptions& options, bool onScreen = false) {
        std::string clean;
        failEachAllocation(file, [&](FailingHeap& heap, bool isClean) {
            BitmapFont font;
            LoadReport report;
            if (onScreen) loadFont(file, font, report);
            else loadFont(file, font, options, report);
            heap.stop();
            if (isClean) {
                ASSERT_EQ(font.status, FontStatus::Loaded) << file << ": " << report.message();
                clean = fingerprint(font);
            } else if (font.status == FontStatus::Loaded) {
                EXPECT_EQ(fingerprint(font), clean) << file << " loaded other glyphs with an allocation failing";
            } else {
                EXPECT_TRUE(font.status == FontStatus::TooLarge || font.status == FontStatus::PictureUnreadable ||
                            font.status == FontStatus::FontFileInvalid)
                    << file << ": " << describeFontStatus(font.status);
                EXPECT_NE(report.sentence.find("memory"), std::string::npos) << file << ": " << report.message();
                EXPECT_EQ(font.glyphs.size(), static_cast<std::size_t>(font.glyphCount)) << file;
            }
            freeFont(font);
            EXPECT_EQ(font.status, FontStatus::Empty);
            EXPECT_TRUE(font.glyphs.empty() && font.codePoints.empty() && font.kerning.empty() && !font.replacement);
        });
    }
};

FontLoadOptions atDepth(std::int32_t depth) {
    FontLoadOptions options;
    options.depth = depth;
    return options;
}

TEST_F(HeapFailureLoads, DescriptionsWithBmpAndPngPictures) {
    std::vector<std::uint32_t> pixels(24 * 8);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x030507);
    ASSERT_TRUE(writePngRgba("p.png", 24, 8, pixels));
    writeFile("p.bmp", bmpFile(24, 8, 24));
    const std::vector<Rect> rects{{0, 0, 7, 7}, {8, 0, 15, 7}, {16, 0, 23, 7}};
    writeText("png.ini", descriptionText("p.png", "png", 32, 3, rects));
    writeText("bmp.ini", descriptionText("p.bmp", "bmp", 32, 3, rects));
    loadEachWay("png.ini", atDepth(32));
    loadEachWay("bmp.ini", atDepth(32));
    // On the screen, the BMP picture drawn onto the work page and the screen put back.
    ASSERT_TRUE(setScreenMode(19, 32));
    const ScreenCopy before = copyScreen();
    loadEachWay("bmp.ini", atDepth(32), true);
    EXPECT_TRUE(copyScreen() == before);
}

TEST_F(HeapFailureLoads, BmfontFilesInEachEncoding) {
    const BmModel model;
    for (std::size_t p = 0; p < model.pages.size(); ++p)
        ASSERT_TRUE(writePngRgba(model.pages[p], model.scaleW, model.scaleH,
                                 bmPagePixels(model, static_cast<std::int32_t>(p))));
    writeText("text.fnt", bmText(model));
    writeText("xml.fnt", bmXml(model));
    writeText("binary.fnt", bmBinary(model));
    for (const char* file : {"text.fnt", "xml.fnt", "binary.fnt"}) loadEachWay(file, atDepth(32));
}

TEST_F(HeapFailureLoads, OneBitFormats) {
    writeText("tiny.bdf",
              "STARTFONT 2.1\nFONT -Gridfont-Test-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nSIZE 8 75 75\n"
              "FONTBOUNDINGBOX 6 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\nENDPROPERTIES\n"
              "CHARS 2\nSTARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 0\nBITMAP\n"
              "20\n50\n88\nF8\n88\n88\nENDCHAR\nSTARTCHAR B\nENCODING 66\nSWIDTH 750 0\nDWIDTH 6 0\n"
              "BBX 4 6 0 0\nBITMAP\nE0\n90\nE0\n90\n90\nE0\nENDCHAR\nENDFONT\n");
    PcfTestFont pcf;
    pcf.fontAscent = 6;
    pcf.fontDescent = 2;
    pcf.properties = {{"PIXEL_SIZE", 8}, {"CHARSET_REGISTRY", std::string("ISO10646")},
                      {"CHARSET_ENCODING", std::string("1")}};
    pcf.glyphs = {{{65}, 0, 3, 4, 3, 0, {"###", "#.#", "###"}}, {{66}, 0, 2, 3, 2, 1, {"#.", ".#", "##"}}};
    writeFile("tiny.pcf", writePcf(pcf, PcfLayout{}).bytes);
    PsfTestFont psf;
    psf.glyphs.assign(2, std::vector<std::string>(8, "#..#..#."));
    psf.table = true;
    psf.listings = {PsfListing{{U'A'}, {}}, PsfListing{{U'B', U'\u00C9'}, {}}};
    writeFile("tiny.psf", writePsf(psf));
    for (const char* file : {"tiny.bdf", "tiny.pcf", "tiny.psf"}) loadEachWay(file, atDepth(32));
}

// --- drawing and layout -----------------------------------------------------------------

class HeapFailureDrawing : public InTempDirectory {
protected:
    void SetUp() override {
        InTempDirectory::SetUp();
        ASSERT_TRUE(setScreenMode(19, 32));
        const BmModel model;
        for (std::size_t p = 0; p < model.pages.size(); ++p)
            ASSERT_TRUE(writePngRgba(model.pages[p], model.scaleW, model.scaleH,
                                     bmPagePixels(model, static_cast<std::int32_t>(p))));
        writeText("f.fnt", bmText(model));
        loadFont("f.fnt", font_, atDepth(32));
        ASSERT_EQ(font_.status, FontStatus::Loaded);
        box_.x = 10, box_.y = 10, box_.width = 60, box_.height = 40, box_.clip = -1;
    }
    void TearDown() override {
        freeFont(font_);
        InTempDirectory::TearDown();
    }
    static constexpr std::string_view Text = "AB V\nBAVA AV \xC3\xA9 \xE2\x82\xAC B";
    BitmapFont font_;
    TextBox box_;
};

bool sameResult(const LayoutResult& a, const LayoutResult& b) {
    return a.bounds.x == b.bounds.x && a.bounds.y == b.bounds.y && a.bounds.width == b.bounds.width &&
           a.bounds.height == b.bounds.height && a.lines == b.lines && a.truncated == b.truncated;
}

bool failureResult(const LayoutResult& r) { return r.lines == 0 && r.truncated && r.bounds.width == 0; }

bool sameView(const ViewRect& a, const ViewRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(HeapFailureDrawing, DrawLayoutDrawsAllOrReportsAndPutsTheViewBack) {
    LayoutResult clean;
    ScreenCopy cleanScreen;
    failEachAllocation("drawLayout", [&](FailingHeap& heap, bool isClean) {
        ASSERT_TRUE(setScreenMode(19, 32));
        setView(1, 2, 200, 150);
        const ViewRect view = currentView();
        const LayoutResult r = drawLayout(Text, font_, box_);
        heap.stop();
        EXPECT_TRUE(sameView(currentView(), view));
        if (isClean) {
            clean = r;
            cleanScreen = copyScreen();
            ASSERT_GT(clean.lines, 1);
        } else if (!sameResult(r, clean)) {
            EXPECT_TRUE(failureResult(r));
            EXPECT_EQ(box_.linesDrawn, 0);
        } else {
            EXPECT_TRUE(copyScreen() == cleanScreen) << "drawn otherwise, " << heap.calls() << " calls";
        }
    });
}

TEST_F(HeapFailureDrawing, MissingCodePointsSayWhetherTheyAreComplete) {
    std::vector<char32_t> clean;
    failEachAllocation("missingCodePoints", [&](FailingHeap& heap, bool isClean) {
        bool complete = false;
        const std::vector<char32_t> missing = missingCodePoints(Text, font_, LayoutStyle{}, complete);
        heap.stop();
        if (isClean) {
            ASSERT_TRUE(complete);
            clean = missing;
            ASSERT_FALSE(clean.empty());
        } else if (complete) {
            EXPECT_EQ(missing, clean);
        } else {
            EXPECT_TRUE(std::is_sorted(missing.begin(), missing.end()));
            EXPECT_TRUE(std::includes(clean.begin(), clean.end(), missing.begin(), missing.end()));
        }
    });
}

TEST_F(HeapFailureDrawing, AtlasAndGlyphRunsEndBuiltOrOutOfMemory) {
    std::size_t cleanPages = 0;
    failEachAllocation("buildFontAtlas", [&](FailingHeap& heap, bool isClean) {
        const FontAtlas atlas = buildFontAtlas(font_);
        heap.stop();
        if (isClean) {
            ASSERT_EQ(atlas.status, AtlasStatus::Built);
            cleanPages = atlas.pages.size();
        } else if (atlas.status == AtlasStatus::Built) {
            EXPECT_EQ(atlas.pages.size(), cleanPages);
        } else {
            EXPECT_EQ(atlas.status, AtlasStatus::OutOfMemory);
            EXPECT_TRUE(atlas.pages.empty());
        }
    });
    const FontAtlas atlas = buildFontAtlas(font_);
    ASSERT_EQ(atlas.status, AtlasStatus::Built);
    std::size_t cleanEntries = 0;
    LayoutResult cleanResult;
    failEachAllocation("layoutGlyphRun", [&](FailingHeap& heap, bool isClean) {
        const GlyphRun run = layoutGlyphRun(Text, font_, box_, LayoutStyle{}, &atlas);
        heap.stop();
        if (isClean) {
            cleanEntries = run.entries.size();
            cleanResult = run.result;
            ASSERT_GT(cleanEntries, 0u);
        } else if (sameResult(run.result, cleanResult)) {
            EXPECT_EQ(run.entries.size(), cleanEntries);
        } else {
            EXPECT_TRUE(failureResult(run.result));
            EXPECT_TRUE(run.entries.empty());
        }
    });
}

TEST_F(HeapFailureDrawing, DrawingIntoTargetsEndsReadyOrOutOfMemory) {
    std::vector<std::uint32_t> pixels(96 * 64);
    const PixelTarget target{pixels.data(), 96, 64, 96 * 4, PixelFormat::Argb8888};
    LayoutResult clean;
    failEachAllocation("drawLayoutInto", [&](FailingHeap& heap, bool isClean) {
        const TargetLayoutResult r = drawLayoutInto(target, Text, font_, box_);
        heap.stop();
        if (isClean) {
            ASSERT_EQ(r.status, TargetStatus::Ready);
            clean = r.layout;
        } else if (r.status == TargetStatus::Ready) {
            EXPECT_TRUE(sameResult(r.layout, clean));
        } else {
            EXPECT_EQ(r.status, TargetStatus::OutOfMemory);
            EXPECT_TRUE(failureResult(r.layout));
        }
    });
    failEachAllocation("drawTextInto", [&](FailingHeap& heap, bool) {
        const TargetDrawResult r = drawTextInto(target, 2, 2, "ABVA\nBA", font_);
        heap.stop();
        EXPECT_TRUE(r.status == TargetStatus::Ready ? r.lines == 2 : r.status == TargetStatus::OutOfMemory);
    });
}

}  // namespace
}  // namespace gridfont::testing
