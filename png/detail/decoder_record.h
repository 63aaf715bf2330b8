// The working record of one decode and the record of one chunk, plus the constant tables
// of the file format (signature, chunk type names) and how a step records a refusal. decodePng zeroes a PngDecoder in its
// own storage, the chunk layer fills it, the inflate stage replaces the gathered IDAT
// bytes with scanlines, and the pixel stage reads it to build the output.
#pragma once

#include <array>
#include <cstdint>

#include <gridfont/png.h>

namespace gridfont::png {

using ChunkType = std::array<std::uint8_t, 4>;

constexpr std::array<std::uint8_t, 8> PngSignature{137, 80, 78, 71, 13, 10, 26, 10};

constexpr ChunkType HeaderChunk{'I', 'H', 'D', 'R'};
constexpr ChunkType PaletteChunk{'P', 'L', 'T', 'E'};
constexpr ChunkType ImageDataChunk{'I', 'D', 'A', 'T'};
constexpr ChunkType TransparencyChunk{'t', 'R', 'N', 'S'};
constexpr ChunkType EndChunk{'I', 'E', 'N', 'D'};

// Below this many bytes no PNG can hold an image: signature, IHDR, an IDAT and IEND.
constexpr std::int32_t MinimumPngBytes = 49;

struct PaletteEntry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct PngChunk {
    std::uint32_t length;
    ChunkType type;
    const std::uint8_t* data;  // inside the input bytes: chunk data is never copied
    std::uint32_t crc;
};

struct PngDecoder {
    std::int32_t width;
    std::int32_t height;
    std::uint8_t bitDepth;
    std::uint8_t colourType;
    std::uint8_t compressionMethod;
    std::uint8_t filterMethod;
    std::uint8_t interlaceMethod;
    std::array<PaletteEntry, 256> palette;
    std::int32_t paletteCount;
    std::uint8_t* imageData;  // owned: gathered IDAT bytes, then the inflated scanlines
    std::int32_t imageDataSize;
    bool hasTransparency;
    std::array<std::uint8_t, 256> paletteAlpha;
    std::uint16_t greyKey;
    std::uint16_t redKey;
    std::uint16_t greenKey;
    std::uint16_t blueKey;
    const std::uint8_t* fileData;  // the input bytes: not owned, never written
    std::uint32_t fileSize;
    std::uint32_t readPos;
    std::int32_t bytesPerPixel;
    PngChunk** chunks;  // owned array of owned records, in file order
    std::int32_t chunkCount;
    bool prepared;
    bool headerOk;
    // Why the decode is failing, when a limit or the memory stopped it (zero: None, and
    // the decode's end says Undecodable for any other failure); size and limit as in
    // PngDecodeDetail.
    PngRefusal refusal;
    std::uint64_t refusedSize;
    std::uint64_t refusedLimit;
};

// Records that a limit (or the memory, limit 0) stopped the decode; false, for the
// caller to return.
inline bool refuse(PngDecoder& decoder, PngRefusal why, std::uint64_t size = 0, std::uint64_t limit = 0) {
    decoder.refusal = why;
    decoder.refusedSize = size;
    decoder.refusedLimit = limit;
    return false;
}

}  // namespace gridfont::png
