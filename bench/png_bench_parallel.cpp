// One decode at a time and all CPUs decoding at once, each setting measured round by round
// in turn (the order rotating) so that drift on a shared machine hits every setting alike.
// The tables give each setting's median over the rounds; a comparison takes the median
// over the rounds of the two settings' ratio in the same round.
//
// The machine is shared, and its noise shows even between two measurements of the same
// settings. So each comparison also measures its reference twice (the "again" column): a
// setting counts as slower only by more than that control differs from the reference, or
// 3 %, whichever is more. Medians, not best rounds: a helper thread that finds a CPU at
// once makes even a small decode's best round faster, while its typical round is not
// (png/detail/decode_parallelism.h). Beside the rates, the helper threads started and
// blocks prefaulted show whether two settings did the same work at all.
#include "bench/png_bench_parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <latch>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include <gridfont/png.h>
#include "bench/png_bench_writer.h"
#include "png/detail/decode_parallelism.h"

namespace gridfont::bench {

namespace {

constexpr double LeastNoise = 0.03;

struct Variant {
    const char* name;
    png::ParallelSettings settings;
};
enum : std::size_t { Now, Earlier, EarlierAgain, Serial, SerialAgain, VariantCount };
const std::array<Variant, VariantCount> Variants = {{{"now", png::MeasuredSettings},
                                                     {"earlier", png::EarlierSettings},
                                                     {"earlier again", png::EarlierSettings},
                                                     {"serial", png::SerialSettings},
                                                     {"serial again", png::SerialSettings}}};

// What the rounds show as noise: how far the control's ratio to its reference lies from 1.
double allowance(double controlRatio) { return std::max(LeastNoise, std::abs(1 - controlRatio)); }

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}


int processCpus() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

[[noreturn]] void refused(const CorpusImage& image) {
    std::fprintf(stderr, "png_bench: decodePng refused %s\n", image.name.c_str());
    std::exit(1);
}

// The IDAT chunks' bytes of a PNG file.
std::size_t imageDataBytes(const std::vector<std::uint8_t>& f) {
    std::size_t total = 0;
    for (std::size_t at = 8; at + 12 <= f.size();) {
        const std::size_t length =
            std::size_t{f[at]} << 24 | std::size_t{f[at + 1]} << 16 | std::size_t{f[at + 2]} << 8 | f[at + 3];
        if (f[at + 4] == 'I' && f[at + 5] == 'D' && f[at + 6] == 'A' && f[at + 7] == 'T') total += length;
        at += 12 + length;
    }
    return total;
}

struct Single {
    double wall = 0, threadCpu = 0, processCpu = 0;  // seconds
};

// One decode alone (the output released outside the times).
Single timeOneDecode(const CorpusImage& image) {
    const double w0 = seconds(CLOCK_MONOTONIC), t0 = seconds(CLOCK_THREAD_CPUTIME_ID),
                 p0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    ImageBuffer* out = decodePng(image.file.data(), static_cast<std::int32_t>(image.file.size()),
                                 PngOutputForm::CompactImage);
    const Single s{seconds(CLOCK_MONOTONIC) - w0, seconds(CLOCK_THREAD_CPUTIME_ID) - t0,
                   seconds(CLOCK_PROCESS_CPUTIME_ID) - p0};
    if (out == nullptr) refused(image);
    imageDestroy(out);
    return s;
}

// One all-CPU measurement: decodes per second, the sum of each thread's own rate (its
// decodes over the time they took, so that one thread's last decode running past the
// others' does not stretch the whole count), and what the decoder chose meanwhile.
struct Throughput {
    double rate = 0;
    long decodes = 0;
    png::ParallelCounts chosen;  // during this measurement
};

Throughput decodesPerSecond(const CorpusImage& image, int threads, double duration) {
    std::latch start(threads + 1);
    std::vector<double> rates(static_cast<std::size_t>(threads));
    std::atomic<long> decodes{0};
    std::atomic<bool> failed{false};
    std::chrono::steady_clock::time_point deadline;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            start.arrive_and_wait();
            const auto begin = std::chrono::steady_clock::now();
            auto end = begin;
            long n = 0;
            do {
                ImageBuffer* out = decodePng(image.file.data(), static_cast<std::int32_t>(image.file.size()),
                                             PngOutputForm::CompactImage);
                if (out == nullptr) failed = true;
                imageDestroy(out);
                ++n;
                end = std::chrono::steady_clock::now();
            } while (end < deadline);
            rates[static_cast<std::size_t>(i)] = static_cast<double>(n) / std::chrono::duration<double>(end - begin).count();
            decodes += n;
        });
    const png::ParallelCounts before = png::parallelCounts();
    deadline = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(duration));
    start.arrive_and_wait();
    for (std::thread& w : workers) w.join();
    if (failed) refused(image);
    const png::ParallelCounts after = png::parallelCounts();
    Throughput t;
    for (const double r : rates) t.rate += r;
    t.decodes = decodes.load();
    t.chosen = {after.helperThreads - before.helperThreads, after.prefaultedBlocks - before.prefaultedBlocks};
    return t;
}

