// libpng (classic API) as the reference decoder of the tests, set up to follow the
// decoder's colour rules: 16-bit samples cut to their high byte, no gamma, tRNS turned
// into alpha at the samples' own depth, grey spread to red, green and blue, opaque alpha
// added where the file has none.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace gridfont::testing {

struct ReferencePicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> colours;  // 0xAARRGGBB, rows top to bottom
};

// Null when libpng refuses the file.
std::optional<ReferencePicture> decodeWithLibpng(const std::vector<std::uint8_t>& file);

}  // namespace gridfont::testing
