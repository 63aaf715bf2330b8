// PNG files written by the tests: a chunk writer (with a correct or a deliberately wrong
// CRC), zlib compression of raw scanlines, and the decoded output read back into colours
// (0xAARRGGBB, rows top to bottom) from any of the three output forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gridfont/png.h>

namespace gridfont::testing {

using Bytes = std::vector<std::uint8_t>;

struct FixtureChunk {
    std::string type;  // four letters
    Bytes data;
    bool wrongCrc = false;
};

Bytes zlibCompress(const Bytes& raw);
Bytes bigEndian32(std::uint32_t value);
Bytes bigEndian16s(std::initializer_list<std::uint16_t> values);

FixtureChunk headerChunk(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                         std::uint8_t colourType, std::uint8_t interlace = 0);
FixtureChunk imageDataChunk(const Bytes& compressed);
FixtureChunk endChunk();

// The signature followed by the chunks, in order.
Bytes pngFile(const std::vector<FixtureChunk>& chunks);

// One IHDR, the extra chunks, one IDAT with the compressed scanlines, IEND.
Bytes simplePng(const FixtureChunk& header, const Bytes& scanlines,
                const std::vector<FixtureChunk>& beforeImageData = {});

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageDeleter>;

// The image forms through decodePng (BottomUpRgba gives the bare block, which is no image).
OwnedImage decode(const Bytes& file, PngOutputForm form, PngWalk walk = PngWalk::Fast);
RgbaPixels decodeRgba(const Bytes& file, PngWalk walk = PngWalk::Fast);

// One decode's output block in any of the three forms: an image from decodePng or
// loadPng, the pixels from decodePngRgba or loadPngRgba for BottomUpRgba.
struct DecodedBlock {
    OwnedImage image;
    RgbaPixels pixels;
    // The start of the block, null when the decode failed.
    const std::uint8_t* bytes() const;
    bool decoded() const { return bytes() != nullptr; }
};
DecodedBlock decodeBlock(const Bytes& file, PngOutputForm form, PngWalk walk = PngWalk::Fast);
DecodedBlock loadBlock(const std::string& path, PngOutputForm form);

// The colours of an output block of a width x height image in the given form.
std::vector<std::uint32_t> coloursOf(const void* block, PngOutputForm form, std::int32_t width,
                                     std::int32_t height);

// Decodes with every walk in every form and checks that the walks agree byte for byte and
// that the three forms hold the same colours; returns those colours, or an empty vector
// when every decode gave null (a mixture fails the current test).
std::vector<std::uint32_t> decodeColours(const Bytes& file, std::int32_t width,
                                         std::int32_t height);

constexpr std::array<PngOutputForm, 3> AllOutputForms{
    PngOutputForm::CompactImage, PngOutputForm::HeaderImage, PngOutputForm::BottomUpRgba};

// The size of the form's block by its layout rules: 4 + w x h x 4, 32 + pitch x h with the
// pitch w x 4 rounded up to 32, or w x h x 4.
std::size_t layoutBytes(PngOutputForm form, std::int32_t width, std::int32_t height);

// The exact size of a heap block under AddressSanitizer; elsewhere the usable size, which
// may be larger.
std::size_t allocatedBytes(const void* block);
bool allocatedBytesExact();

}  // namespace gridfont::testing
