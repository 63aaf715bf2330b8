// Comparison against libspng, one thread per corpus image: the 4096x4096 decodes would
// otherwise hold up start-up for a long time. Every decoder is called from several threads
// at once here, which is fine for reentrant decoders and would show up as a mismatch if
// one kept shared state.
#include "bench/png_bench_agree.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace gridfont::bench {

namespace {

// Decodes each corpus image once with libspng as the reference and once with each listed decoder,
// and describes whatever differs. checkAgreement starts a thread per image, and each thread fills
// its own verdict through checkImage, which runs the decoders in turn and has describeMismatch put
// a difference into one line of text. The verdicts are joined up in corpus order only after the
// threads have finished, so the report reads the same however they were scheduled.
struct ImageVerdict {
    std::string mismatches;
    std::int64_t pixelsCompared = 0;
};

// An empty string means the pictures are equal. The size check has to come before the pixel loop,
// which walks both buffers with one count.
std::string describeMismatch(const char* decoder, const CorpusImage& image, const RgbaPixels& ours,
                             const RgbaPixels& reference) {
    char line[256];
    if (!ours.bytes) {
        std::snprintf(line, sizeof line, "%s gave no picture for %s\n", decoder,
                      image.name.c_str());
        return line;
    }
    if (ours.width != reference.width || ours.height != reference.height) {
        std::snprintf(line, sizeof line, "%s: %s decoded as %dx%d, libspng %dx%d\n", decoder,
                      image.name.c_str(), ours.width, ours.height, reference.width,
                      reference.height);
        return line;
    }
    const std::size_t count = static_cast<std::size_t>(ours.width) * ours.height;
    // first == count stands for "no difference yet", as no pixel has that index.
    std::size_t differing = 0, first = count;
    for (std::size_t i = 0; i < count; ++i)
        if (std::memcmp(ours.bytes.get() + 4 * i, reference.bytes.get() + 4 * i, 4) != 0) {
            if (first == count) first = i;
            ++differing;
        }
    if (differing == 0) return {};
    const std::uint8_t* a = ours.bytes.get() + 4 * first;
    const std::uint8_t* b = reference.bytes.get() + 4 * first;
    std::snprintf(line, sizeof line,
                  "%s: %s differs from libspng in %zu pixels, first at (%zu,%zu): "
                  "RGBA %u,%u,%u,%u against %u,%u,%u,%u\n",
                  decoder, image.name.c_str(), differing, first % ours.width, first / ours.width,
                  a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    return line;
}

ImageVerdict checkImage(const CorpusImage& image, const std::vector<NamedDecoder>& decoders) {
    ImageVerdict verdict;
    const RgbaPixels reference = decodeWithSpng(image);
    for (const NamedDecoder& d : decoders) {
        verdict.mismatches += describeMismatch(d.name, image, d.decode(image), reference);
        verdict.pixelsCompared += image.pixels();
    }
    return verdict;
}

}  // namespace

Agreement checkAgreement(const std::vector<CorpusImage>& corpus,
                         const std::vector<NamedDecoder>& decoders) {
    // Sized before the first thread starts, so no element moves and each thread writes only its
    // own one without a lock.
    std::vector<ImageVerdict> verdicts(corpus.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < corpus.size(); ++i)
        workers.emplace_back([&, i] { verdicts[i] = checkImage(corpus[i], decoders); });
    for (std::thread& w : workers) w.join();

    Agreement agreement;
    for (const ImageVerdict& v : verdicts) {
        agreement.mismatches += v.mismatches;
        agreement.pixelsCompared += v.pixelsCompared;
    }
    agreement.agree = agreement.mismatches.empty();
    return agreement;
}

}  // namespace gridfont::bench
