// The text benchmark: a 40-character line drawn with drawText in each drawing mode, with
// drawTextBlended, and with drawLayout in the same modes, on the 1024x768 32-bit screen,
// next to the raw putImage cost of the same glyphs at the same places (the floor) and to
// the peers of bench/text_peers.h, all in one run. Every side draws DejaVu Sans at 16
// pixels (bench/text_font.h, bench/text_glyphs.h).
//
// Start-up checks that the glyph path allocates nothing (every operator new during a
// thousand drawing calls is counted; the run stops if there is one), that drawLayout
// draws the same pixels as drawText for the line, and that each FreeType + pixman peer
// draws them too (within the rounding of its blend), so every side does the same work.
// The summary (bench/text_bench_summary.h) holds each figure to its target and ends with
// the count of targets met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "bench/bench_args.h"
#include "bench/bench_require.h"
#include "bench/median_reporter.h"
#include "bench/text_bench_summary.h"
#include "bench/text_font.h"
#include "bench/text_modes.h"
#include "bench/text_peers.h"
#include "fontlib/detail/glyph_blit.h"

namespace {
std::atomic<long> allocations{0};
}

// Replacing the global operators with malloc and free is what the language provides for
// counting; GCC cannot see that the pairs match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace gridfont::bench {
namespace {

constexpr std::string_view Line = "The quick brown fox jumps over the lazy ";  // 40 characters
static_assert(Line.size() == 40);
constexpr std::int32_t LineX = 100;

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("GRIDFONT_VIDEO", "headless", 1);
    initFontLibrary();
    bench::require(setScreenMode(ScreenMode1024x768, 32, 1), "the 1024x768 32-bit screen is refused");
    ImageBuffer* grey = imageCreate(1024, 768, 0xFF406080, 32);
    putImage(nullptr, 0, 0, grey, BlitMode::PSet);
    imageDestroy(grey);
}

// The rows the text is drawn on, so successive calls do not hit the same cache lines only.
constexpr std::int32_t Rows = 32;
std::int32_t rowY(std::int64_t i) { return static_cast<std::int32_t>(20 + (i % Rows) * 22); }
int peerRowY(long long i) { return rowY(i); }

void countGlyphs(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Line.size()));
}

