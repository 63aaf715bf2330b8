// The entry points and the life of one decode: zero a PngDecoder, prepare it, parse the
// file (chunks, header, IDAT, inflation, palette, transparency), build the output, and
// release everything the record owns, whatever the outcome.
#include <gridfont/png.h>

#include <cstdlib>
#include <cstring>

#include "png/detail/chunks.h"
#include "png/detail/decoder_record.h"
#include "png/detail/inflate.h"
#include "png/detail/pixels.h"

namespace gridfont {

namespace png {

namespace {

// Each step runs only if all before it succeeded; headerOk is set only at the end.
void parsePng(PngDecoder& decoder, PngWalk walk) {
    decoder.readPos = 0;
    if (std::memcmp(decoder.fileData, PngSignature.data(), PngSignature.size()) != 0) return;
    decoder.readPos = PngSignature.size();
    if (!readChunkList(decoder) || !readHeader(decoder)) return;
    if (!gatherImageData(decoder) || !inflateImageData(decoder, walk)) return;
    decoder.bytesPerPixel = computeBytesPerPixel(decoder);
    if (decoder.colourType == 3 && !readPalette(decoder)) return;
    if (!readTransparency(decoder)) return;
    decoder.headerOk = true;
}

void releaseDecoder(PngDecoder& decoder) {
    // The chunk records share one block, the first one (see readChunkList).
    if (decoder.chunks != nullptr) std::free(decoder.chunks[0]);
    std::free(decoder.chunks);
    std::free(decoder.imageData);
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
    std::free(bytes);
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
    png::parsePng(decoder, walk);
    ImageBuffer* image = png::buildImage(decoder, form, walk);
    png::releaseDecoder(decoder);
    return image;
}

}  // namespace gridfont
