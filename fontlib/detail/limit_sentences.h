// The words for a refusal by a limit of <gridfont/limits.h>: which limit, its value and
// the size that passed it, as the part of a message that follows a picture's name ("the
// picture \"font.png\" is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes
// limit"). The decoders say what stopped them (PngDecodeDetail, the BMP header's size);
// this file only words it, for load reports, BMFont page messages and the tools.
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/png.h>
#include "fontlib/detail/size_words.h"

namespace gridfont::detail {

// What follows a PNG picture's name when its decode failed: the limit passed and its value
// ("is 1792 x 31920, 219 MiB decoded, past the 192 MiB pngOutputBytes limit"), "cannot be
// decoded: out of memory", or "cannot be decoded as a PNG picture".
std::string pngRefusalSentence(const PngDecodeDetail& detail);

// What follows a BMP picture's name when the image it needs passes imageBytes: "is 4096 x
// 4096, 64 MiB at 32 bits, past the 32 MiB imageBytes limit".
std::string bmpImageLimitSentence(std::int32_t width, std::int32_t height, std::int32_t depth,
                                  std::uint64_t blockBytes, std::uint64_t limit);

// What follows a picture's name when the file itself passes its kind's cap: "is 130 MiB,
// past the 128 MiB pngFileBytes limit".
std::string fileLimitSentence(std::uint64_t fileBytes, std::uint64_t limit, const char* limitName);

}  // namespace gridfont::detail
