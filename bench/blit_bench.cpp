// The blit benchmark: putImage in PSet, Trans, Alpha and Blend at 32 bits per pixel, for
// one page-sized image and for a line of glyph-sized ones (where per-call cost shows),
// against memcpy (the floor for PSet) and SDL2's software blitter doing the same job.
//
// Start-up builds the scene and refuses to time anything unless our blits equal the
// reference kernels bit for bit over the benchmark data. The run then uses repetitions
// with random interleaving (unless the command line says otherwise), so drift on a noisy
// machine hits every side alike, and ends with a table of median-time ratios, all taken
// from this one run, beside the targets they are held to.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gridfont/screen.h>
#include "bench/bench_args.h"
#include "bench/bench_names.h"
#include "bench/blit_exactness.h"
#include "bench/blit_scene.h"
#include "bench/bench_require.h"
#include "bench/median_reporter.h"

#if defined(GRIDFONT_BENCH_HAVE_SDL2)
#include "bench/sdl_peers.h"
#endif

namespace gridfont::bench {

namespace {

constexpr std::array<BlitMode, 4> TimedModes = {BlitMode::PSet, BlitMode::Trans, BlitMode::Alpha,
                                                BlitMode::Blend};
constexpr std::array<Extent, 2> Extents = {Extent::Page, Extent::GlyphLine};

void countPixels(benchmark::State& state, Extent extent) {
    const std::int64_t pixels = pixelsPerIteration(extent);
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 4);
}

void oursBenchmark(benchmark::State& state, Extent extent, BlitMode mode) {
    const SourceSet& sources = blitScene().sources(contentFor(mode));
    for (auto _ : state) {
        putSources(extent, sources, mode, BlendAlpha);
        benchmark::ClobberMemory();
    }
    countPixels(state, extent);
}

// The same rows copied straight into the work page: no clipping, no kernel table.
void memcpyBenchmark(benchmark::State& state, Extent extent) {
    struct Copy {
        std::uint8_t* dst;
        const std::uint8_t* src;
        std::int64_t srcPitch;
        std::int32_t height;
        std::size_t rowBytes;
    };
    const SourceSet& sources = blitScene().sources(Content::Random);
    const ImageLayout page = workPageLayout();
    std::vector<Copy> copies;
    auto add = [&](const ImageBuffer* image, Point at) {
        ImageLayout l;
        bench::require(describeImage(image, l), "a source image is refused");
        copies.push_back({page.pixels + static_cast<std::int64_t>(at.y) * page.pitch + at.x * 4,
                          l.pixels, l.pitch, l.height, static_cast<std::size_t>(l.width) * 4});
    };
    if (extent == Extent::Page) add(sources.pageImage.get(), {0, 0});
    else
        for (int i = 0; i < GlyphsPerIteration; ++i)
            add(sources.glyphImages[i].get(), GlyphPositions[i]);

    for (auto _ : state) {
        for (const Copy& c : copies)
            for (std::int32_t row = 0; row < c.height; ++row)
                std::memcpy(c.dst + row * std::int64_t{page.pitch}, c.src + row * c.srcPitch,
                            c.rowBytes);
        benchmark::ClobberMemory();
    }
    countPixels(state, extent);
}

void registerOurs() {
    for (const Extent extent : Extents) {
        for (const BlitMode mode : TimedModes)
            benchmark::RegisterBenchmark(benchmarkName(extent, mode, "gridfont").c_str(),
                                         oursBenchmark, extent, mode);
        benchmark::RegisterBenchmark(benchmarkName(extent, BlitMode::PSet, "memcpy").c_str(),
                                     memcpyBenchmark, extent);
    }
}

// ---- the summary --------------------------------------------------------------------

struct Comparison {
    BlitMode mode;
    const char* peer;
    double limit;  // ours / peer must stay at or under this; 0 = shown for information
};

constexpr std::array<Comparison, 6> Comparisons = {{
    {BlitMode::PSet, "memcpy", 1.30},
    {BlitMode::PSet, "sdl_copy", 0},
    {BlitMode::Trans, "sdl_colour_key", 1.00},
    {BlitMode::Trans, "sdl_colour_key_rle", 0},
    {BlitMode::Alpha, "sdl_pixel_alpha", 1.00},
    {BlitMode::Blend, "sdl_surface_alpha", 1.00},
}};

std::string formatTime(std::optional<double> ns) {
    if (!ns) return "-";
    char text[32];
    if (*ns < 1e3) std::snprintf(text, sizeof text, "%.1f ns", *ns);
    else if (*ns < 1e6) std::snprintf(text, sizeof text, "%.2f us", *ns / 1e3);
    else std::snprintf(text, sizeof text, "%.3f ms", *ns / 1e6);
    return text;
}

// "met" / "MISSED" after the target, or nothing for a comparison shown for information.
std::string verdict(const Comparison& c, std::optional<double> ratio) {
    if (c.limit == 0) return "(info)";
    const std::string target = c.limit == 1.0 ? "< 1.00" : "<= 1.30";
    if (!ratio) return target + "  not run";
    const bool met = c.limit == 1.0 ? *ratio < 1.0 : *ratio <= c.limit;
    return target + (met ? "  met" : "  MISSED");
}

void printSummary(const MedianReporter& reporter) {
    std::printf("\nMedian real time per iteration; ratio = gridfont / peer, "
                "< 1.00: gridfont faster\n");
    std::printf("%-9s %-6s %11s  %-19s %11s %6s  %s\n", "extent", "mode", "gridfont", "peer",
                "peer time", "ratio", "target");
    int met = 0, held = 0;
    for (const Extent extent : Extents) {
        for (const Comparison& c : Comparisons) {
            const auto ours = reporter.medianNanoseconds(benchmarkName(extent, c.mode, "gridfont"));
            const auto peer = reporter.medianNanoseconds(benchmarkName(extent, c.mode, c.peer));
            const auto ratio = ours && peer ? std::optional<double>(*ours / *peer) : std::nullopt;
            char ratioText[16] = "n/a";
            if (ratio) std::snprintf(ratioText, sizeof ratioText, "%.2f", *ratio);
            const std::string v = verdict(c, ratio);
            held += c.limit > 0 ? 1 : 0;
            met += v.ends_with("  met") ? 1 : 0;
            std::printf("%-9s %-6s %11s  %-19s %11s %6s  %s\n", extentName(extent).c_str(),
                        BlitModeNames[static_cast<int>(c.mode)], formatTime(ours).c_str(), c.peer,
                        formatTime(peer).c_str(), ratioText, v.c_str());
        }
    }
    std::printf("targets met: %d of %d\n", met, held);
}

}  // namespace

