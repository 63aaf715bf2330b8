// The entry points and the life of one decode: zero a PngDecoder, prepare it, parse the
// file (chunks, header, IDAT, inflation, palette, transparency), build the output, and
// release everything the record owns, whatever the outcome.
#include <gridfont/png.h>

#include <cstring>

#include "png/detail/chunks.h"
#include "png/detail/decoder_record.h"
#include "png/detail/inflate.h"
#include "png/detail/pixels.h"
#include "png/detail/size_limits.h"
#include "runtime/detail/allocation.h"

namespace gridfont {

namespace png {

namespace {

// Each step runs only if all before it succeeded; headerOk is set only at the end. The
// sizes the header implies are held to the limits before any image data is gathered,
// inflated or given an output block.
void parsePng(PngDecoder& decoder, PngOutputForm form) {
    decoder.readPos = 0;
    if (std::memcmp(decoder.fileData, PngSignature.data(), PngSignature.size()) != 0) return;
    decoder.readPos = PngSignature.size();
    if (!readChunkList(decoder) || !readHeader(decoder)) return;
    if (!sizesWithinLimits(decoder, form)) return;
    if (!gatherImageData(decoder) || !inflateImageData(decoder)) return;
    decoder.bytesPerPixel = computeBytesPerPixel(decoder);
    if (decoder.colourType == 3 && !readPalette(decoder)) return;
    if (!readTransparency(decoder)) return;
    decoder.headerOk = true;
}

void releaseDecoder(PngDecoder& decoder) {
    for (std::int32_t i = 0; i < decoder.chunkCount; ++i) detail::releaseBytes(decoder.chunks[i]);
    detail::releaseBytes(decoder.chunks);
    detail::releaseBytes(decoder.imageData);
    decoder.chunks = nullptr;
    decoder.chunkCount = 0;
    decoder.imageData = nullptr;
    decoder.imageDataSize = 0;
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

ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form) {
    return decodePng(data, length, form, PngWalk::Fast);
}

ImageBuffer* decodePng(const std::uint8_t* data, std::int32_t length, PngOutputForm form,
                       PngWalk walk) {
    png::PngDecoder decoder{};
    if (data == nullptr || length < png::MinimumPngBytes) return nullptr;
    decoder.fileData = data;
    decoder.fileSize = static_cast<std::uint32_t>(length);
    decoder.prepared = true;
    png::parsePng(decoder, form);
    ImageBuffer* image = png::buildImage(decoder, form, walk);
    png::releaseDecoder(decoder);
    return image;
}

}  // namespace gridfont
