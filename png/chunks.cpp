// The chunk layer: reading the file, splitting it into CRC-checked chunks, and the IHDR,
// IDAT, PLTE and tRNS readers. Chunk records point into the input bytes; only the IDAT
// data is copied, into the one block that inflation consumes.
#include "png/detail/chunks.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gridfont/limits.h>
#include <gridfont/png.h>
#include "png/detail/checked_size.h"
#if GRIDFONT_PNG_LIBDEFLATE
#include <libdeflate.h>
#endif
#include "runtime/detail/allocation.h"
#include "runtime/detail/file_bytes.h"
#include "runtime/detail/regular_file.h"

namespace gridfont::png {

namespace {

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t readBigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

struct DepthsOfColourType {
    std::uint8_t colourType;
    std::uint8_t depthMask;  // bit n set: bit depth 2^n is accepted
};

constexpr std::array<DepthsOfColourType, 5> AcceptedDepths{{
    {0, 0b11111},  // greyscale: 1, 2, 4, 8, 16
    {2, 0b11000},  // truecolour: 8, 16
    {3, 0b01111},  // indexed-colour: 1, 2, 4, 8
    {4, 0b11000},  // greyscale with alpha: 8, 16
    {6, 0b11000},  // truecolour with alpha: 8, 16
}};

bool depthAccepted(std::uint8_t colourType, std::uint8_t bitDepth) {
    if (bitDepth == 0 || (bitDepth & (bitDepth - 1)) != 0) return false;
    const int depthBit = __builtin_ctz(bitDepth);
    for (const auto& entry : AcceptedDepths)
        if (entry.colourType == colourType) return (entry.depthMask >> depthBit & 1) != 0;
    return false;
}

// The PNG CRC of a chunk's type and data. libdeflate's and zlib's crc32 give the same
// values; libdeflate's is the faster where it is built in (bench/png_bench times both).
std::uint32_t chunkCrc(const std::uint8_t* type, const std::uint8_t* data, std::uint32_t length) {
#if GRIDFONT_PNG_LIBDEFLATE
    return libdeflate_crc32(libdeflate_crc32(0, type, 4), data, length);
#else
    const uLong crc = crc32(0, type, 4);
    return static_cast<std::uint32_t>(crc32(crc, data, length));
#endif
}

// How many chunk records the list will hold at most: the chunks whose declared length
// fits in what is left of the input, plus the one after them that readChunk refuses.
std::uint64_t chunksAhead(const PngDecoder& decoder) {
    std::uint64_t count = 0;
    std::uint64_t at = decoder.readPos;
    while (at < decoder.fileSize) {
        ++count;
        if (decoder.fileSize - at < 8) break;
        at += std::uint64_t{readBigEndian32(decoder.fileData + at)} + 12;
    }
    return count;
}

}  // namespace

bool readChunk(PngDecoder& decoder, PngChunk& chunk) {
    const std::uint32_t left = decoder.fileSize - decoder.readPos;
    if (decoder.readPos > decoder.fileSize || left < 8) return false;
    const std::uint8_t* start = decoder.fileData + decoder.readPos;
    chunk.length = readBigEndian32(start);
    std::memcpy(chunk.type.data(), start + 4, 4);
    chunk.data = start + 8;
    // A length near 2^32 must fail here rather than wrap past the end of the input.
    const CheckedSize chunkBytes = CheckedSize(chunk.length, left).plus(12, left);
    if (!chunkBytes.fits()) return false;
    if (const std::uint64_t limit = resourceLimits().pngChunkBytes; !withinLimit(chunk.length, limit))
        return refuse(decoder, PngRefusal::ChunkBytes, chunk.length, limit);
    chunk.crc = readBigEndian32(chunk.data + chunk.length);
    const std::uint32_t crc = chunkCrc(chunk.type.data(), chunk.data, chunk.length);
    decoder.readPos += static_cast<std::uint32_t>(chunkBytes.value());
    return crc == chunk.crc;
}

bool readChunkList(PngDecoder& decoder) {
    if (!decoder.prepared) return false;
    // Two allocations whatever the chunk count: the pointer array and one block holding
    // every record, both sized by a first pass over the chunk lengths. chunks[0] points at
    // the start of the record block, which releaseDecoder frees.
    const std::uint64_t ahead = chunksAhead(decoder);
    if (ahead == 0) return false;
    const CheckedSize pointerBytes = CheckedSize(ahead).times(sizeof(PngChunk*));
    const CheckedSize recordBytes = CheckedSize(ahead).times(sizeof(PngChunk));
    if (!pointerBytes.fits() || !recordBytes.fits()) return false;
    decoder.chunks = static_cast<PngChunk**>(detail::allocateBytes(pointerBytes.value()));
    if (decoder.chunks == nullptr) return false;
    auto* records = static_cast<PngChunk*>(detail::allocateBytes(recordBytes.value()));
    if (records == nullptr) {
        detail::releaseBytes(decoder.chunks);
        decoder.chunks = nullptr;
        return false;
    }
    decoder.chunks[0] = records;
    while (decoder.readPos < decoder.fileSize) {
        PngChunk& chunk = records[decoder.chunkCount];
        if (!readChunk(decoder, chunk)) return false;
        decoder.chunks[decoder.chunkCount++] = &chunk;
    }
    return decoder.chunkCount >= 3 && decoder.chunks[decoder.chunkCount - 1]->type == EndChunk;
}

std::int32_t findChunk(const PngDecoder& decoder, const ChunkType& type, std::int32_t start) {
    for (std::int32_t i = start < 0 ? 0 : start; i < decoder.chunkCount; ++i)
        if (decoder.chunks[i]->type == type) return i;
    return -1;
}

bool readHeader(PngDecoder& decoder) {
    if (findChunk(decoder, HeaderChunk, 0) != 0 || decoder.chunks[0]->length != 13) return false;
    const std::uint8_t* data = decoder.chunks[0]->data;
    // Fields above 2^31 - 1 turn negative here and checkHeader refuses them.
    decoder.width = static_cast<std::int32_t>(readBigEndian32(data));
    decoder.height = static_cast<std::int32_t>(readBigEndian32(data + 4));
    decoder.bitDepth = data[8];
    decoder.colourType = data[9];
    decoder.compressionMethod = data[10];
    decoder.filterMethod = data[11];
    decoder.interlaceMethod = data[12];
    return checkHeader(decoder);
}

bool checkHeader(const PngDecoder& decoder) {
    return decoder.width > 0 && decoder.height > 0 && decoder.compressionMethod == 0 &&
           decoder.filterMethod == 0 && decoder.interlaceMethod <= 1 &&
           depthAccepted(decoder.colourType, decoder.bitDepth);
}

bool gatherImageData(PngDecoder& decoder) {
    decoder.imageData = nullptr;
    decoder.imageDataSize = 0;
    CheckedSize total(0);
    for (std::int32_t i = findChunk(decoder, ImageDataChunk, 0); i >= 0;
         i = findChunk(decoder, ImageDataChunk, i + 1))
        total = total.plus(decoder.chunks[i]->length);
    if (!total.fits() || total.value() == 0) return false;
    decoder.imageData = static_cast<std::uint8_t*>(detail::allocateBytes(total.value()));
    if (decoder.imageData == nullptr) return false;
    decoder.imageDataSize = static_cast<std::int32_t>(total.value());
    std::uint8_t* to = decoder.imageData;
    for (std::int32_t i = findChunk(decoder, ImageDataChunk, 0); i >= 0;
         i = findChunk(decoder, ImageDataChunk, i + 1)) {
        std::memcpy(to, decoder.chunks[i]->data, decoder.chunks[i]->length);
        to += decoder.chunks[i]->length;
    }
    return true;
}

bool readPalette(PngDecoder& decoder) {
    const std::int32_t index = findChunk(decoder, PaletteChunk, 0);
    if (index < 0) return false;
    const PngChunk& chunk = *decoder.chunks[index];
    if (chunk.length / 3 > decoder.palette.size()) return false;
    decoder.paletteCount = static_cast<std::int32_t>(chunk.length / 3);
    for (std::int32_t i = 0; i < decoder.paletteCount; ++i)
        decoder.palette[i] = {chunk.data[3 * i], chunk.data[3 * i + 1], chunk.data[3 * i + 2]};
    return true;
}

bool readTransparency(PngDecoder& decoder) {
    const std::int32_t index = findChunk(decoder, TransparencyChunk, 0);
    if (index < 0) {
        decoder.hasTransparency = false;
        return true;
    }
    decoder.hasTransparency = true;
    const PngChunk& chunk = *decoder.chunks[index];
    switch (decoder.colourType) {
    case 0:
        if (chunk.length != 2) return false;
        decoder.greyKey = readBigEndian16(chunk.data);
        return true;
    case 2:
        if (chunk.length != 6) return false;
        decoder.redKey = readBigEndian16(chunk.data);
        decoder.greenKey = readBigEndian16(chunk.data + 2);
        decoder.blueKey = readBigEndian16(chunk.data + 4);
        return true;
    case 3:
        if (chunk.length > decoder.paletteAlpha.size()) return false;
        std::memcpy(decoder.paletteAlpha.data(), chunk.data, chunk.length);
        std::memset(decoder.paletteAlpha.data() + chunk.length, 255,
                    decoder.paletteAlpha.size() - chunk.length);
        return true;
    default:  // greyscale and truecolour with alpha carry their own alpha
        return false;
    }
}

}  // namespace gridfont::png

namespace gridfont {

std::uint8_t* readWholeFile(const char* path, std::int32_t& size) {
    size = 0;
    // The one reader of whole files (regular files only, the size tested before the block
    // is allocated), held to the PNG file limit and to what a 32-bit length can say.
    constexpr std::uint64_t Int32Bytes = 0x7FFFFFFF;
    const std::uint64_t limit = resourceLimits().pngFileBytes;
    detail::ByteBlock bytes;
    if (detail::readFileBytes(path, limit == 0 || limit > Int32Bytes ? Int32Bytes : limit, bytes) !=
            detail::FileRead::Read ||
        bytes.empty())
        return nullptr;
    size = static_cast<std::int32_t>(bytes.size());
    return bytes.release();
}

}  // namespace gridfont
