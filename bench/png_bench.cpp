// The PNG decoding benchmark: decodePng against libspng, libpng and stb_image on the same
// generated files, all to 8-bit RGBA from memory, with zlib inflating the same IDAT stream
// as the floor no decoder on zlib can beat, and libdeflate's decompression of it as the floor
// of a decoder on libdeflate. The corpus ends with a 512x512 anti-aliased font sheet, the
// picture a font loads, which has a target of its own.
//
// Start-up builds the corpus, describes it (sizes, filter types used) and refuses to time
// anything unless every decoder's output equals libspng's pixel for pixel. The run uses
// random interleaving so drift on a shared machine hits every side alike, and ends with
// tables of median times and ratios from this one run, beside the targets they are held to.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/png_bench_agree.h"
#include "bench/png_bench_allocations.h"
#include "bench/png_bench_corpus.h"
#include "bench/png_bench_peers.h"
#include "bench/target_tally.h"

#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
#include <gridfont/png.h>
#include "bench/png_bench_memory.h"
#include "bench/png_bench_ours.h"
#include "bench/png_bench_parallel.h"
#endif

namespace gridfont::bench {

namespace {

constexpr const char* Ours = "gridfont";
constexpr const char* Floor = "uncompress";
constexpr const char* FastFloor = "libdeflate";
// The chunk CRC over the whole file, by zlib and by libdeflate (information: which is faster).
constexpr const char* CrcZlib = "crc32_zlib";
constexpr const char* CrcLibdeflate = "crc32_libdeflate";
constexpr std::array<const char*, 3> Peers = {"libspng", "libpng", "stb_image"};

#if defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
constexpr bool HaveOurs = false;
#else
constexpr bool HaveOurs = true;
#endif

// Repetitions and iterations per benchmark: the 4096x4096 decodes take a large part of a
// second each, so they get few of both to keep a full run to a few minutes.
constexpr int SmallRepetitions = 7;
constexpr double SmallMinSeconds = 0.1;
constexpr int LargeRepetitions = 3;
constexpr int LargeIterations = 2;

std::string benchmarkName(const CorpusImage& image, const char* side) {
    return image.name + "/" + side;
}

void countPixels(benchmark::State& state, const CorpusImage& image) {
    state.SetItemsProcessed(state.iterations() * image.pixels());
}

void peerBenchmark(benchmark::State& state, const CorpusImage* image,
                   RgbaPixels (*decode)(const CorpusImage&)) {
    for (auto _ : state) {
        RgbaPixels pixels = decode(*image);
        benchmark::DoNotOptimize(pixels.bytes.get());
        benchmark::ClobberMemory();
    }
    countPixels(state, *image);
}

// The output buffer is made and touched once, outside the loop: the floor is inflation alone.
void floorBenchmark(benchmark::State& state, const CorpusImage* image) {
    std::vector<std::uint8_t> out(image->inflatedBytes);
    for (auto _ : state) {
        inflateImageData(*image, out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state, *image);
}

// libdeflate's zlib decompression of the same stream: the floor of a decoder built on it.
void fastFloorBenchmark(benchmark::State& state, const CorpusImage* image) {
    std::vector<std::uint8_t> out(image->inflatedBytes);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        if (libdeflate_zlib_decompress(inflater, image->idat.data(), image->idat.size(), out.data(),
                                       out.size(), nullptr) != LIBDEFLATE_SUCCESS) {
            state.SkipWithError("libdeflate refused the stream");
            break;
        }
        benchmark::ClobberMemory();
    }
    libdeflate_free_decompressor(inflater);
    countPixels(state, *image);
}

void crcBenchmark(benchmark::State& state, const CorpusImage* image, bool zlib) {
    const std::uint8_t* bytes = image->file.data();
    const std::size_t size = image->file.size();
    for (auto _ : state) {
        const std::uint32_t crc = zlib ? static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(size)))
                                       : libdeflate_crc32(0, bytes, size);
        benchmark::DoNotOptimize(crc);
    }
    countPixels(state, *image);
}

