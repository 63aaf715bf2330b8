// The glyph-run benchmark: layoutGlyphRun of the layout benchmark's 1,000-character UTF-8
// paragraph (bench_paragraph.h) wrapped in a 600-pixel box, with data/layout/sans17
// (DejaVu Sans at 17 pixels) loaded without a screen, with its atlas pages (what a GPU
// renderer does each frame) and without, next to measureLayout of the same text (the
// layout alone, drawing's lower bound), in one run. The figure is nanoseconds per glyph
// (per run entry), the counter per_glyph.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gridfont/atlas.h>
#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>
#include "bench/bench_args.h"
#include "bench/bench_paragraph.h"
#include "bench/median_reporter.h"

namespace gridfont::bench {
namespace {

constexpr std::int32_t BoxWidth = 600;

struct Setup {
    std::string text;
    std::size_t characters = 0;
    std::size_t glyphs = 0;  // entries of the run
    BitmapFont font;
    FontAtlas atlas;
    TextBox box;
};

Setup& setup() {
    static Setup s = [] {
        Setup v;
        v.text = paragraph(v.characters);
        initFontLibrary();
        const std::string file = std::string(GRIDFONT_SOURCE_DIR) + "/data/layout/sans17.ini";
        loadFont(file, v.font, FontLoadOptions{});
        if (v.font.status != FontStatus::Loaded) {
            std::fprintf(stderr, "glyph_run_bench: cannot load %s\n", file.c_str());
            std::exit(1);
        }
        v.atlas = buildFontAtlas(v.font);
        if (v.atlas.status != AtlasStatus::Built) {
            std::fprintf(stderr, "glyph_run_bench: no atlas: %s\n", v.atlas.message.c_str());
            std::exit(1);
        }
        v.box.x = 20;
        v.box.y = 20;
        v.box.width = BoxWidth;
        v.box.height = 740;
        v.box.clip = -1;
        v.glyphs = layoutGlyphRun(v.text, v.font, v.box, {}, &v.atlas).entries.size();
        return v;
    }();
    return s;
}

void perGlyph(benchmark::State& state) {
    const auto glyphs = static_cast<double>(setup().glyphs);
    // Seconds per glyph: the console prints it with its prefix (for instance 25.1ns).
    state.counters["per_glyph"] =
        benchmark::Counter(glyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(setup().glyphs));
}

void runWithAtlas(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(layoutGlyphRun(s.text, s.font, s.box, {}, &s.atlas));
    perGlyph(state);
}

void runWithoutAtlas(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(layoutGlyphRun(s.text, s.font, s.box));
    perGlyph(state);
}

void layoutOnly(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(measureLayout(s.text, s.font, s.box));
    perGlyph(state);
}

int run(int argc, char** argv) {
    if (!initialiseBenchmarks(argc, argv, 7, "0.3")) return 1;

    benchmark::RegisterBenchmark("glyph run/layoutGlyphRun with atlas", runWithAtlas);
    benchmark::RegisterBenchmark("glyph run/layoutGlyphRun", runWithoutAtlas);
    benchmark::RegisterBenchmark("layout only/measureLayout", layoutOnly);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const Setup& s = setup();
    const double glyphs = static_cast<double>(s.glyphs);
    std::printf("\n%zu characters (%zu glyphs) wrapped in %d pixels, DejaVu Sans at 17 px, %zu atlas page(s)\n",
                s.characters, s.glyphs, BoxWidth, s.atlas.pages.size());
    if (const auto t = reporter.medianNanoseconds("glyph run/layoutGlyphRun with atlas"))
        std::printf("glyph-run layout with atlas: %.1f ns per glyph (%.1f us per paragraph)\n", *t / glyphs, *t / 1e3);
    if (const auto t = reporter.medianNanoseconds("glyph run/layoutGlyphRun"))
        std::printf("glyph-run layout without atlas: %.1f ns per glyph\n", *t / glyphs);
    if (const auto t = reporter.medianNanoseconds("layout only/measureLayout"))
        std::printf("measureLayout: %.1f ns per glyph\n", *t / glyphs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) { return gridfont::bench::run(argc, argv); }
