// Shelf packing and power-of-two pages (see detail/atlas_packer.h). Arithmetic is 64-bit,
// so no size a caller passes can overflow a cursor.
#include "fontlib/detail/atlas_packer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace gridfont::detail {

namespace {

// Sizes without area are skipped by both packers; they take no space and their place keeps its
// default value.
bool placeable(const PackSize& s) { return s.width > 0 && s.height > 0; }

// The result has to fit 32 bits. The callers pass a side plus its padding that was already checked
// against the largest page, itself a power of two.
std::int32_t powerOfTwoAtLeast(std::int64_t n) {
    std::int64_t p = 1;
    while (p < n) p <<= 1;
    return static_cast<std::int32_t>(p);
}

// Exact for powers of two, the only values passed; 256 gives 8.
int log2Of(std::int32_t powerOfTwo) {
    int k = 0;
    while ((std::int32_t{1} << k) < powerOfTwo) ++k;
    return k;
}

}  // namespace

std::int32_t powerOfTwoAtMost(std::int32_t n) {
    // Comparing with n / 2 keeps p from being doubled past n, so even INT32_MAX ends at 2^30
    // without overflow. For 1000, p stops at 512, since 512 is more than 500.
    std::int32_t p = 1;
    while (p <= n / 2) p <<= 1;
    return p;
}