// The median over the rounds of a[r] / b[r].
double pairedRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return median(r);
}

// The listed variants measured once per round each, the order rotating; results[v][round]
// (empty for the variants not listed).
template <typename Measure>
auto inRounds(const std::vector<std::size_t>& which, int rounds, Measure measure) {
    std::array<std::vector<decltype(measure())>, VariantCount> results;
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < which.size(); ++k) {
            const std::size_t v = which[(k + static_cast<std::size_t>(r)) % which.size()];
            png::setParallelSettings(Variants[v].settings);
            results[v].push_back(measure());
        }
    png::setParallelSettings(png::MeasuredSettings);
    return results;
}

void measureSingleDecodes(const std::vector<CorpusImage>& corpus, TargetTally& tally) {
    const std::vector<std::size_t> which = {Now, Earlier, EarlierAgain, Serial};
    std::printf("\nOne decode at a time, medians (31 rounds, 9 for 4096x4096): wall / calling thread CPU / process CPU, "
                "ms\n%-22s", "image");
    for (const std::size_t v : {Now, Earlier, Serial}) std::printf(" %24s", Variants[v].name);
    std::printf(" %12s %14s  target: now/earlier at most 1 + the larger of 0.03 and |1 - again/earlier|\n",
                "now/earlier", "again/earlier");
    for (const CorpusImage& image : corpus) {
        const auto runs = inRounds(which, image.large() ? 9 : 31, [&] { return timeOneDecode(image); });
        std::array<std::vector<double>, VariantCount> walls;
        std::printf("%-22s", image.name.c_str());
        for (const std::size_t v : which) {
            std::vector<double> t, p;
            for (const Single& s : runs[v]) walls[v].push_back(s.wall), t.push_back(s.threadCpu), p.push_back(s.processCpu);
            if (v != EarlierAgain)
                std::printf(" %7.2f /%7.2f /%7.2f", median(walls[v]) * 1e3, median(t) * 1e3, median(p) * 1e3);
        }
        const double ratio = pairedRatio(walls[Now], walls[Earlier]);
        const double control = pairedRatio(walls[EarlierAgain], walls[Earlier]);
        const bool ok = tally.judge(ratio <= 1 + allowance(control),
                                    image.name + ": one decode no slower than with the earlier settings");
        std::printf(" %12.3f %14.3f  %s\n", ratio, control, ok ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

struct SweepImage {
    PictureKind kind;
    std::int32_t width, height;
};

// The helper thread's gain on one decode by image-data size: the decoder's settings with
// the thread from any size, and never.
void printHelperSweep() {
    constexpr std::array<SweepImage, 11> Sweep = {{{PictureKind::Rgba, 128, 128},
                                                   {PictureKind::Rgba, 176, 176},
                                                   {PictureKind::Rgba, 208, 208},
                                                   {PictureKind::Rgba, 240, 240},
                                                   {PictureKind::Rgba, 272, 272},
                                                   {PictureKind::Rgba, 320, 320},
                                                   {PictureKind::Rgba, 512, 512},
                                                   {PictureKind::FontSheet, 512, 512},
                                                   {PictureKind::FontSheet, 640, 640},
                                                   {PictureKind::FontSheet, 768, 768},
                                                   {PictureKind::FontSheet, 1024, 1024}}};
    png::ParallelSettings on = png::MeasuredSettings, off = png::MeasuredSettings;
    on.helperFromBytes = 0;
    on.helperNeedsSpareCpu = false;
    off.helperFromBytes = SIZE_MAX;
    std::printf("\nThe helper thread on one decode by image data (the decoder starts it from %zu KiB), medians of 41\n",
                png::MeasuredSettings.helperFromBytes / 1024);
    std::printf("%-22s %9s %10s %10s %8s %10s %10s %8s\n", "image", "data KiB", "wall on", "wall off", "gain",
                "CPU on", "CPU off", "added");
    for (const SweepImage& s : Sweep) {
        CorpusImage image;
        image.width = s.width;
        image.height = s.height;
        image.name = std::string(pictureKindName(s.kind)) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        image.file = encodePng(s.kind, synthesisePicture(s.kind, s.width, s.height));
        std::vector<double> wallOn, wallOff, cpuOn, cpuOff;
        for (int r = 0; r < 41; ++r)
            for (int k = 0; k < 2; ++k) {
                const bool helper = (r + k) % 2 == 0;
                png::setParallelSettings(helper ? on : off);
                const Single t = timeOneDecode(image);
                (helper ? wallOn : wallOff).push_back(t.wall);
                (helper ? cpuOn : cpuOff).push_back(t.processCpu);
            }
        const double won = median(wallOn), woff = median(wallOff), con = median(cpuOn), coff = median(cpuOff);
        std::printf("%-22s %9.1f %7.3f ms %7.3f ms %7.1f%% %7.3f ms %7.3f ms %7.1f%%\n", image.name.c_str(),
                    static_cast<double>(imageDataBytes(image.file)) / 1024, won * 1e3, woff * 1e3,
                    (1 - won / woff) * 100, con * 1e3, coff * 1e3, (con / coff - 1) * 100);
        std::fflush(stdout);
    }
    png::setParallelSettings(png::MeasuredSettings);
}

void measureAllCpus(const std::vector<CorpusImage>& corpus, TargetTally& tally) {
    const int threads = processCpus();
    constexpr int Rounds = 7;
    const std::vector<std::size_t> which = {Now, Earlier, Serial, SerialAgain};
    std::printf("\n%d decodes in flight (a std::thread each, one per CPU, the same image over and over): decodes "
                "per second, medians of %d rounds; helper threads and prefaulted blocks per 100 decodes\n%-22s",
                threads, Rounds, "image");
    for (const std::size_t v : which) std::printf(" %12s", Variants[v].name);
    std::printf(" %11s %13s %11s %11s  target: now/serial at least 1 - the larger of 0.03 and "
                "|1 - again/serial|\n",
                "now/serial", "again/serial", "now h / p", "earlier h / p");
    for (const CorpusImage& image : corpus) {
        const auto runs =
            inRounds(which, Rounds, [&] { return decodesPerSecond(image, threads, image.large() ? 1.0 : 0.15); });
        std::array<std::vector<double>, VariantCount> rates;
        std::array<png::ParallelCounts, VariantCount> chosen{};
        std::array<long, VariantCount> decodes{};
        for (const std::size_t v : which)
            for (const Throughput& t : runs[v]) {
                rates[v].push_back(t.rate);
                chosen[v].helperThreads += t.chosen.helperThreads;
                chosen[v].prefaultedBlocks += t.chosen.prefaultedBlocks;
                decodes[v] += t.decodes;
            }
        const auto per100 = [&](std::size_t v, std::uint64_t n) {
            return decodes[v] > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(decodes[v]) : 0.0;
        };
        std::printf("%-22s", image.name.c_str());
        for (const std::size_t v : which) std::printf(" %12.1f", median(rates[v]));
        const double ratio = pairedRatio(rates[Now], rates[Serial]);
        const double control = pairedRatio(rates[SerialAgain], rates[Serial]);
        const bool ok = tally.judge(ratio >= 1 - allowance(control),
                                    image.name + ": with every CPU decoding, no slower than without helper thread and prefault");
        std::printf(" %11.3f %13.3f %5.0f /%4.0f %6.0f /%4.0f  %s\n", ratio, control,
                    per100(Now, chosen[Now].helperThreads), per100(Now, chosen[Now].prefaultedBlocks),
                    per100(Earlier, chosen[Earlier].helperThreads), per100(Earlier, chosen[Earlier].prefaultedBlocks),
                    ok ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

}  // namespace

void measureParallelDecodes(const std::vector<CorpusImage>& corpus, TargetTally& tally) {
    std::printf("\nDecodes sharing the machine: now = the decoder's settings; earlier = the helper thread from 32 KiB "
                "of image data and whole blocks prefaulted in one call; serial = no helper thread, no prefault\n");
    measureSingleDecodes(corpus, tally);
    printHelperSweep();
    measureAllCpus(corpus, tally);
}

}  // namespace gridfont::bench