#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
void oursBenchmark(benchmark::State& state, const CorpusImage* image) {
    for (auto _ : state) {
        ImageBuffer* decoded = decodeWithGridfont(*image);
        if (decoded == nullptr) {
            state.SkipWithError("decodePng refused the file");
            break;
        }
        benchmark::DoNotOptimize(decoded);
        imageDestroy(decoded);
    }
    countPixels(state, *image);
}
#endif

// What the command line already settles for every benchmark; per-benchmark settings would
// override it, so shape leaves those alone.
struct GivenFlags {
    bool repetitions = false;
    bool minTime = false;
};

void shape(benchmark::internal::Benchmark* b, const CorpusImage& image, GivenFlags given) {
    b->Unit(benchmark::kMillisecond);
    if (!given.minTime) {
        if (image.large())
            b->Iterations(LargeIterations);
        else
            b->MinTime(SmallMinSeconds);
    }
    if (!given.repetitions) b->Repetitions(image.large() ? LargeRepetitions : SmallRepetitions);
}

void registerAll(const std::vector<CorpusImage>& corpus, GivenFlags given) {
    constexpr std::array<RgbaPixels (*)(const CorpusImage&), 3> peerDecoders = {
        decodeWithSpng, decodeWithLibpng, decodeWithStb};
    for (const CorpusImage& image : corpus) {
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
        shape(
            benchmark::RegisterBenchmark(benchmarkName(image, Ours).c_str(), oursBenchmark, &image),
            image, given);
#endif
        for (std::size_t p = 0; p < Peers.size(); ++p)
            shape(benchmark::RegisterBenchmark(benchmarkName(image, Peers[p]).c_str(),
                                               peerBenchmark, &image, peerDecoders[p]),
                  image, given);
        shape(benchmark::RegisterBenchmark(benchmarkName(image, Floor).c_str(), floorBenchmark,
                                           &image),
              image, given);
        shape(benchmark::RegisterBenchmark(benchmarkName(image, FastFloor).c_str(), fastFloorBenchmark,
                                           &image),
              image, given);
        if (image.kind == PictureKind::FontSheet || image.name == "rgba_1024x768") {
            shape(benchmark::RegisterBenchmark(benchmarkName(image, CrcZlib).c_str(), crcBenchmark, &image, true),
                  image, given);
            shape(benchmark::RegisterBenchmark(benchmarkName(image, CrcLibdeflate).c_str(), crcBenchmark, &image,
                                               false),
                  image, given);
        }
    }
}

// ---- the corpus and the agreement check ---------------------------------------------

void describeCorpus(const std::vector<CorpusImage>& corpus, double seconds) {
    std::printf("%s\n", peerVersions().c_str());
    std::printf("corpus: %zu images written by libpng at zlib level 6, made in %.1f s\n",
                corpus.size(), seconds);
    std::printf("%-22s %9s %9s %6s  rows per filter: %6s %6s %6s %6s %6s\n", "image", "file KiB",
                "inflated", "ratio", "None", "Sub", "Up", "Avg", "Paeth");
    for (const CorpusImage& c : corpus) {
        std::int64_t rows = 0;
        for (const std::int64_t r : c.filterRows) rows += r;
        std::printf("%-22s %9.0f %9.0f %6.2f  %16s", c.name.c_str(), c.file.size() / 1024.0,
                    c.inflatedBytes / 1024.0, static_cast<double>(c.inflatedBytes) / c.file.size(),
                    "");
        for (const std::int64_t r : c.filterRows) std::printf(" %5.1f%%", 100.0 * r / rows);
        std::printf("\n");
    }
}

