// The rectangle packer shared by the atlas pages (atlas.cpp) and fontconv's glyph pages
// (tools/fontconv/glyph_pages.cpp): sizes in, placements out; no pixels here.
//
// packShelves is the one placing rule, in the order it is given: rows left to right from
// (padding, padding), each rectangle `padding` right of the one before; a new row,
// `padding` below the tallest of the row before, when the next does not fit the width;
// a new page when the next row does not fit the height. So every rectangle keeps at
// least `padding` free pixels on each side, page edges included.
// packAtlasPages orders the rectangles tallest first and sizes each page to a power of
// two around them, through packShelves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gridfont::detail {

// A rectangle to place. A width or height of 0 or below: nothing to place (page -1).
struct PackSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Where a rectangle went: its page and its top-left corner there.
struct PackPlace {
    std::int32_t page = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct ShelfPacking {
    bool fits = false;  // false: tooLarge is wider or taller (with padding) than a page
    std::int32_t tooLarge = -1;
    std::vector<PackPlace> places;  // one per rectangle, in the order given
    std::int32_t pages = 0;         // pages used (0 when nothing was placed)
    // The lowest row reached on any page, bottom padding included (0 when nothing was
    // placed): a page of unbounded height needs this many rows.
    std::int64_t usedHeight = 0;
};

// Places the rectangles in the order given on pages pageWidth wide and pageHeight high
// (pageHeight 0: one page of unbounded height). padding 0 or more.
[[nodiscard]] ShelfPacking packShelves(std::span<const PackSize> sizes, std::int32_t pageWidth,
                                       std::int32_t pageHeight, std::int32_t padding);

struct AtlasPacking {
    bool fits = false;  // false: tooLarge (in the order given) cannot fit the largest page
    std::int32_t tooLarge = -1;
    std::vector<PackPlace> places;  // one per rectangle, in the order given
    std::vector<PackSize> pages;    // each page's size, powers of two
    std::int32_t largestWidth = 0;  // the largest page allowed: the largest powers of two
    std::int32_t largestHeight = 0; // not past the maxima
};

// The largest power of two not past n (n at least 1).
[[nodiscard]] std::int32_t powerOfTwoAtMost(std::int32_t n);

// Tallest first (ties: wider first, then the order given), packed by packShelves on the
// largest page allowed, a new page when one is full; then each page shrinks to the
// smallest power-of-two size (by area; of equal areas the squarer, then the wider) on
// which packShelves places that page's rectangles, in the same order, on one page.
// maxWidth and maxHeight at least 1.
[[nodiscard]] AtlasPacking packAtlasPages(std::span<const PackSize> sizes, std::int32_t maxWidth,
                                          std::int32_t maxHeight, std::int32_t padding);

}  // namespace gridfont::detail
