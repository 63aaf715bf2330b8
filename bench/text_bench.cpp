// The text benchmark: drawText of a 40-character line with a 16-pixel glyph font in each
// drawing mode, and drawTextBlended, on a 1024x768 32-bit page, next to the raw putImage
// cost of the same glyphs at the same places (the floor), all in one run. The summary
// gives glyphs per second and the drawing overhead above the blits.
//
// Start-up also checks that the glyph path allocates nothing: every operator new during
// a thousand drawing calls is counted, and the run stops if there is one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/runtime.h>
#include "bench/bench_require.h"
#include "bench/median_reporter.h"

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
constexpr std::int32_t GlyphW = 9, GlyphH = 16;

// Printable ASCII drawn from the built-in shapes into 9x16 glyphs: white strokes with a
// soft alpha fringe, mask colour (alpha 0) around them, so all three modes do real work.
BitmapFont& benchFont() {
    static BitmapFont font = [] {
        BitmapFont f;
        f.status = FontStatus::Loaded;
        f.depth = 32;
        f.firstCode = 32;
        f.cellWidth = GlyphW;
        f.cellHeight = GlyphH;
        for (int code = 32; code < 127; ++code) {
            GlyphEntry e;
            e.width = GlyphW;
            e.height = GlyphH;
            e.image.reset(imageCreate(GlyphW, GlyphH, 0, 32, ImageFillMask));
            ImageLayout l;
            bench::require(describeImage(e.image.get(), l), "a glyph image is refused");
            for (int r = 0; r < GlyphH; ++r)
                for (int b = 0; b < 8; ++b)
                    if (builtinCharset[static_cast<std::size_t>(code)][static_cast<std::size_t>(r)] & (0x80 >> b)) {
                        const std::uint32_t on = 0xFFFFFFFF;
                        std::memcpy(l.pixels + r * l.pitch + b * 4, &on, 4);
                        if (b + 1 < GlyphW) {
                            const std::uint32_t fringe = 0x60C0C0C0;
                            std::uint32_t right;
                            std::memcpy(&right, l.pixels + r * l.pitch + (b + 1) * 4, 4);
                            if ((right & 0xFFFFFF) == 0xFF00FF) std::memcpy(l.pixels + r * l.pitch + (b + 1) * 4, &fringe, 4);
                        }
                    }
            f.glyphs.push_back(std::move(e));
        }
        f.glyphCount = static_cast<std::int32_t>(f.glyphs.size());
        return f;
    }();
    return font;
}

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

void countGlyphs(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Line.size()));
}

void drawTextBench(benchmark::State& state, std::int32_t mode) {
    setUp();
    const BitmapFont& font = benchFont();
    std::int64_t i = 0;
    for (auto _ : state) {
        drawText(100, rowY(i++), Line, font, mode, defaultBox);
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

void drawBlendedBench(benchmark::State& state) {
    setUp();
    const BitmapFont& font = benchFont();
    std::int64_t i = 0;
    for (auto _ : state) {
        drawTextBlended(100, rowY(i++), Line, font, 128, defaultBox);
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

// The floor: the same images blitted at the same places, positions worked out beforehand.
void rawBlitBench(benchmark::State& state, BlitMode mode) {
    setUp();
    const BitmapFont& font = benchFont();
    std::vector<const ImageBuffer*> images;
    for (unsigned char c : Line) images.push_back(font.glyphs[c - 32u].image.get());
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::int32_t y = rowY(i++);
        std::int32_t x = 100;
        for (const ImageBuffer* image : images) {
            putImage(nullptr, x, y, image, mode, 128);
            x += GlyphW;
        }
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

struct Pair {
    const char* name;
    const char* text;
    const char* floor;
};
constexpr Pair Pairs[] = {
    {"Trans", "drawText/Trans", "putImage/Trans"},
    {"PSet", "drawText/PSet", "putImage/PSet"},
    {"Alpha", "drawText/Alpha", "putImage/Alpha"},
    {"Blended 128", "drawTextBlended/128", "putImage/Blend"},
};

void checkNoAllocation() {
    setUp();
    const BitmapFont& font = benchFont();
    drawText(0, 0, Line, font, 0, defaultBox);  // the box's lazy set-up happens once
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) {
        drawText(100, rowY(i), Line, font, modeNumber(FontDrawMode::Trans), defaultBox);
        drawText(100, rowY(i), Line, font, modeNumber(FontDrawMode::Alpha), defaultBox);
        drawTextBlended(100, rowY(i), Line, font, 77, defaultBox);
    }
    const long made = allocations.load() - before;
    std::printf("heap allocations in 3000 glyph-path drawing calls: %ld\n", made);
    if (made != 0) {
        std::fprintf(stderr, "text_bench: the glyph path allocated; not timing it\n");
        std::exit(1);
    }
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) {
    using namespace gridfont;
    using namespace gridfont::bench;
    checkNoAllocation();
    benchmark::RegisterBenchmark("drawText/Trans", drawTextBench, std::int32_t{modeNumber(FontDrawMode::Trans)});
    benchmark::RegisterBenchmark("drawText/PSet", drawTextBench, std::int32_t{modeNumber(FontDrawMode::PSet)});
    benchmark::RegisterBenchmark("drawText/Alpha", drawTextBench, std::int32_t{modeNumber(FontDrawMode::Alpha)});
    benchmark::RegisterBenchmark("drawTextBlended/128", drawBlendedBench);
    for (auto [name, mode] : {std::pair{"putImage/Trans", BlitMode::Trans}, std::pair{"putImage/PSet", BlitMode::PSet},
                              std::pair{"putImage/Alpha", BlitMode::Alpha}, std::pair{"putImage/Blend", BlitMode::Blend}})
        benchmark::RegisterBenchmark(name, rawBlitBench, mode);

    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool userRepetitions = false;
    for (char* a : args) userRepetitions |= std::string_view(a).starts_with("--benchmark_repetitions");
    if (!userRepetitions) {
        args.push_back(repetitions.data());
        args.push_back(interleave.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-12s %14s %14s %10s   (target: overhead under 15%%)\n", "mode", "glyphs/s",
                "floor glyphs/s", "overhead");
    for (const Pair& p : Pairs) {
        const auto text = reporter.medianNanoseconds(p.text), floor = reporter.medianNanoseconds(p.floor);
        if (!text || !floor) continue;
        const double perSecond = 40e9 / *text, floorPerSecond = 40e9 / *floor;
        std::printf("%-12s %14.0f %14.0f %9.1f%%\n", p.name, perSecond, floorPerSecond,
                    (*text / *floor - 1.0) * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