int run(int argc, char** argv) {
    if (!initialiseBenchmarks(argc, argv, 9, "0.1")) return 1;

    const BlitScene& scene = blitScene();
    std::printf("page %dx%d at 32 bits; glyph line: %d images of %dx%d; Blend alpha %d\n",
                PageWidth, PageHeight, GlyphsPerIteration, GlyphWidth, GlyphHeight, BlendAlpha);
    std::printf("mask share of the glyph content: %.1f %% (page image), %.1f %% (glyph line)\n",
                100 * maskShare(scene.glyphs.page), 100 * maskShare(scene.glyphs.glyphs));

    const ExactnessResult exact = checkAgainstReference();
    if (!exact.exact) {
        std::fprintf(stderr, "bit-exact: NO - %s\n", exact.firstMismatch.c_str());
        return 1;
    }
    std::printf("bit-exact: yes (%d cases against referenceRowKernel, %lld pixels compared)\n",
                exact.cases, static_cast<long long>(exact.pixelsCompared));

    registerOurs();
#if defined(GRIDFONT_BENCH_HAVE_SDL2)
    std::printf("%s\n", sdlDescription().c_str());
    registerSdlPeers();
#else
    std::printf("SDL2 not built in: no SDL peers\n");
#endif
    std::fflush(stdout);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace gridfont::bench

int main(int argc, char** argv) { return gridfont::bench::run(argc, argv); }
