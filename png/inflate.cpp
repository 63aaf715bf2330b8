// Pass geometry, scanline sizes and the one-call inflation of the gathered IDAT bytes.
// All sizes are derived with CheckedSize, so a header whose sizes do not fit an int32 is
// refused here, before anything is allocated from them.
//
// Inflation is one call either way. The reference walk calls zlib's uncompress into a
// block of the capacity below. The other walks call libdeflate (several times faster)
// into a block of exactly the expected size, which gives the same outcome: zlib's call
// fails on more data than the capacity and the size rule on anything but the expected
// size, and libdeflate refuses a stream that does not fill its block exactly. Where
// libdeflate is more lenient than zlib, followsZlibRules refuses what zlib refuses.
#include "png/detail/inflate.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>

#include "png/detail/checked_size.h"
#include "png/detail/decode_parallelism.h"
#include "runtime/detail/allocation.h"
#if GRIDFONT_PNG_LIBDEFLATE
#include <libdeflate.h>

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "png/detail/zlib_rules.h"
#endif

namespace gridfont::png {

namespace {

std::int32_t samplesPerPixel(std::uint8_t colourType) {
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// Pixels of a pass along one axis: the positions first, first + step, ... below size.
std::int32_t positionsInPass(std::int32_t size, std::int32_t first, std::int32_t step) {
    if (size <= first) return 0;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(size) + step - first - 1) / step);
}

}  // namespace

std::int32_t passCount(const PngDecoder& decoder) { return decoder.interlaceMethod == 1 ? 7 : 1; }

PassGeometry passGeometry(const PngDecoder& decoder, std::int32_t pass) {
    if (decoder.interlaceMethod != 1) return {0, 0, 1, 1, decoder.height, decoder.width};
    const std::size_t k = static_cast<std::size_t>(pass - 1);
    PassGeometry geometry{
        Adam7FirstRow[k], Adam7FirstColumn[k], Adam7RowStep[k], Adam7ColumnStep[k], 0, 0};
    geometry.columns = positionsInPass(decoder.width, geometry.firstColumn, geometry.columnStep);
    if (geometry.columns > 0)
        geometry.rows = positionsInPass(decoder.height, geometry.firstRow, geometry.rowStep);
    return geometry;
}

std::int32_t scanlineBytes(const PngDecoder& decoder, std::int32_t pass) {
    const PassGeometry geometry = passGeometry(decoder, pass);
    if (geometry.columns == 0) return 0;
    const CheckedSize bytes = CheckedSize(static_cast<std::uint64_t>(geometry.columns))
                                  .times(decoder.bitDepth, UINT64_MAX)
                                  .plus(7, UINT64_MAX);
    const CheckedSize row =
        CheckedSize(bytes.value() / 8, UINT64_MAX)
            .times(static_cast<std::uint64_t>(samplesPerPixel(decoder.colourType)))
            .plus(1);
    return bytes.fits() && row.fits() ? static_cast<std::int32_t>(row.value()) : -1;
}

std::int32_t expectedDataSize(const PngDecoder& decoder) {
    CheckedSize total(0);
    for (std::int32_t pass = 1; pass <= passCount(decoder); ++pass) {
        const PassGeometry geometry = passGeometry(decoder, pass);
        const std::int32_t rowBytes = scanlineBytes(decoder, pass);
        if (rowBytes < 0) return -1;
        const CheckedSize passBytes = CheckedSize(static_cast<std::uint64_t>(geometry.rows))
                                          .times(static_cast<std::uint64_t>(rowBytes));
        if (!passBytes.fits()) return -1;
        total = total.plus(passBytes.value());
        if (!total.fits()) return -1;
    }
    return static_cast<std::int32_t>(total.value());
}

std::int32_t computeBytesPerPixel(const PngDecoder& decoder) {
    const std::int32_t sampleBytes = decoder.bitDepth < 8 ? 1 : decoder.bitDepth / 8;
    return sampleBytes * samplesPerPixel(decoder.colourType);
}

