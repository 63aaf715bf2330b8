// The chunk layer: the list of CRC-checked chunks and the critical chunks read from it
// (IHDR into the header fields, the IDAT data gathered into one block, PLTE and tRNS into
// the palette and transparency fields); chunks.cpp also reads the whole file (readWholeFile,
// declared with the entry points). Every step reads and writes the PngDecoder record; each
// returns false on failure and leaves what it allocated owned by the record, so
// releaseDecoder frees it whatever happened.
#pragma once

#include <cstdint>

#include "png/detail/decoder_record.h"

namespace gridfont::png {

bool readChunk(PngDecoder& decoder, PngChunk& chunk);
bool readChunkList(PngDecoder& decoder);
// Lowest chunk index at or after start with exactly this type, or -1.
std::int32_t findChunk(const PngDecoder& decoder, const ChunkType& type, std::int32_t start);
bool readHeader(PngDecoder& decoder);
bool checkHeader(const PngDecoder& decoder);
bool gatherImageData(PngDecoder& decoder);
bool readPalette(PngDecoder& decoder);
bool readTransparency(PngDecoder& decoder);

}  // namespace gridfont::png
