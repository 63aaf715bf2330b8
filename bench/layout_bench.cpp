// The layout benchmark: a 1,000-character UTF-8 paragraph (Latin, Greek, Cyrillic)
// wrapped in a 600-pixel box and drawn, next to SDL2_ttf's wrapped blended rendering of
// the same text with the same TrueType font at the same pixel size plus its blit onto a
// 1024x768 surface, in one run. Also the layout alone (measureLayout), per character.
//
// Our font is data/layout/sans17 (DejaVu Sans at 17 pixels, baked by fontbake with code
// points and kerning); SDL2_ttf opens DejaVuSans.ttf (Debian's fonts-dejavu-core) at 17.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>
#include "bench/bench_paragraph.h"
#include "bench/median_reporter.h"

namespace gridfont::bench {
namespace {

constexpr const char* TrueTypeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int PixelSize = 17;
constexpr std::int32_t BoxWidth = 600;

struct Setup {
    std::string text;
    std::size_t characters = 0;
    BitmapFont font;
    TTF_Font* ttf = nullptr;
    SDL_Surface* screen = nullptr;
};

// Built on the first call and shared by all the benchmarks. They call it before their timed loops,
// so loading fonts and opening the screen is not part of any figure.
Setup& setup() {
    static Setup s = [] {
        Setup v;
        v.text = paragraph(v.characters);
        ::setenv("GRIDFONT_VIDEO", "headless", 1);
        initFontLibrary();
        const std::string folder = std::string(GRIDFONT_SOURCE_DIR) + "/data/layout";
        // The folder is changed only once the screen mode is set, and it must be changed before
        // loadFont below, which is given a bare file name.
        if (!setScreenMode(ScreenMode1024x768, 32, 1) || !changeDirectory(folder)) {
            std::fprintf(stderr, "layout_bench: no screen, or no folder %s\n", folder.c_str());
            std::exit(1);
        }
        loadFont("sans17.ini", v.font);
        if (v.font.status != FontStatus::Loaded) {
            std::fprintf(stderr, "layout_bench: cannot load %s/sans17.ini\n", folder.c_str());
            std::exit(1);
        }
        // TTF_Init returns 0 on success and has to succeed before a font can be opened; the short
        // circuit keeps that order. Either failure ends the program with the same message.
        if (TTF_Init() != 0 || !(v.ttf = TTF_OpenFont(TrueTypeFile, PixelSize))) {
            std::fprintf(stderr, "layout_bench: SDL2_ttf cannot open %s\n", TrueTypeFile);
            std::exit(1);
        }
        v.screen = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
        return v;
    }();
    return s;
}

// The box starts at 20, 20, where the SDL side also blits, and both wrap at BoxWidth, so the two
// do comparable work. Its bottom edge, 20 + 740 = 760, stays within the 768 rows of the screen.
TextBox benchBox() {
    TextBox box;
    box.x = 20;
    box.y = 20;
    box.width = BoxWidth;
    box.height = 740;
    box.clip = -1;
    return box;
}

// Called after the timed loop, when the iteration count is final. Items are characters, so the
// console's rate reads as characters per second.
void perCharacter(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(setup().characters));
}

void layoutAndDraw(benchmark::State& state) {
    Setup& s = setup();
    TextBox box = benchBox();
    for (auto _ : state) benchmark::DoNotOptimize(drawLayout(s.text, s.font, box));
    perCharacter(state);
}

void layoutOnly(benchmark::State& state) {
    Setup& s = setup();
    const TextBox box = benchBox();
    for (auto _ : state) benchmark::DoNotOptimize(measureLayout(s.text, s.font, box));
    perCharacter(state);
}

// TTF_RenderUTF8_Blended_Wrapped returns a new surface each time, owned by the caller, so its
// allocation and release are part of the time measured.
void sdlTtfWrappedAndBlit(benchmark::State& state) {
    Setup& s = setup();
    const SDL_Color white{0xF2, 0xF5, 0xFF, 0xFF};
    for (auto _ : state) {
        SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(s.ttf, s.text.c_str(), white, BoxWidth);
        // Made afresh each iteration because SDL_BlitSurface writes the clipped rectangle back
        // into it. Only the position is read; the zero size has no effect.
        SDL_Rect at{20, 20, 0, 0};
        SDL_BlitSurface(text, nullptr, s.screen, &at);
        SDL_FreeSurface(text);
    }
    perCharacter(state);
}

}  // namespace
}  // namespace gridfont::bench

int main(int argc, char** argv) {
    using namespace gridfont::bench;
    // These names are the keys for the median lookups below, so a name changed here must change
    // there too.
    benchmark::RegisterBenchmark("layout+draw/drawLayout", layoutAndDraw);
    benchmark::RegisterBenchmark("layout+draw/SDL2_ttf", sdlTtfWrappedAndBlit);
    benchmark::RegisterBenchmark("layout only/measureLayout", layoutOnly);
    std::vector<char*> args(argv, argv + argc);
    // args holds bare pointers, so this string has to stay alive while they are in use.
    std::string repetitions = "--benchmark_repetitions=5";
    bool userRepetitions = false;
    // A repetition count on the command line wins; the default of 5 is added only when none of the
    // arguments starts with that flag.
    for (char* a : args) userRepetitions |= std::string_view(a).starts_with("--benchmark_repetitions");
    if (!userRepetitions) args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Each is empty when its benchmark did not run, for instance when a filter left it out.
    const auto ours = reporter.medianNanoseconds("layout+draw/drawLayout");
    const auto peer = reporter.medianNanoseconds("layout+draw/SDL2_ttf");
    const auto layout = reporter.medianNanoseconds("layout only/measureLayout");
    const double n = static_cast<double>(setup().characters);
    std::printf("\n%zu characters wrapped in %d pixels, DejaVu Sans at %d px\n", setup().characters, BoxWidth,
                PixelSize);
    // The one target this program holds; a missed one is named above the count.
    const bool met = ours && peer && *peer / *ours >= 20.0;
    // With 80 us for drawLayout and 2,000 us for SDL2_ttf the ratio is 25.0x and the target is
    // met. If either is absent, met is false and the target counts as missed, marked "(not run)"
    // below.
    if (ours && peer)
        std::printf("drawLayout %.1f us, SDL2_ttf wrapped blended + blit %.1f us: %.1fx faster (target: 20x) %s\n",
                    *ours / 1e3, *peer / 1e3, *peer / *ours, met ? "met" : "MISSED");
    // The median covers the whole paragraph, so it is divided by the character count: 50,000 ns
    // over 1,000 characters is 50.0 ns each.
    if (layout) std::printf("layout alone: %.1f ns per character\n", *layout / n);
    if (!met) std::printf("missed: drawLayout at least 20x faster than SDL2_ttf wrapped blended + blit%s\n",
                          ours && peer ? "" : " (not run)");
    std::printf("targets met: %d of 1\n", met ? 1 : 0);
    benchmark::Shutdown();
    // A missed target shows only in the printed text; the exit status stays 0.
    return 0;
}