namespace {

#if GRIDFONT_PNG_LIBDEFLATE
std::atomic<bool> helperThreadAllowed{true};

// The zlib-rules check of a stream, on a second thread while the caller inflates it, where
// detail/decode_parallelism.h says the thread gains (enough image data, a CPU to spare).
// Both only read the stream. The thread first makes the pages of a large inflation block
// present where the settings allow, racing ahead of libdeflate's writes, so that the
// inflation seldom waits for a page fault. Without a thread (not worth one, not allowed,
// or none to be had: std::thread throws std::system_error when the system refuses one and
// std::bad_alloc when its start record cannot be allocated) the caller does both itself:
// the prefault before inflating, the check at finish.
class RulesCheck {
public:
    RulesCheck(const std::uint8_t* stream, std::size_t size, std::uint8_t* block, std::size_t blockSize)
        : stream_(stream), size_(size) {
        if (helperThreadAllowed.load(std::memory_order_relaxed) && helperThreadFor(size)) {
            try {
                thread_ = std::thread([this, block, blockSize] {
                    prefaultLarge(block, blockSize);
                    follows_ = followsZlibRules(stream_, size_);
                });
                countHelperThread();
            } catch (const std::system_error&) {
                // No thread to be had: everything on this thread instead.
            } catch (const std::bad_alloc&) {
                // Nor the memory to start one: the same.
            }
        }
        if (!thread_.joinable()) prefaultLarge(block, blockSize);
    }
    RulesCheck(const RulesCheck&) = delete;
    RulesCheck& operator=(const RulesCheck&) = delete;
    ~RulesCheck() {
        if (thread_.joinable()) thread_.join();
    }
    // The check's result; inflated says whether libdeflate took the stream (a refused
    // stream needs no check when it was not started early).
    bool finish(bool inflated) {
        if (thread_.joinable()) {
            thread_.join();
            return inflated && follows_;
        }
        return inflated && followsZlibRules(stream_, size_);
    }

private:
    const std::uint8_t* stream_;
    std::size_t size_;
    bool follows_ = false;
    std::thread thread_;
};

// libdeflate into a block of exactly the expected size; the same outcome as zlib's call.
bool inflateWithLibdeflate(PngDecoder& decoder, std::int32_t expected) {
    const auto size = static_cast<std::size_t>(expected);
    // Not zeroed (a reallocation of nothing): a successful inflation writes every byte and
    // a failed one is never read.
    auto* inflated = static_cast<std::uint8_t*>(detail::reallocateBytes(nullptr, size));
    libdeflate_decompressor* inflater = inflated ? libdeflate_alloc_decompressor() : nullptr;
    // libdeflate takes its decompressor from the plain heap, which the seam does not count.
    if (inflated != nullptr && inflater == nullptr) refuse(decoder, PngRefusal::OutOfMemory);
    bool ok = false;
    if (inflater != nullptr) {
        const auto in = static_cast<std::size_t>(decoder.imageDataSize);
        RulesCheck check(decoder.imageData, in, inflated, size);  // libdeflate writes the block whole
        ok = check.finish(libdeflate_zlib_decompress(inflater, decoder.imageData, in, inflated, size, nullptr) ==
                          LIBDEFLATE_SUCCESS);
        libdeflate_free_decompressor(inflater);
    }
    detail::releaseBytes(decoder.imageData);
    decoder.imageData = inflated;
    decoder.imageDataSize = inflated ? expected : 0;
    return ok;
}
#endif

}  // namespace

}  // namespace gridfont::png

namespace gridfont {

void setPngHelperThread(bool allowed) {
#if GRIDFONT_PNG_LIBDEFLATE
    png::helperThreadAllowed.store(allowed, std::memory_order_relaxed);
#else
    (void)allowed;
#endif
}

bool pngHelperThread() {
#if GRIDFONT_PNG_LIBDEFLATE
    return png::helperThreadAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

}  // namespace gridfont

namespace gridfont::png {

bool inflateImageData(PngDecoder& decoder, PngWalk walk) {
    const std::int32_t expected = expectedDataSize(decoder);
    // The capacity leaves room for a stream that inflates to more than expected, so that
    // such a stream is recognised and refused rather than cut off at the expected size.
    const double capacity = std::round(static_cast<double>(expected) * 1.2 + 12.0);
    const bool sizesFit = expected >= 0 && capacity <= static_cast<double>(Int32Limit);
#if GRIDFONT_PNG_LIBDEFLATE
    if (sizesFit && walk != PngWalk::Reference) return inflateWithLibdeflate(decoder, expected);
#else
    (void)walk;
#endif
    std::uint8_t* inflated =
        sizesFit ? static_cast<std::uint8_t*>(detail::allocateBytes(static_cast<std::size_t>(capacity)))
                 : nullptr;
    uLongf produced = sizesFit ? static_cast<uLongf>(capacity) : 0;
    int result = Z_MEM_ERROR;
    if (inflated != nullptr)
        result = uncompress(inflated, &produced, decoder.imageData,
                            static_cast<uLong>(decoder.imageDataSize));
    // zlib's own allocations come from the plain heap, which the seam does not count.
    if (result == Z_MEM_ERROR && inflated != nullptr) refuse(decoder, PngRefusal::OutOfMemory);
    detail::releaseBytes(decoder.imageData);
    decoder.imageData = inflated;
    decoder.imageDataSize = static_cast<std::int32_t>(produced);
    return inflated != nullptr && result == Z_OK && produced == static_cast<uLongf>(expected);
}

}  // namespace gridfont::png
