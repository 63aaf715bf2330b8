// Corpus building: synthesise, encode with libpng, then walk the file's chunks to collect
// the IDAT stream and inflate it once, which both sizes the floor's output buffer and
// proves the file holds what the IHDR says.
#include "bench/png_bench_corpus.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/png_bench_writer.h"

namespace gridfont::bench {

namespace {

// Makes each test picture in a thread of its own, reads the encoded file back, and keeps the
// finished list for the rest of the run. pngCorpus triggers buildCorpus, whose threads run
// makeImage, which hands its encoded file to collectImageData to check and measure. Any
// inconsistency ends the program through corpusBroken, so callers see only entries that passed.
constexpr std::size_t SignatureBytes = 8;

// A pass takes every dx-th column from x0 and every dy-th row from y0.
struct Adam7Pass {
    std::int32_t x0, y0, dx, dy;
};
constexpr std::array<Adam7Pass, 7> Adam7Passes = {{{0, 0, 8, 8},
                                                   {4, 0, 8, 8},
                                                   {0, 4, 4, 8},
                                                   {2, 0, 4, 4},
                                                   {0, 2, 2, 4},
                                                   {1, 0, 2, 2},
                                                   {0, 1, 1, 2}}};

[[noreturn]] void corpusBroken(const std::string& name, const char* why) {
    std::fprintf(stderr, "png_bench: corpus image %s is broken: %s\n", name.c_str(), why);
    std::exit(1);
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// An unknown type gives 0, hence rows without pixel bytes, and the inflate check in
// collectImageData then refuses a stream that does hold pixels.
std::int32_t channelsFor(int colourType) {
    switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // truecolour
    case 3: return 1;  // palette index
    case 4: return 2;  // grey + alpha
    case 6: return 4;  // truecolour + alpha
    }
    return 0;
}

struct ScanlineRun {
    std::int64_t rows, rowBytes;
};

// The scanline runs the image data consists of: one for a plain image, one per non-empty
// Adam7 pass for an interlaced one.
std::vector<ScanlineRun> scanlineRuns(std::int32_t width, std::int32_t height,
                                      std::int32_t bitsPerPixel, bool adam7) {
    // Rows are padded to whole bytes: 5 pixels of 4 bits take (20 + 7) / 8 = 3 bytes.
    auto rowBytes = [&](std::int64_t w) { return (w * bitsPerPixel + 7) / 8; };
    if (!adam7) return {{height, rowBytes(width)}};
    std::vector<ScanlineRun> runs;
    for (const Adam7Pass& p : Adam7Passes) {
        // Rounds up, so a last partial step still counts: width 13 in the second pass gives (13 -
        // 4 + 7) / 8 = 2, columns 4 and 12. The test against x0 keeps narrow pictures at 0.
        const std::int64_t w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const std::int64_t h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        // An empty pass has no bytes in the stream, not even filter bytes, so it must not add a
        // run.
        if (w > 0 && h > 0) runs.push_back({h, rowBytes(w)});
    }
    return runs;
}

void collectImageData(CorpusImage& image) {
    const std::vector<std::uint8_t>& f = image.file;
    // 25 bytes are a whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    if (f.size() < SignatureBytes + 25) corpusBroken(image.name, "too short");
    std::vector<ScanlineRun> runs;
    for (std::size_t at = SignatureBytes; at + 12 <= f.size();) {
        const std::size_t length = readBigEndian32(&f[at]);
        const std::uint8_t* type = &f[at + 4];
        const std::uint8_t* data = &f[at + 8];
        // Must come before the data is used, since the IDAT copy below relies on length staying
        // inside the file.
        if (at + 12 + length > f.size()) corpusBroken(image.name, "chunk runs past the end");
        const std::string typeName(type, type + 4);
        if (typeName == "IHDR") {
            const auto width = static_cast<std::int32_t>(readBigEndian32(data));
            const auto height = static_cast<std::int32_t>(readBigEndian32(data + 4));
            if (width != image.width || height != image.height)
                corpusBroken(image.name, "IHDR size");
            runs = scanlineRuns(width, height, data[8] * channelsFor(data[9]), data[12] == 1);
        } else if (typeName == "IDAT") {
            // The zlib stream may be cut at any byte between chunks, so the pieces are joined in
            // file order before inflating.
            image.idat.insert(image.idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (runs.empty() || image.idat.empty()) corpusBroken(image.name, "no IHDR or no IDAT");

    for (const ScanlineRun& r : runs)
        image.inflatedBytes += static_cast<std::size_t>(r.rows * (1 + r.rowBytes));
    std::vector<std::uint8_t> inflated(image.inflatedBytes);
    // Goes in as the buffer's capacity and comes back as the bytes written. Too much data makes
    // uncompress fail; too little is caught by the comparison with the buffer's size.
    uLongf inflatedLength = static_cast<uLongf>(inflated.size());
    if (uncompress(inflated.data(), &inflatedLength, image.idat.data(),
                   static_cast<uLong>(image.idat.size())) != Z_OK ||
        inflatedLength != inflated.size())
        corpusBroken(image.name, "IDAT does not inflate to the size the IHDR implies");

    // Offset of the current row's filter byte; it runs on from one Adam7 pass into the next.
    std::size_t row = 0;
    for (const ScanlineRun& r : runs)
        for (std::int64_t i = 0; i < r.rows; ++i, row += static_cast<std::size_t>(1 + r.rowBytes)) {
            // Checked before the value is used as an index into the five counters.
            if (inflated[row] > 4) corpusBroken(image.name, "unknown filter type");
            ++image.filterRows[inflated[row]];
        }
}

CorpusImage makeImage(PictureKind kind, CorpusSize size) {
    CorpusImage image;
    image.kind = kind;
    image.width = size.width;
    image.height = size.height;
    image.name = std::string(pictureKindName(kind)) + "_" + std::to_string(size.width) + "x" +
                 std::to_string(size.height);
    image.file = encodePng(kind, synthesisePicture(kind, size.width, size.height));
    // Needs name, width and height already set: it compares the size with the IHDR and names the
    // image in its messages.
    collectImageData(image);
    return image;
}

std::vector<CorpusImage> buildCorpus() {
    // Full size from the start, because the threads hold pointers to elements. The extra slot is
    // the font sheet's.
    std::vector<CorpusImage> corpus(CorpusSizes.size() * PictureKinds.size() + 1);
    std::vector<std::thread> workers;
    std::size_t slot = 0;
    for (const CorpusSize size : CorpusSizes)
        for (const PictureKind kind : PictureKinds) {
            CorpusImage* target = &corpus[slot++];
            workers.emplace_back([=] { *target = makeImage(kind, size); });
        }
    CorpusImage* sheet = &corpus[slot];
    workers.emplace_back([=] { *sheet = makeImage(PictureKind::FontSheet, FontSheetSize); });
    for (std::thread& w : workers) w.join();
    return corpus;
}

}  // namespace

const std::vector<CorpusImage>& pngCorpus() {
    // Initialised once even if several threads call at the same time; the others wait for it.
    static const std::vector<CorpusImage> corpus = buildCorpus();
    return corpus;
}

}  // namespace gridfont::bench
