// What one glyph costs a font's budget (ResourceLimits::fontGlyphBytes), in one place for
// the glyph builder, which charges it before it makes a glyph, and for the tools that
// must write only fonts that load (fontbake plans its pictures with it). Header-only: it
// needs the runtime's image and drawing-data sizes and the glyph table's entry, nothing
// of the library's code.
#pragma once

#include <cstdint>

#include <gridfont/image.h>
#include <gridfont/records.h>
#include "runtime/detail/span_blit.h"

namespace gridfont::detail {

// The vector's own block holds each entry once; std::vector may keep up to twice the
// room while it grows, so an entry is charged at its size twice over.
inline constexpr std::uint64_t GlyphEntryBytes = 2 * sizeof(GlyphEntry);
inline constexpr std::uint64_t GlyphCodePointBytes = 2 * sizeof(char32_t);

// The bytes one glyph of w x h pixels costs at bytesPerPixel (1, 2 or 4): its image block
// as imageCreate makes it, its table entry (and code point) and the drawing data made for
// it at load (runtime/detail/span_blit.h); 0 when imageCreate would refuse the size.
inline std::uint64_t glyphCost(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, bool alphaTerms,
                               bool withCodePoint) {
    const std::uint64_t bytes = GlyphEntryBytes + (withCodePoint ? GlyphCodePointBytes : 0);
    if (width < 1 || height < 1) return bytes;  // no image, no drawing data
    const std::uint64_t image = imageBlockBytes(width, height, bytesPerPixel);
    if (image == 0) return 0;
    return bytes + image + glyphPixelsBytes(width, height, bytesPerPixel, alphaTerms);
}

}  // namespace gridfont::detail