void drawTextBench(benchmark::State& state, std::int32_t mode) {
    setUp();
    const BitmapFont& font = textBenchFont();
    std::int64_t i = 0;
    for (auto _ : state) {
        drawText(LineX, rowY(i++), Line, font, mode, defaultBox);
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

void drawBlendedBench(benchmark::State& state) {
    setUp();
    const BitmapFont& font = textBenchFont();
    std::int64_t i = 0;
    for (auto _ : state) {
        drawTextBlended(LineX, rowY(i++), Line, font, 128, defaultBox);
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

// drawLayout as a program calls it for one line: a box from the pen to the screen's right
// edge, one line high, clipped to itself; the default style but for the mode.
LayoutStyle layoutStyle(std::int32_t mode) {
    LayoutStyle style;
    if (mode == 0) {
        style.blended = true;
        style.alpha = 128;
    } else {
        style.mode = mode;
    }
    return style;
}

TextBox lineBox(std::int32_t y) {
    TextBox box;
    box.x = LineX;
    box.y = y;
    box.width = 1024 - LineX;
    box.height = textBenchFont().cellHeight;
    box.clip = -1;
    return box;
}

// mode 0: blended at 128.
void drawLayoutBench(benchmark::State& state, std::int32_t mode) {
    setUp();
    const BitmapFont& font = textBenchFont();
    const LayoutStyle style = layoutStyle(mode);
    TextBox box = lineBox(0);
    std::int64_t i = 0;
    for (auto _ : state) {
        box.y = rowY(i++);
        benchmark::DoNotOptimize(drawLayout(Line, font, box, style));
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

// The floor: the same images blitted at the same places, positions worked out beforehand.
void rawBlitBench(benchmark::State& state, BlitMode mode) {
    setUp();
    const BitmapFont& font = textBenchFont();
    std::vector<const GlyphEntry*> glyphs;
    for (unsigned char c : Line) glyphs.push_back(&font.glyphs[c - 32u]);
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::int32_t y = rowY(i++);
        std::int32_t x = LineX;
        for (const GlyphEntry* g : glyphs) {
            putImage(nullptr, x, y, g->image.get(), mode, 128);
            x += g->width;
        }
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

// Glyph-sized copies, 24x32 PSet, at positions spread over the page: putImage, and the
// glyph blit drawText uses (one target prepared for many blits).
OwnedImage& copyImage() {
    static OwnedImage image(imageCreate(24, 32, 0xFF8040C0, 32));
    return image;
}

void putImage24x32(benchmark::State& state) {
    setUp();
    const ImageBuffer* image = copyImage().get();
    std::int64_t i = 0;
    for (auto _ : state) {
        const auto x = static_cast<std::int32_t>((i * 37) % 900), y = static_cast<std::int32_t>((i * 23) % 700);
        ++i;
        putImage(nullptr, x, y, image, BlitMode::PSet);
        benchmark::ClobberMemory();
    }
}

void glyphBlit24x32(benchmark::State& state) {
    setUp();
    const ImageBuffer* image = copyImage().get();
    static const auto pixels = detail::describeGlyphPixels(image);
    detail::GlyphTarget target;
    detail::prepareGlyphTarget(nullptr, BlitMode::PSet, 255, target);
    std::int64_t i = 0;
    for (auto _ : state) {
        const auto x = static_cast<std::int32_t>((i * 37) % 900), y = static_cast<std::int32_t>((i * 23) % 700);
        ++i;
        detail::blitSpans(target, x, y, image, pixels.get());
        benchmark::ClobberMemory();
    }
}

void checkNoAllocation() {
    const BitmapFont& font = textBenchFont();
    drawText(0, 0, Line, font, 0, defaultBox);  // the box's lazy set-up happens once
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) {
        drawText(LineX, rowY(i), Line, font, modeNumber(FontDrawMode::Trans), defaultBox);
        drawText(LineX, rowY(i), Line, font, modeNumber(FontDrawMode::Alpha), defaultBox);
        drawTextBlended(LineX, rowY(i), Line, font, 77, defaultBox);
    }
    const long made = allocations.load() - before;
    std::printf("heap allocations in 3000 glyph-path drawing calls: %ld\n", made);
    if (made != 0) {
        std::fprintf(stderr, "text_bench: the glyph path allocated; not timing it\n");
        std::exit(1);
    }
}

// The line's rows of the page, after clearing them and drawing the line one way.
template <typename Draw>
std::vector<std::uint8_t> lineRows(Draw draw) {
    const ImageLayout page = workPageLayout();
    const std::int32_t height = textBenchFont().cellHeight;
    ImageBuffer* grey = imageCreate(1024, height, 0xFF406080, 32);
    putImage(nullptr, 0, 0, grey, BlitMode::PSet);
    imageDestroy(grey);
    draw();
    return {page.pixels, page.pixels + static_cast<std::ptrdiff_t>(height) * page.pitch};
}

// drawLayout of the line does the same work as drawText: the same pixels in every mode,
// but for the line's trailing space, which the layout leaves out (in PSet, one cell
// fewer copied).
void checkLayoutMatchesText() {
    const BitmapFont& font = textBenchFont();
    const std::int32_t pitch = workPageLayout().pitch;
    const std::int32_t lastCell = LineX + measureTextWidth(Line.substr(0, Line.size() - 1), font, 0);
    int same = 0;
    for (const TextMode& m : TextModes) {
        const auto text = lineRows([&] {
            if (m.number == 0) drawTextBlended(LineX, 0, Line, font, 128, defaultBox);
            else drawText(LineX, 0, Line, font, m.number, defaultBox);
        });
        const auto layout = lineRows([&] {
            TextBox box = lineBox(0);
            drawLayout(Line, font, box, layoutStyle(m.number));
        });
        bool differs = false;
        for (std::size_t i = 0; i < text.size(); ++i)
            differs |= text[i] != layout[i] && static_cast<std::int32_t>(i % static_cast<std::size_t>(pitch)) / 4 < lastCell;
        if (!differs) ++same;
        else std::printf("drawLayout/%s draws other pixels than drawText\n", m.name);
    }
    std::printf("drawLayout draws drawText's pixels (the trailing space aside): %d of 4 modes\n", same);
}

// Each FreeType + pixman peer draws what our drawText draws: the same colour channels
// within 2 of 255 (the two round blends differently) wherever either side drew, so both
// sides do the same work. Only the colour channels: our 32-bit screen keeps the glyph's
// alpha byte where pixman works out a destination alpha.
void checkPeersMatchText() {
    const BitmapFont& font = textBenchFont();
    std::string verdicts;
    for (const TextMode& m : TextModes) {
        const std::string_view peerMode = std::string_view(m.peer).substr(std::string_view(m.peer).find('/') + 1);
        bool drawn = true;
        const auto peer = lineRows([&] { drawn = drawPeerLine(peerMode, 0); });
        if (!drawn) return;
        const auto ours = lineRows([&] {
            if (m.number == 0) drawTextBlended(LineX, 0, Line, font, 128, defaultBox);
            else drawText(LineX, 0, Line, font, m.number, defaultBox);
        });
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (i % 4 != 3) worst = std::max(worst, std::abs(int{ours[i]} - int{peer[i]}));
        verdicts += std::string(verdicts.empty() ? "" : ", ") + m.name + (worst <= 2 ? " yes" : " NO") +
                    " (" + std::to_string(worst) + ")";
    }
    std::printf("FreeType + pixman peers draw our pixels (largest channel difference): %s\n", verdicts.c_str());
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) {
    using namespace gridfont;
    using namespace gridfont::bench;
    if (!initialiseBenchmarks(argc, argv, 7, "0.1")) return 1;

    setUp();
    checkNoAllocation();
    checkLayoutMatchesText();
    for (const TextMode& m : TextModes) {
        if (m.number == 0) benchmark::RegisterBenchmark(m.text, drawBlendedBench);
        else benchmark::RegisterBenchmark(m.text, drawTextBench, m.number);
        benchmark::RegisterBenchmark(m.layout, drawLayoutBench, m.number);
    }
    benchmark::RegisterBenchmark("putImage_pset_24x32", putImage24x32);
    benchmark::RegisterBenchmark("glyph_blit_pset_24x32", glyphBlit24x32);
    const ImageLayout page = workPageLayout();
    const std::string peers = registerTextPeers(Line, peerRowY, {page.pixels, page.width, page.height, page.pitch});
    std::printf("%s\n", peers.empty() ? "peers: the DejaVu Sans font is missing; a 9x16 built-in font is timed "
                                        "and only pixman's copy runs"
                                      : peers.c_str());
    checkPeersMatchText();
    for (auto [name, mode] : {std::pair{"putImage/Trans", BlitMode::Trans}, std::pair{"putImage/PSet", BlitMode::PSet},
                              std::pair{"putImage/Alpha", BlitMode::Alpha}, std::pair{"putImage/Blend", BlitMode::Blend}})
        benchmark::RegisterBenchmark(name, rawBlitBench, mode);
    std::fflush(stdout);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTextSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
