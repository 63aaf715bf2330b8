// The entry points and the life of one decode: zero a PngDecoder, prepare it, parse the
// file (chunks, header, IDAT, inflation, palette, transparency), build the output, and
// release everything the record owns, whatever the outcome.
#include <gridfont/png.h>

#include <cstring>
#include <span>

#include "png/detail/chunks.h"
#include "png/detail/decode_parallelism.h"
#include "png/detail/decoder_record.h"
#include "png/detail/inflate.h"
#include "png/detail/pixels.h"
#include "png/detail/size_limits.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/guarded.h"

namespace gridfont {

namespace png {

namespace {

// Each step runs only if all before it succeeded; headerOk is set only at the end. The
// sizes the header implies are held to the limits before any image data is gathered,
// inflated or given an output block.
void parsePng(PngDecoder& decoder, PngOutputForm form, PngWalk walk) {
    decoder.readPos = 0;
    if (std::memcmp(decoder.fileData, PngSignature.data(), PngSignature.size()) != 0) return;
    decoder.readPos = PngSignature.size();
    if (!readChunkList(decoder) || !readHeader(decoder)) return;
    if (!sizesWithinLimits(decoder, form)) return;
    if (!gatherImageData(decoder) || !inflateImageData(decoder, walk)) return;
    decoder.bytesPerPixel = computeBytesPerPixel(decoder);
    if (decoder.colourType == 3 && !readPalette(decoder)) return;
    if (!readTransparency(decoder)) return;
    decoder.headerOk = true;
}

void releaseDecoder(PngDecoder& decoder) {
    // The chunk records share one block, the first one (see readChunkList).
    if (decoder.chunks != nullptr) detail::releaseBytes(decoder.chunks[0]);
    detail::releaseBytes(decoder.chunks);
    detail::releaseBytes(decoder.imageData);
    decoder.chunks = nullptr;
    decoder.chunkCount = 0;
    decoder.imageData = nullptr;
    decoder.imageDataSize = 0;
}

// The output block of one decode in any of the three layouts, or null; width and height
// are the image's when the header was read, and `why` says why a null is null.
ImageBuffer* decodeBlock(const std::uint8_t* data, std::int32_t length, PngOutputForm form,
                         PngWalk walk, std::int32_t& width, std::int32_t& height, PngDecodeDetail& why) {
    why = PngDecodeDetail{};
    const DecodeInFlight counted;
    PngDecoder decoder{};
    if (data == nullptr || length < MinimumPngBytes) {
        why.refusal = PngRefusal::Undecodable;
        return nullptr;
    }
    // Every allocation of the seam that fails is counted: one that failed during this
    // decode is why it failed (nothing is allocated after a refusal of the bytes).
    const unsigned long long failuresBefore = detail::allocationFailures();
    decoder.fileData = data;
    decoder.fileSize = static_cast<std::uint32_t>(length);
    decoder.prepared = true;
    // Nothing the decoder calls is meant to throw; should anything (a std::thread's start
    // record), the decode fails as out of memory and everything the record holds is
    // released below, so no exception leaves a decode.
    ImageBuffer* image = detail::guarded(
        [&]() -> ImageBuffer* {
            decoder.refusal = PngRefusal::OutOfMemory;
            return nullptr;
        },
        [&] {
            parsePng(decoder, form, walk);
            return buildImage(decoder, form, walk);
        });
    width = decoder.width;
    height = decoder.height;
    if (image == nullptr) {
        const bool ranOut = detail::allocationFailures() != failuresBefore;
        why.refusal = decoder.refusal != PngRefusal::None ? decoder.refusal
                      : ranOut                            ? PngRefusal::OutOfMemory
                                                          : PngRefusal::Undecodable;
        why.size = decoder.refusedSize;
        why.limit = decoder.refusedLimit;
    }
    if (decoder.width > 0 && decoder.height > 0) {
        why.width = decoder.width;
        why.height = decoder.height;
    }
    releaseDecoder(decoder);
    return image;
}

// A span's length as the int32 the decoder takes; one beyond that range reads as -1,
// which every decode refuses as it refuses any bad length.
std::int32_t spanLength(std::span<const std::uint8_t> data) {
    constexpr std::size_t Largest = 0x7FFFFFFF;
    return data.size() > Largest ? -1 : static_cast<std::int32_t>(data.size());
}

}  // namespace

}  // namespace png

ImageBuffer* loadPng(const std::string& fileName, PngOutputForm form) {
    std::int32_t size = 0;
    std::uint8_t* bytes = readWholeFile(fileName.c_str(), size);
    if (bytes == nullptr) return nullptr;
    ImageBuffer* image = decodePng(bytes, size, form);
    detail::releaseBytes(bytes);
    return image;
}

RgbaPixels loadPngRgba(const std::string& fileName) {
    std::int32_t size = 0;
    std::uint8_t* bytes = readWholeFile(fileName.c_str(), size);
    if (bytes == nullptr) return {};
    RgbaPixels pixels = decodePngRgba(bytes, size);
    detail::releaseBytes(bytes);
    return pixels;
}

ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form) {
    return decodePng(data, length, form, PngWalk::Fast);
}

ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form,
                       PngWalk walk) {
    std::int32_t width = 0, height = 0;
    PngDecodeDetail detail;
    return png::decodeBlock(data, length, form, walk, width, height, detail);
}

ImageBuffer* decodePng(std::span<const std::uint8_t> data, PngOutputForm form, PngWalk walk) {
    return decodePng(data.data(), png::spanLength(data), form, walk);
}

ImageBuffer* decodePng(std::span<const std::uint8_t> data, PngOutputForm form, PngWalk walk,
                       PngDecodeDetail& detail) {
    std::int32_t width = 0, height = 0;
    return png::decodeBlock(data.data(), png::spanLength(data), form, walk, width, height, detail);
}

RgbaPixels decodePngRgba(const std::uint8_t* data, std::int32_t length, PngWalk walk) {
    std::int32_t width = 0, height = 0;
    PngDecodeDetail detail;
    ImageBuffer* block =
        png::decodeBlock(data, length, PngOutputForm::BottomUpRgba, walk, width, height, detail);
    if (block == nullptr) return {};
    RgbaPixels pixels;
    pixels.bytes.reset(reinterpret_cast<std::uint8_t*>(block));
    pixels.width = width;
    pixels.height = height;
    return pixels;
}

RgbaPixels decodePngRgba(std::span<const std::uint8_t> data, PngWalk walk) {
    return decodePngRgba(data.data(), png::spanLength(data), walk);
}

}  // namespace gridfont
