// The one-bit font benchmark: Unifont (Debian's xfonts-unifont, about 57,000 glyphs in one
// gzip-compressed PCF file) loaded by loadFont without a screen, at 32 bits, and released,
// against FreeType's PCF driver opening the same file and rendering every glyph of its
// charmap to a one-bit bitmap that is copied out as a program would keep it.
//
// Two targets, both from this one run:
// (a) time: gridfont's median load / FreeType's median < 1.00;
// (b) memory: what the loaded font holds, measured from the process (glibc's mallinfo2,
//     in use before and after the load: it counts every block, the std::vector and
//     make_shared ones that bypass the library's allocation seam too), at most twice the
//     bytes of its glyph pixels at 32 bits (the sum of width * height * 4). The bytes the
//     seam counts (tests/support/allocation_probe.h) are printed beside it.
// Without unifont.pcf.gz the program says so and measures nothing.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gridfont/loader.h>
#include "bench/bench_args.h"
#include "bench/bench_require.h"
#include "bench/median_reporter.h"
#include "tests/support/allocation_probe.h"

namespace gridfont::bench {

namespace {

const char* const UnifontFile = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
const char* const Ours = "unifont_load/gridfont";
const char* const Peer = "unifont_load/freetype";

// A glyph as a FreeType program keeps it after FT_Load_Char: its bitmap copied out of the
// slot (which the next load overwrites), with its placement.
struct KeptBitmap {
    std::int32_t width = 0, rows = 0, pitch = 0, left = 0, top = 0, advance = 0;
    std::vector<unsigned char> bits;
};

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        require(FT_Init_FreeType(&l) == 0, "FreeType does not start");
        return l;
    }();
    return library;
}

// FT_New_Face, every charmap code rendered in one bit and copied, FT_Done_Face.
std::size_t loadWithFreeType(std::vector<KeptBitmap>& kept) {
    kept.clear();
    FT_Face face = nullptr;
    require(FT_New_Face(freeType(), UnifontFile, 0, &face) == 0, "FreeType cannot open unifont.pcf.gz");
    require(face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0, "FreeType has no size for Unifont");
    kept.reserve(static_cast<std::size_t>(face->num_glyphs));
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        KeptBitmap k;
        k.width = static_cast<std::int32_t>(b.width);
        k.rows = static_cast<std::int32_t>(b.rows);
        k.pitch = b.pitch;
        k.left = slot->bitmap_left;
        k.top = slot->bitmap_top;
        k.advance = static_cast<std::int32_t>(slot->advance.x >> 6);
        const std::size_t bytes = static_cast<std::size_t>(b.pitch < 0 ? -b.pitch : b.pitch) * b.rows;
        if (bytes > 0) k.bits.assign(b.buffer, b.buffer + bytes);
        kept.push_back(std::move(k));
    }
    FT_Done_Face(face);
    return kept.size();
}

void freeTypeBenchmark(benchmark::State& state) {
    std::vector<KeptBitmap> kept;
    std::size_t glyphs = 0;
    for (auto _ : state) {
        glyphs = loadWithFreeType(kept);
        benchmark::DoNotOptimize(kept.data());
        kept = {};  // the bitmaps released, as the font would be
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs));
}

void gridfontBenchmark(benchmark::State& state) {
    std::int32_t glyphs = 0;
    for (auto _ : state) {
        BitmapFont font;
        loadFont(UnifontFile, font, FontLoadOptions{});
        require(font.status == FontStatus::Loaded, "loadFont did not load unifont.pcf.gz");
        glyphs = font.glyphCount;
        freeFont(font);
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}

// ---- memory ---------------------------------------------------------------------------

std::uint64_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // Blocks past the mmap threshold (the glyph table) are counted apart from the arena's.
    return m.uordblks + m.hblkhd;
}

struct MemoryFigures {
    std::int32_t glyphs = 0;
    std::uint64_t pixelBytes = 0;  // sum of width * height * 4
    std::uint64_t seamBytes = 0;   // held through the allocation seam after the load
    std::uint64_t processBytes = 0;
};