bool decodersAgree(const std::vector<CorpusImage>& corpus) {
    std::vector<NamedDecoder> decoders = {{"libpng", decodeWithLibpng},
                                          {"stb_image", decodeWithStb}};
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
    decoders.insert(decoders.begin(), {Ours, gridfontAsRgba});
#endif
    const Agreement a = checkAgreement(corpus, decoders);
    if (!a.agree) {
        std::fprintf(stderr, "decoders agree: NO\n%s", a.mismatches.c_str());
        return false;
    }
    std::printf("decoders agree: yes (%s%s against libspng's RGBA8 output, %lld pixels compared)\n",
                HaveOurs ? "gridfont, " : "", "libpng, stb_image",
                static_cast<long long>(a.pixelsCompared));
    return true;
}

// The file again with its image data cut into IDAT chunks of at most the given size.
std::vector<std::uint8_t> splitImageData(const CorpusImage& image, std::size_t piece) {
    const std::vector<std::uint8_t>& f = image.file;
    std::vector<std::uint8_t> out(f.begin(), f.begin() + 8);
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::uint8_t* data, std::size_t length) {
        put32(static_cast<std::uint32_t>(length));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data, data + length);
        put32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(length + 4))));
    };
    bool idatWritten = false;
    for (std::size_t at = 8; at + 12 <= f.size();) {
        const std::size_t length = std::size_t{f[at]} << 24 | std::size_t{f[at + 1]} << 16 | std::size_t{f[at + 2]} << 8 | f[at + 3];
        const std::string type(f.begin() + static_cast<std::ptrdiff_t>(at + 4), f.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type != "IDAT") {
            chunk(type.c_str(), f.data() + at + 8, length);
        } else if (!idatWritten) {
            for (std::size_t i = 0; i < image.idat.size(); i += piece)
                chunk("IDAT", image.idat.data() + i, std::min(piece, image.idat.size() - i));
            idatWritten = true;
        }
        at += 12 + length;
    }
    return out;
}

// One decode of each image by each decoder, its heap allocations counted (operator new
// goes through malloc too).
void describeAllocations(const std::vector<CorpusImage>& corpus) {
    std::vector<NamedDecoder> decoders = {
        {"libspng", decodeWithSpng}, {"libpng", decodeWithLibpng}, {"stb_image", decodeWithStb}};
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
    decoders.insert(decoders.begin(), {Ours, gridfontAsRgba});
#endif
    std::printf("\nHeap allocations per decode\n%-22s", "image");
    for (const NamedDecoder& d : decoders) std::printf(" %11s", d.name);
    std::printf("\n");
    for (const CorpusImage& image : corpus) {
        std::printf("%-22s", image.name.c_str());
        for (const NamedDecoder& d : decoders) {
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
            // Ours is counted alone: gridfontAsRgba's conversion to RGBA is the bench's.
            if (d.decode == gridfontAsRgba) {
                std::printf(" %11ld", allocationsDuring([&] { imageDestroy(decodeWithGridfont(image)); }));
                continue;
            }
#endif
            std::printf(" %11ld", allocationsDuring([&] { RgbaPixels p = d.decode(image); }));
        }
        std::printf("\n");
    }
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
    // The chunk count does not change ours: the same files with one IDAT chunk per 64 bytes.
    for (const CorpusImage& image : corpus) {
        if (image.large()) continue;
        const std::vector<std::uint8_t> split = splitImageData(image, 64);
        long made = 0;
        bool decoded = false;
        made = allocationsDuring([&] {
            ImageBuffer* out = decodePng(split.data(), static_cast<std::int32_t>(split.size()), PngOutputForm::CompactImage);
            decoded = out != nullptr;
            imageDestroy(out);
        });
        std::printf("%s in %zu IDAT chunks of 64 bytes: gridfont %ld allocations%s\n", image.name.c_str(),
                    (image.idat.size() + 63) / 64, made, decoded ? "" : " (REFUSED)");
    }
#endif
}

// ---- the summary --------------------------------------------------------------------

std::string formatTime(std::optional<double> ns) {
    if (!ns) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", *ns / 1e6);
    return text;
}

std::string formatRatio(std::optional<double> r) {
    if (!r) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", *r);
    return text;
}

class Summary {
public:
    Summary(const MedianReporter& reporter, const std::vector<CorpusImage>& corpus)
        : reporter_(reporter), corpus_(corpus) {}

