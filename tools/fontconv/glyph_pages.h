// Every glyph image of a loaded font packed onto pictures ("pages"): rows of glyphs one
// pixel apart, on one page as wide as the widest glyph needs (256 at least) or on pages
// of a given size, as many as needed, placed by the shelf packer the atlas pages share
// (fontlib/detail/atlas_packer.h). The writers of both formats share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gridfont/records.h>

namespace gridfont::fontconv {

struct PlacedGlyph {
    char32_t code = 0;
    const GlyphEntry* glyph = nullptr;
    std::int32_t x = 0, y = 0, width = 0, height = 0;  // on its page; 0 x 0 for no image
    std::int32_t page = 0;
};

struct GlyphPages {
    bool ok = false;
    std::string why;  // when not ok
    std::int32_t width = 0, height = 0;  // every page's size
    std::vector<PlacedGlyph> glyphs;     // in the record's order
    // The record's replacement glyph when asked for and the font has one (its code is
    // meaningless), packed after every other glyph.
    std::optional<PlacedGlyph> replacement;
    std::vector<std::vector<std::uint32_t>> pages;  // 0xAARRGGBB, row by row
    std::int32_t skipped = 0;  // glyphs with a negative size (or a negative code), left out
};

// How glyph pixels become page pixels. Straight: mask colour transparent (0x00FF00FF), and
// every other pixel opaque unless the font draws with alpha; 8-bit pixels through the
// screen's palette, 16-bit through 5:6:5. Exact: 32-bit pixels copied as they are.
enum class PagePixels { Straight, Exact };

// pageSize 0: one page; otherwise pages of pageSize x pageSize. Space not covered by a
// glyph is `background`. withReplacement: the font's replacement glyph is packed too
// (formats that can say which glyph it is).
GlyphPages packGlyphPages(const BitmapFont& font, std::int32_t pageSize, PagePixels pixels,
                          std::uint32_t background, bool withReplacement = false);

}  // namespace gridfont::fontconv