MemoryFigures measureMemory() {
    MemoryFigures m;
    {
        // The seam's count: the probe's own size table lives on the heap too, so this load
        // is not the one measured from the process.
        testing::AllocationProbe probe;
        BitmapFont font;
        loadFont(UnifontFile, font, FontLoadOptions{});
        require(font.status == FontStatus::Loaded, "loadFont did not load unifont.pcf.gz");
        m.seamBytes = probe.liveBytes();
        freeFont(font);
    }
    malloc_trim(0);
    const std::uint64_t before = heapInUse();
    BitmapFont font;
    loadFont(UnifontFile, font, FontLoadOptions{});
    const std::uint64_t after = heapInUse();
    require(font.status == FontStatus::Loaded, "loadFont did not load unifont.pcf.gz");
    m.processBytes = after > before ? after - before : 0;
    m.glyphs = font.glyphCount;
    for (const GlyphEntry& g : font.glyphs)
        m.pixelBytes += static_cast<std::uint64_t>(g.width) * static_cast<std::uint64_t>(g.height) * 4;
    freeFont(font);
    return m;
}

// ---- the summary ----------------------------------------------------------------------

double mebibytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

void printSummary(const MedianReporter& reporter, const MemoryFigures& memory) {
    const auto ours = reporter.medianNanoseconds(Ours);
    const auto peer = reporter.medianNanoseconds(Peer);
    const bool timed = ours && peer && *peer > 0;
    const double timeRatio = timed ? *ours / *peer : 0;
    const double memoryRatio =
        memory.pixelBytes > 0 ? static_cast<double>(memory.processBytes) / static_cast<double>(memory.pixelBytes) : 0;
    const double seamRatio =
        memory.pixelBytes > 0 ? static_cast<double>(memory.seamBytes) / static_cast<double>(memory.pixelBytes) : 0;

    std::printf("\nUnifont, %d glyphs: median real time per load; ratio = gridfont / FreeType\n", memory.glyphs);
    std::printf("  gridfont loadFont + freeFont          %9.2f ms\n", ours ? *ours / 1e6 : -1.0);
    std::printf("  FreeType open, render, copy, done     %9.2f ms\n", peer ? *peer / 1e6 : -1.0);
    std::printf("Memory the loaded font holds, against its glyph pixels at 32 bits (%.2f MiB)\n",
                mebibytes(memory.pixelBytes));
    std::printf("  through the allocation seam           %9.2f MiB  %5.2f x  (information)\n",
                mebibytes(memory.seamBytes), seamRatio);
    std::printf("  from the process (mallinfo2)          %9.2f MiB  %5.2f x\n\n", mebibytes(memory.processBytes),
                memoryRatio);

    int met = 0;
    const bool timeMet = timed && timeRatio < 1.0;
    const bool memoryMet = memory.pixelBytes > 0 && memoryRatio <= 2.0;
    char ratioText[16] = "n/a";
    if (timed) std::snprintf(ratioText, sizeof ratioText, "%.2f", timeRatio);
    std::printf("load time gridfont / FreeType      %6s    target < 1.00  %s\n", ratioText,
                !timed ? "not run" : timeMet ? "met" : "MISSED");
    std::printf("held bytes / glyph pixel bytes     %6.2f    target <= 2.00  %s\n", memoryRatio,
                memoryMet ? "met" : "MISSED");
    met += timeMet ? 1 : 0;
    met += memoryMet ? 1 : 0;
    if (!timeMet) std::printf("missed: (a) Unifont loads in less time than FreeType takes\n");
    if (!memoryMet) std::printf("missed: (b) the loaded font holds at most 2x its glyph pixel bytes\n");
    std::printf("targets met: %d of 2\n", met);
}

}  // namespace

int run(int argc, char** argv) {
    if (!initialiseBenchmarks(argc, argv, 7, "0.3")) return 1;

    if (!std::filesystem::is_regular_file(UnifontFile)) {
        std::printf("skipped: %s is absent (install the Debian package xfonts-unifont); nothing measured\n",
                    UnifontFile);
        return 0;
    }
    // Both sides first once, untimed: they must agree on the glyph count.
    std::vector<KeptBitmap> kept;
    const std::size_t freeTypeGlyphs = loadWithFreeType(kept);
    kept = {};
    const MemoryFigures memory = measureMemory();
    std::printf("%s: FreeType renders %zu glyphs, loadFont loads %d\n", UnifontFile, freeTypeGlyphs, memory.glyphs);
    require(freeTypeGlyphs == static_cast<std::size_t>(memory.glyphs), "FreeType and loadFont count other glyphs");
    std::fflush(stdout);

    benchmark::RegisterBenchmark(Ours, gridfontBenchmark)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Peer, freeTypeBenchmark)->Unit(benchmark::kMillisecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, memory);
    benchmark::Shutdown();
    return 0;
}

}  // namespace gridfont::bench

int main(int argc, char** argv) { return gridfont::bench::run(argc, argv); }