    // The tables; the targets they hold go into tally.
    void print(TargetTally& tally) const {
        printMedians();
        printFloorShares();
        if (HaveOurs) printTargets(tally);
    }

private:
    std::optional<double> median(const CorpusImage& image, const char* side) const {
        return reporter_.medianNanoseconds(benchmarkName(image, side));
    }
    std::optional<double> ratio(const CorpusImage& image, const char* side,
                                const char* peer) const {
        const auto a = median(image, side), b = median(image, peer);
        return a && b ? std::optional<double>(*a / *b) : std::nullopt;
    }
    // Geometric mean over the images where both sides ran.
    std::optional<double> geometricMean(const char* side, const char* peer) const {
        double logSum = 0;
        int n = 0;
        for (const CorpusImage& image : corpus_)
            if (const auto r = ratio(image, side, peer)) {
                logSum += std::log(*r);
                ++n;
            }
        return n > 0 ? std::optional<double>(std::exp(logSum / n)) : std::nullopt;
    }

    std::vector<const char*> decoders() const {
        std::vector<const char*> all(Peers.begin(), Peers.end());
        if (HaveOurs) all.insert(all.begin(), Ours);
        return all;
    }

    void printMedians() const {
        std::printf("\nMedian real time per decode (one whole file to RGBA, from memory)\n%-22s",
                    "image");
        for (const char* d : decoders()) std::printf(" %11s", d);
        std::printf(" %11s %11s\n", Floor, FastFloor);
        for (const CorpusImage& image : corpus_) {
            std::printf("%-22s", image.name.c_str());
            for (const char* d : decoders())
                std::printf(" %11s", formatTime(median(image, d)).c_str());
            std::printf(" %11s", formatTime(median(image, Floor)).c_str());
            std::printf(" %11s\n", formatTime(median(image, FastFloor)).c_str());
        }
        for (const CorpusImage& image : corpus_) {
            const auto z = median(image, CrcZlib), l = median(image, CrcLibdeflate);
            if (z && l)
                std::printf("CRC-32 of %s's %zu file bytes: zlib %.1f us, libdeflate %.1f us (libdeflate / zlib %.2f)\n",
                            image.name.c_str(), image.file.size(), *z / 1e3, *l / 1e3, *l / *z);
        }
    }

    // How far above pure inflation each decoder is: the part spent outside zlib.
    void printFloorShares() const {
        std::printf("\nTime / uncompress of the same IDAT stream (1.00 = inflation alone)\n%-22s",
                    "image");
        for (const char* d : decoders()) std::printf(" %11s", d);
        std::printf("\n");
        for (const CorpusImage& image : corpus_) {
            std::printf("%-22s", image.name.c_str());
            for (const char* d : decoders())
                std::printf(" %11s", formatRatio(ratio(image, d, Floor)).c_str());
            std::printf("\n");
        }
        std::printf("%-22s", "geometric mean");
        for (const char* d : decoders())
            std::printf(" %11s", formatRatio(geometricMean(d, Floor)).c_str());
        std::printf("\n");
    }

