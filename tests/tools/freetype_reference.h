// What FreeType itself draws for a character, read straight from FreeType with the
// baker's default light hinting: the yardstick the bake round trips are held to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace gridfont::testing {

struct ReferenceGlyph {
    std::int32_t advance = 0;  // whole pixels
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= rows) return 0;
        return coverage[static_cast<std::size_t>(y) * width + x];
    }
};

// Glyphs for codes first..last at a pixel size; nullopt when the font cannot be opened.
std::optional<std::vector<ReferenceGlyph>> referenceGlyphs(const std::filesystem::path& font,
                                                           std::int32_t pixelSize, std::uint32_t first,
                                                           std::uint32_t last);

// The font Debian's fonts-dejavu-core installs; empty when it is not there.
std::filesystem::path dejaVuSans();

}  // namespace gridfont::testing