// Fills rows left to right in the order given, without sorting. A pageHeight of 0 or less means
// one page of unbounded height. With padding 1 and width 16, sizes 6 x 8, 6 x 6 and 4 x 4 land at
// (1, 1), (8, 1) and (1, 10): the third would need 15 + 4 + 1 = 20 columns, so it starts a row at
// y = 1 + 8 + 1.
ShelfPacking packShelves(std::span<const PackSize> sizes, std::int32_t pageWidth, std::int32_t pageHeight,
                         std::int32_t padding) {
    ShelfPacking out;
    out.places.resize(sizes.size());
    const std::int64_t pad = padding;
    std::int64_t x = pad, y = pad, rowHeight = 0;
    std::int32_t page = 0;
    bool placed = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PackSize& s = sizes[i];
        if (!placeable(s)) continue;
        // Tested against an empty page first, so that a rectangle moved to a new row or page below
        // is sure to fit there, and an empty row is never abandoned.
        const bool tooWide = s.width + 2 * pad > pageWidth;
        const bool tooTall = pageHeight > 0 && s.height + 2 * pad > pageHeight;
        if (tooWide || tooTall) {
            out.tooLarge = static_cast<std::int32_t>(i);
            return out;
        }
        if (x + s.width + pad > pageWidth) {  // a new row
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        // Comes after the row step because that step may have moved y down. The rectangle then
        // opens the new page at its top left corner.
        if (pageHeight > 0 && y + s.height + pad > pageHeight) {  // a new page
            ++page;
            x = y = pad;
            rowHeight = 0;
        }
        if (y + s.height + pad > INT32_MAX) {  // only an unbounded page can get here
            out.tooLarge = static_cast<std::int32_t>(i);
            return out;
        }
        out.places[i] = PackPlace{page, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        placed = true;
        x += s.width + pad;
        rowHeight = std::max<std::int64_t>(rowHeight, s.height);
        // The bottom padding counts too. With several pages this is the height of the fullest one.
        out.usedHeight = std::max(out.usedHeight, y + rowHeight + pad);
    }
    out.fits = true;
    out.pages = placed ? page + 1 : 0;
    return out;
}

AtlasPacking packAtlasPages(std::span<const PackSize> sizes, std::int32_t maxWidth, std::int32_t maxHeight,
                            std::int32_t padding) {
    AtlasPacking out;
    out.largestWidth = powerOfTwoAtMost(std::max(maxWidth, 1));
    out.largestHeight = powerOfTwoAtMost(std::max(maxHeight, 1));
    const std::int64_t pad = padding;
    // Checked before sorting so that tooLarge is an index into the caller's list, not into the
    // sorted one.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (placeable(sizes[i]) &&
            (sizes[i].width + 2 * pad > out.largestWidth || sizes[i].height + 2 * pad > out.largestHeight)) {
            out.tooLarge = static_cast<std::int32_t>(i);
            return out;
        }

    std::vector<std::int32_t> order;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (placeable(sizes[i])) order.push_back(static_cast<std::int32_t>(i));
    // Tallest first, then widest, so that a row's first rectangle sets its height and little is
    // wasted above shorter neighbours. Equal sizes keep the caller's order, which makes the layout
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const PackSize &sa = sizes[static_cast<std::size_t>(a)], &sb = sizes[static_cast<std::size_t>(b)];
        return std::tie(sb.height, sb.width) < std::tie(sa.height, sa.width);
    });
    std::vector<PackSize> sorted;
    sorted.reserve(order.size());
    for (std::int32_t i : order) sorted.push_back(sizes[static_cast<std::size_t>(i)]);

    out.places.resize(sizes.size());
    // This pass only decides which rectangles share a page; the loop below packs each page again
    // at the smallest size that holds it.
    const ShelfPacking full = packShelves(sorted, out.largestWidth, out.largestHeight, padding);
    // Every rectangle fits the largest page (checked above), so full.fits holds; a page's
    // rectangles are a run of `sorted`, as pages only ever follow one another.
    std::size_t begin = 0;
    for (std::int32_t page = 0; page < full.pages; ++page) {
        std::size_t end = begin;
        std::int64_t cells = 0, widest = 0, tallest = 0;
        while (end < sorted.size() && full.places[end].page == page) {
            cells += (sorted[end].width + pad) * (sorted[end].height + pad);
            widest = std::max<std::int64_t>(widest, sorted[end].width);
            tallest = std::max<std::int64_t>(tallest, sorted[end].height);
            ++end;
        }
        // The run for this page, still in sorted order; mine[j] is sorted[begin + j].
        const std::span<const PackSize> mine(sorted.data() + begin, end - begin);
        // Candidate sizes, smallest first. Each rectangle's cell (the rectangle and the
        // padding right of and below it) lies whole inside the page and apart from the
        // others, so a page smaller than their sum cannot hold them.
        std::vector<PackSize> candidates;
        for (std::int32_t w = powerOfTwoAtLeast(widest + 2 * pad); w <= out.largestWidth; w *= 2) {
            for (std::int32_t h = powerOfTwoAtLeast(tallest + 2 * pad); h <= out.largestHeight; h *= 2) {
                if (std::int64_t{w} * h >= cells) candidates.push_back(PackSize{w, h});
                // Leaves before h is doubled again: with a largest side of 2^30 the doubling would
                // overflow. The width loop does the same.
                if (h == out.largestHeight) break;
            }
            if (w == out.largestWidth) break;
        }
        // Smallest area first, then the squarest, then the wider: 128 x 128 comes before 256 x 64,
        // and that before 64 x 256.
        std::sort(candidates.begin(), candidates.end(), [](const PackSize& a, const PackSize& b) {
            const std::int64_t areaA = std::int64_t{a.width} * a.height, areaB = std::int64_t{b.width} * b.height;
            const int skewA = std::abs(log2Of(a.width) - log2Of(a.height));
            const int skewB = std::abs(log2Of(b.width) - log2Of(b.height));
            return std::tie(areaA, skewA, b.width) < std::tie(areaB, skewB, a.width);
        });
        PackSize chosen{out.largestWidth, out.largestHeight};
        ShelfPacking packed;
        // Enough area does not mean the shelves fit, as rows leave gaps, so each candidate is
        // really packed and the first that needs a single page wins.
        for (const PackSize& c : candidates) {
            packed = packShelves(mine, c.width, c.height, padding);
            if (packed.fits && packed.pages == 1) {
                chosen = c;
                break;
            }
        }
        if (!packed.fits || packed.pages != 1) packed = packShelves(mine, chosen.width, chosen.height, padding);
        for (std::size_t j = 0; j < mine.size(); ++j) {
            const PackPlace& at = packed.places[j];
            // order turns the sorted position back into the caller's index. The page number comes
            // from the outer loop, since the repacking counts its own pages from 0.
            out.places[static_cast<std::size_t>(order[begin + j])] = PackPlace{page, at.x, at.y};
        }
        out.pages.push_back(chosen);
        begin = end;
    }
    out.fits = true;
    return out;
}

}  // namespace gridfont::detail
