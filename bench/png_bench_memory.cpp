// Peak memory per decode and walk, printed as a table before the timed runs.
#include "bench/png_bench_memory.h"

#include <array>
#include <cstdio>

#include <gridfont/png.h>
#include "tests/support/allocation_probe.h"

namespace gridfont::bench {

namespace {

// Decodes each corpus image once per scanline walk under an allocation probe and prints one table
// row per image. The sizes to compare with are worked out first from the file, the inflated data
// and the output; the highest peak among the walks is then divided by both.
struct NamedWalk {
    const char* name;
    PngWalk walk;
};
constexpr std::array<NamedWalk, 3> Walks{
    {{"Fast", PngWalk::Fast}, {"Portable", PngWalk::Portable}, {"Reference", PngWalk::Reference}}};

double mebibytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

void printPeakMemory(const std::vector<CorpusImage>& corpus) {
    std::printf("\nPeak memory per decode (MiB held at once: the caller's file and the decoder's\n"
                "blocks), and that peak over file + inflate block + output (<= 1.00: within the\n"
                "bound; the inflate block is 1.2 x the inflated data + 12, room to recognise a\n"
                "stream that inflates to too much) and over file + output (what any decoder\n"
                "from memory holds at least)\n");
    std::printf("%-22s %8s %8s %8s", "image", "file", "inflated", "output");
    for (const NamedWalk& w : Walks) std::printf(" %10s", w.name);
    std::printf(" %7s %7s\n", "/bound", "/least");
    for (const CorpusImage& image : corpus) {
        // Four bytes per pixel plus 4: 1024x768 gives 3,145,732.
        const std::uint64_t output = 4 + static_cast<std::uint64_t>(image.pixels()) * 4;
        const auto inflateBlock =
            static_cast<std::uint64_t>(static_cast<double>(image.inflatedBytes) * 1.2 + 12.5);
        const std::uint64_t bound = image.file.size() + inflateBlock + output;
        const std::uint64_t least = image.file.size() + output;
        std::printf("%-22s %8.2f %8.2f %8.2f", image.name.c_str(), mebibytes(image.file.size()),
                    mebibytes(image.inflatedBytes), mebibytes(output));
        std::uint64_t worst = 0;
        for (const NamedWalk& w : Walks) {
            // A new probe for each walk, so that a peak belongs to one decode alone.
            testing::AllocationProbe probe;
            ImageBuffer* decoded = decodePng(image.file.data(),
                                             static_cast<std::int32_t>(image.file.size()),
                                             PngOutputForm::CompactImage, w.walk);
            // Released inside the probe's scope. Afterwards the pointer is only tested for null,
            // and a refused file shows as -1.00 in its column.
            imageDestroy(decoded);
            // The caller's copy of the file is not the decoder's: it is added here.
            const std::uint64_t peak = probe.peakBytes() + image.file.size();
            if (peak > worst) worst = peak;
            std::printf(" %10.2f", decoded ? mebibytes(peak) : -1.0);
        }
        std::printf(" %7.2f %7.2f\n", static_cast<double>(worst) / bound,
                    static_cast<double>(worst) / least);
    }
    // Pushes the table out before the timed runs begin, even when stdout is a pipe or a file.
    std::fflush(stdout);
}

}  // namespace gridfont::bench
