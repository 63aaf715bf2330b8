// The showcase benchmark: the drawing work of one fontdemo pass (the background blit and
// the ten texts, with the committed fonts and background) on a 1024x768 32-bit page, in
// milliseconds and as a share of the 25 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
#include "bench/bench_require.h"
#include "bench/median_reporter.h"
#include "programs/fontdemo/showcase_pass.h"

namespace gridfont::bench {
namespace {

// Times showcase::drawPass over pictures and fonts that are loaded once, then reports the median
// against the frame budget. The first call to loadedShowcase sets up the library, screen,
// background and fonts, and exits if any of the checks fails. showcasePass fetches that shared
// state before its timed loop, so loading stays out of the figures, and main prints the summary
// from the reporter's median.
struct Showcase {
    ImageBuffer* background = nullptr;
    showcase::Fonts fonts;
};

Showcase& loadedShowcase() {
    static Showcase s = [] {
        ::setenv("GRIDFONT_VIDEO", "headless", 1);
        Showcase out;
        initFontLibrary();
        bench::require(setScreenMode(ScreenMode1024x768, 24, 2), "the 1024x768 24-bit screen is refused");
        const std::filesystem::path data = GRIDFONT_SOURCE_DIR "/data/showcase";
        out.background = loadPng((data / "demo" / "demobgr2.png").string(), PngOutputForm::CompactImage);
        // loadFonts is given no directory, so the working directory is switched to the fonts'
        // folder for the call and then put back.
        const auto home = std::filesystem::current_path();
        std::filesystem::current_path(data / "Fonts");
        showcase::loadFonts(out.fonts);
        std::filesystem::current_path(home);
        const showcase::Fonts& f = out.fonts;
        for (const BitmapFont* font : {&f.font7, &f.fontB, &f.font4, &f.font2})
            if (font->status != FontStatus::Loaded) {
                std::fprintf(stderr, "showcase_bench: a showcase font did not load (status %d)\n",
                             static_cast<int>(font->status));
                std::exit(1);
            }
        if (!out.background) {
            std::fprintf(stderr, "showcase_bench: the background did not decode\n");
            std::exit(1);
        }
        return out;
    }();
    return s;
}

void showcasePass(benchmark::State& state) {
    Showcase& s = loadedShowcase();
    std::int32_t scroll = 0;
    for (auto _ : state) {
        // Steps by 5 and wraps before reaching 1500: 1490, 1495, 0, a cycle of 300 passes. The
        // equality test works because scroll starts at 0 and stays a multiple of 5.
        scroll = scroll + 5 == 1500 ? 0 : scroll + 5;  // the line moves as in the program
        showcase::drawPass(s.background, s.fonts, scroll, 200);
        benchmark::ClobberMemory();
    }
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) {
    using namespace gridfont::bench;
    // Nine repetitions supply the median, and only the aggregates are reported.
    benchmark::RegisterBenchmark("showcase/pass", showcasePass)->Repetitions(9)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Without a median, for instance when a filter leaves the benchmark out, no summary is
    // printed.
    if (const auto ns = reporter.medianNanoseconds("showcase/pass")) {
        // Nanoseconds to milliseconds: 500,000 ns is 0.5 ms, or 2.0 % of the frame, and counts as
        // met.
        const double ms = *ns / 1e6;
        std::printf("\none showcase pass: %.3f ms = %.1f %% of the 25 ms frame (target: under 1 ms, 4 %%) %s\n",
                    ms, ms / 25.0 * 100.0, ms < 1.0 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