    void printTargets(TargetTally& tally) const {
        struct Target {
            const char* peer;
            double limit;  // geometric mean of gridfont / peer at or under this; 0 = information
        };
        // libdeflate's floor is shown, not held: one inflation call followed by
        // unfiltering cannot come within 1.3x of the inflation alone.
        constexpr std::array<Target, 5> Targets = {{{"libspng", 0.50},
                                                    {"libpng", 0.80},
                                                    {"stb_image", 0.50},
                                                    {Floor, 1.25},
                                                    {FastFloor, 0}}};

        std::printf(
            "\nRatio = gridfont / peer, median times of this run (< 1.00: gridfont faster)\n");
        std::printf("%-22s", "image");
        for (const Target& t : Targets) std::printf(" %11s", t.peer);
        std::printf("\n");
        for (const CorpusImage& image : corpus_) {
            std::printf("%-22s", image.name.c_str());
            for (const Target& t : Targets)
                std::printf(" %11s", formatRatio(ratio(image, Ours, t.peer)).c_str());
            std::printf("\n");
        }
        std::printf("%-22s", "geometric mean");
        for (const Target& t : Targets)
            std::printf(" %11s", formatRatio(geometricMean(Ours, t.peer)).c_str());
        std::printf("\n\n");

        for (const Target& t : Targets) {
            const auto g = geometricMean(Ours, t.peer);
            if (t.limit == 0) {
                std::printf("geomean gridfont / %-10s %6s   (information)\n", t.peer,
                            formatRatio(g).c_str());
                continue;
            }
            const bool ok = g && *g <= t.limit;
            char what[96];
            std::snprintf(what, sizeof what, "geomean gridfont / %s at most %.2f%s", t.peer, t.limit,
                          g ? "" : " (not run)");
            tally.judge(ok, what);
            const char* verdict = !g ? "not run" : (ok ? "met" : "MISSED");
            std::printf("geomean gridfont / %-10s %6s   target <= %.2f  %s\n", t.peer,
                        formatRatio(g).c_str(), t.limit, verdict);
        }
        // The font sheet on its own, against stb_image.
        for (const CorpusImage& image : corpus_) {
            if (image.kind != PictureKind::FontSheet) continue;
            const auto r = ratio(image, Ours, "stb_image");
            const bool ok = r && *r <= 0.60;
            tally.judge(ok, image.name + " gridfont / stb_image at most 0.60" + (r ? "" : " (not run)"));
            std::printf("%s gridfont / stb_image %6s   target <= 0.60  %s\n", image.name.c_str(),
                        formatRatio(r).c_str(), !r ? "not run" : (ok ? "met" : "MISSED"));
        }
    }

    const MedianReporter& reporter_;
    const std::vector<CorpusImage>& corpus_;
};

// ---- start-up -----------------------------------------------------------------------

bool flagGiven(const std::vector<std::string>& args, const char* flag) {
    for (const std::string& a : args)
        if (a.rfind(flag, 0) == 0) return true;
    return false;
}

std::vector<std::string> withDefaults(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (!flagGiven(args, "--benchmark_enable_random_interleaving"))
        args.push_back("--benchmark_enable_random_interleaving=true");
    if (!flagGiven(args, "--benchmark_display_aggregates_only") &&
        !flagGiven(args, "--benchmark_report_aggregates_only"))
        args.push_back("--benchmark_display_aggregates_only=true");
    return args;
}

}  // namespace

int run(int argc, char** argv) {
    std::vector<std::string> args = withDefaults(argc, argv);
    // A repetition count or minimum time on the command line applies to every image;
    // otherwise each size gets its own (see shape).
    const GivenFlags given{flagGiven(args, "--benchmark_repetitions"),
                           flagGiven(args, "--benchmark_min_time")};
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    int count = static_cast<int>(argp.size());
    benchmark::Initialize(&count, argp.data());
    if (benchmark::ReportUnrecognizedArguments(count, argp.data())) return 1;

    const auto start = std::chrono::steady_clock::now();
    const std::vector<CorpusImage>& corpus = pngCorpus();
    describeCorpus(corpus,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!decodersAgree(corpus)) return 1;
    describeAllocations(corpus);
    if (!HaveOurs)
        std::printf("built with GRIDFONT_PNG_BENCH_PEERS_ONLY: our decoder is not timed\n");
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
    printPeakMemory(corpus);
#endif
    std::fflush(stdout);

    registerAll(corpus, given);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    TargetTally tally;
    Summary(reporter, corpus).print(tally);
#if !defined(GRIDFONT_PNG_BENCH_PEERS_ONLY)
    measureParallelDecodes(corpus, tally);
#endif
    if (HaveOurs) tally.printEnd();
    benchmark::Shutdown();
    return 0;
}

}  // namespace gridfont::bench

int main(int argc, char** argv) { return gridfont::bench::run(argc, argv); }
