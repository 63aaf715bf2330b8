// The showcase benchmark: the drawing work of one fontdemo pass (the background blit and
// the ten texts, with the committed fonts and background) on a 1024x768 32-bit page, in
// milliseconds and as a share of the 25 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/median_reporter.h"
#include "fontlib/font_library.h"
#include "png/png_decoder.h"
#include "runtime/runtime.h"

namespace gridfont::bench {
namespace {

struct Showcase {
    ImageBuffer* background = nullptr;
    BitmapFont font7, fontB, font4, font2;
};

Showcase& showcase() {
    static Showcase s = [] {
        ::setenv("GRIDFONT_VIDEO", "headless", 1);
        Showcase out;
        initFontLibrary();
        setScreenMode(ScreenMode1024x768, 24, 2);
        const std::filesystem::path data = GRIDFONT_SOURCE_DIR "/data/showcase";
        out.background = loadPng((data / "demo" / "demobgr2.png").string(), PngOutputForm::CompactImage);
        const auto home = std::filesystem::current_path();
        std::filesystem::current_path(data / "Fonts");
        loadFont("font7.ini", out.font7);
        loadFont("fontB.ini", out.fontB);
        loadFont("font4.ini", out.font4);
        loadFont("font2.ini", out.font2);
        std::filesystem::current_path(home);
        out.font4.drawMode = Trans;
        for (const BitmapFont* f : {&out.font7, &out.fontB, &out.font4, &out.font2})
            if (f->status != FontStatus::Loaded) {
                std::fprintf(stderr, "showcase_bench: a showcase font did not load (status %d)\n",
                             static_cast<int>(f->status));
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

void onePass(Showcase& s, std::int32_t scrollOffset, std::int32_t alphaValue) {
    putImage(nullptr, 0, 0, s.background, BlitMode::PSet);
    drawText(120, 20, "THIS DEMO ROCKS.", s.fontB, 0, defaultBox);
    drawText(120, 40, "NEAT, EH?", s.font7, 0, defaultBox);
    drawText(640 - scrollOffset, 140, "HUGE SCROLLING TEXT!!", s.font2, 0, defaultBox);
    drawTextBlended(135, 240, "(5*2)=(7+3)", s.font2, alphaValue, defaultBox);
    drawTextBlended(135, 540, std::to_string(alphaValue), s.font2, alphaValue, defaultBox);
    drawText(10, 310, "Press PGUP and PGDN", s.fontB, 0, defaultBox);
    drawText(10, 360, "to change the", s.fontB, 0, defaultBox);
    drawText(10, 410, "translucency of the", s.fontB, 0, defaultBox);
    drawText(10, 460, "equation above.", s.fontB, 0, defaultBox);
    drawText(20, 510, "PRESS ESCAPE TO EXIT", s.font4, 0, defaultBox);
}

void showcasePass(benchmark::State& state) {
    Showcase& s = showcase();
    std::int32_t scroll = 0;
    for (auto _ : state) {
        scroll = scroll + 5 == 1500 ? 0 : scroll + 5;  // the line moves as in the program
        onePass(s, scroll, 200);
        benchmark::ClobberMemory();
    }
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) {
    using namespace gridfont::bench;
    benchmark::RegisterBenchmark("showcase/pass", showcasePass)->Repetitions(9)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ns = reporter.medianNanoseconds("showcase/pass")) {
        const double ms = *ns / 1e6;
        std::printf("\none showcase pass: %.3f ms = %.1f %% of the 25 ms frame (target: under 1 ms, 4 %%) %s\n",
                    ms, ms / 25.0 * 100.0, ms < 1.0 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
