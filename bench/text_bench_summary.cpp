// The text benchmark's tables: each figure beside its target, then the count of targets met.
#include "bench/text_bench_summary.h"

#include <cstdio>
#include <optional>
#include <string>

#include "bench/target_tally.h"
#include "bench/text_glyphs.h"
#include "bench/text_modes.h"

namespace gridfont::bench {

namespace {

// A verdict for the tables: a target whose benchmarks did not run is held and missed.
const char* judge(TargetTally& tally, bool ran, bool ok, const std::string& what) {
    // Because ran is folded in here, a benchmark that did not run is held and missed whatever ok
    // says, and its name gains the suffix.
    tally.judge(ran && ok, what + (ran ? "" : " (not run)"));
    return !ran ? "not run" : ok ? "met" : "MISSED";
}

void printOverheads(const MedianReporter& reporter, TargetTally& tally) {
    std::printf("\n%-12s %14s %14s %10s   target: drawText within 15%% of the raw blits\n", "mode", "glyphs/s",
                "floor glyphs/s", "overhead");
    for (const TextMode& m : TextModes) {
        const auto text = reporter.medianNanoseconds(m.text), floor = reporter.medianNanoseconds(m.floor);
        const bool ran = text && floor;
        // The 0 for a pair that did not run would pass the 15% test, and misses only because judge
        // also looks at ran. 4400 ns over a floor of 4000 ns gives 0.10, met; 4800 ns gives 0.20,
        // missed.
        const double overhead = ran ? *text / *floor - 1.0 : 0;
        const char* verdict = judge(tally, ran, overhead < 0.15, std::string(m.text) + " within 15% of " + m.floor);
        // A call draws 40 characters, so 40e9 / nanoseconds is glyphs per second: 4000 ns gives
        // 10,000,000. The 40 has to follow the line's length in bench/text_bench.cpp.
        if (ran)
            std::printf("%-12s %14.0f %14.0f %9.1f%%   %s\n", m.name, 40e9 / *text, 40e9 / *floor, overhead * 100.0,
                        verdict);
    }
}

// Only modes with a peer hold this target: none without the font file.
void printPeers(const MedianReporter& reporter, TargetTally& tally) {
    std::printf("\n40-character 16 px line, median per call; peer / ours (target: >= 2.00 against the "
                "FreeType + pixman peer of the same mode)\n");
    std::printf("%-12s %-20s %11s %11s %9s  %s\n", "mode", "ours", "time", "peer", "peer/ours", "target");
    // Asks for the font, not for peer medians: with the font present but a peer left out of the
    // run, its targets are still held and missed.
    const bool havePeers = renderedTextFont() != nullptr;
    for (const TextMode& m : TextModes) {
        const auto peer = reporter.medianNanoseconds(m.peer);
        for (const char* ours : {m.text, m.layout}) {
            const auto t = reporter.medianNanoseconds(ours);
            // Leaving before judge keeps these rows out of the tally, so a missing font lowers the
            // held count instead of adding misses.
            if (!havePeers) {
                if (t) std::printf("%-12s %-20s %8.2f us   no peer (font file missing)\n", m.name, ours, *t / 1e3);
                continue;
            }
            const bool ran = t && peer;
            // A peer at 9000 ns against ours at 3000 ns gives 3.00, met.
            const double ratio = ran ? *peer / *t : 0;
            const char* verdict = judge(tally, ran, ratio >= 2.0, std::string(ours) + " at least 2x faster than " + m.peer);
            if (ran)
                std::printf("%-12s %-20s %8.2f us %8.2f us %9.2f  %s\n", m.name, ours, *t / 1e3, *peer / 1e3, ratio,
                            verdict);
        }
    }
    const auto ownPage = reporter.medianNanoseconds("freetype_pixman_own_page");
    const auto alphaPeer = reporter.medianNanoseconds("freetype_pixman/Alpha");
    const auto ttfLine = reporter.medianNanoseconds("sdl_ttf_line");
    const auto alpha = reporter.medianNanoseconds("drawText/Alpha");
    if (ownPage && alphaPeer)
        std::printf("information: freetype_pixman_own_page %.2f us (%.2fx the Alpha peer on the shared page)\n",
                    *ownPage / 1e3, *ownPage / *alphaPeer);
    if (ttfLine && alpha)
        std::printf("information: sdl_ttf_line %.2f us, %.2fx drawText/Alpha\n", *ttfLine / 1e3, *ttfLine / *alpha);
}

void printCopies(const MedianReporter& reporter, TargetTally& tally) {
    const auto pixmanCopy = reporter.medianNanoseconds("pixman_src_24x32");
    std::printf("\n24x32 PSet copy, median per blit; ours / pixman SRC (target <= 1.00)\n");
    for (const char* ours : {"putImage_pset_24x32", "glyph_blit_pset_24x32"}) {
        const auto t = reporter.medianNanoseconds(ours);
        const bool ran = t && pixmanCopy;
        // ran stands before the comparison because arguments are worked out before judge is
        // entered: without it an absent median would be dereferenced here.
        const char* verdict =
            judge(tally, ran, ran && *t <= *pixmanCopy, std::string(ours) + " no slower than pixman_src_24x32");
        if (ran)
            std::printf("  %-22s %7.1f ns   pixman %7.1f ns   ratio %5.2f %s\n", ours, *t, *pixmanCopy,
                        *t / *pixmanCopy, verdict);
    }
}

}  // namespace

void printTextSummary(const MedianReporter& reporter) {
    // One tally passes through the three tables, so missed names come out in table order and
    // printEnd has to be last. With the font 14 targets are held (4 overheads, 8 peer rows, 2
    // copies), without it 6.
    TargetTally tally;
    printOverheads(reporter, tally);
    printPeers(reporter, tally);
    printCopies(reporter, tally);
    tally.printEnd();
}

}  // namespace gridfont::bench
