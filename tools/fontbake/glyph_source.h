// A font file opened through FreeType at one pixel size: the face's line metrics and each
// character's anti-aliased coverage bitmap with its pen metrics. FreeType stays inside
// glyph_source.cpp; the rest of the baker sees only these plain records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/fontbake/options.h"

namespace gridfont::fontbake {

// Whole pixels, y up from the baseline as FreeType counts them.
struct LineMetrics {
    std::int32_t ascender = 0;   // above the baseline, rounded up
    std::int32_t descender = 0;  // below it (negative), rounded down
    std::string name;            // family and style, for messages
};

struct GlyphBitmap {
    bool inFont = false;       // false: the font has no glyph for the code (left empty)
    std::int32_t advance = 0;  // pen advance, rounded to whole pixels
    std::int32_t left = 0;     // ink's left edge right of the pen
    std::int32_t top = 0;      // ink's top row above the baseline
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;  // width x rows, row by row, 0-255
};

class GlyphSource {
public:
    // Null with a reason (FreeType's words) when the file cannot be used.
    static std::unique_ptr<GlyphSource> open(const std::string& fontFile, std::int32_t pixelSize,
                                             Hinting hinting, std::string& error);
    ~GlyphSource();
    GlyphSource(const GlyphSource&) = delete;
    GlyphSource& operator=(const GlyphSource&) = delete;

    LineMetrics lineMetrics() const;
    // The character's glyph (Unicode code point); false with a reason when FreeType fails
    // or gives a picture kind the baker cannot use.
    bool render(std::uint32_t code, GlyphBitmap& glyph, std::string& error);

    // The kern table's adjustment between two characters, in whole pixels (0 without one).
    std::int32_t kerning(std::uint32_t first, std::uint32_t second) const;
    bool hasKerning() const;

private:
    struct FreeType;
    explicit GlyphSource(std::unique_ptr<FreeType> freeType);
    std::unique_ptr<FreeType> ft_;
};

}  // namespace gridfont::fontbake
