// Refusals by a limit, in words (see limit_sentences.h).
#include "fontlib/detail/limit_sentences.h"

namespace gridfont::detail {

namespace {

// Words the refusal of a picture or file by a limit. Each public function returns a predicate that
// starts with a verb and has no full stop, so the caller puts the subject in front. Pixel counts
// are printed exactly, while byte counts go through sizeRoundedUp and byte limits through
// limitValue.
std::string pixels(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " pixel" : " pixels"); }

// Ends in a comma and a space, so a reason must follow: 300 by 20 gives "is 300 x 20, ".
std::string size(const PngDecodeDetail& d) {
    return "is " + std::to_string(d.width) + " x " + std::to_string(d.height) + ", ";
}

}  // namespace

std::string pngRefusalSentence(const PngDecodeDetail& d) {
    const auto pixelLimit = [](std::uint64_t limit, const char* name) {
        return "past the " + std::to_string(limit) + "-pixel " + name + " limit";
    };
    const auto byteLimit = [](std::uint64_t limit, const char* name) {
        return "past the " + limitValue(limit) + " " + name + " limit";
    };
    switch (d.refusal) {
    case PngRefusal::None: return "was decoded";
    // Leaves the switch for the general sentence at the end, which also covers a value outside the
    // enum.
    case PngRefusal::Undecodable: break;
    case PngRefusal::ChunkBytes:
        return "has a chunk of " + sizeRoundedUp(d.size) + ", " + byteLimit(d.limit, "pngChunkBytes");
    case PngRefusal::Width: return size(d) + pixelLimit(d.limit, "pngWidth");
    case PngRefusal::Height: return size(d) + pixelLimit(d.limit, "pngHeight");
    // With width 5000, height 4000, size 20000000 and limit 16000000: "is 5000 x 4000, 20000000
    // pixels, past the 16000000-pixel pngPixels limit".
    case PngRefusal::Pixels: return size(d) + pixels(d.size) + ", " + pixelLimit(d.limit, "pngPixels");
    case PngRefusal::InflatedBytes:
        return size(d) + sizeRoundedUp(d.size) + " of image data inflated, " + byteLimit(d.limit, "pngInflatedBytes");
    case PngRefusal::OutputBytes: return size(d) + sizeRoundedUp(d.size) + " decoded, " + byteLimit(d.limit, "pngOutputBytes");
    case PngRefusal::ImageBytes: return size(d) + sizeRoundedUp(d.size) + " decoded, " + byteLimit(d.limit, "imageBytes");
    case PngRefusal::OutOfMemory: return "cannot be decoded: out of memory";
    }
    return "cannot be decoded as a PNG picture";
}

// blockBytes is printed as passed, not worked out from the dimensions and depth, so the caller
// must keep them consistent.
std::string bmpImageLimitSentence(std::int32_t width, std::int32_t height, std::int32_t depth,
                                  std::uint64_t blockBytes, std::uint64_t limit) {
    return "is " + std::to_string(width) + " x " + std::to_string(height) + ", " + sizeRoundedUp(blockBytes) +
           " at " + std::to_string(depth) + " bits, past the " + limitValue(limit) + " imageBytes limit";
}

std::string fileLimitSentence(std::uint64_t fileBytes, std::uint64_t limit, const char* limitName) {
    return "is " + sizeRoundedUp(fileBytes) + ", past the " + limitValue(limit) + " " + limitName + " limit";
}

}  // namespace gridfont::detail
