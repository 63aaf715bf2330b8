// The checks on rectangles that both formats share: size outliers, overlaps, glyphs of
// nothing but the mask colour. Bounded work: overlaps are found by a sweep over x and the
// mask test scans at most MaxScannedPixels in all.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

#include "tools/fontlint/lint.h"

namespace gridfont::lint {

namespace {

// The budget is compared before each rectangle, not each pixel, so a rectangle already begun is
// scanned to its end or to its first ink pixel.
constexpr std::int64_t MaxScannedPixels = std::int64_t{1} << 26;
// Rectangles stacked on one another defeat the sweep's early exit, and the pairs then grow with
// the square of the count: 3,000 that all overlap make 4,498,500 pairs, more than this allows.
constexpr std::int64_t MaxOverlapTests = 4'000'000;
// Overlaps past this count get neither a message nor the faulty mark, since warn does both.
constexpr std::size_t MaxOverlapMessages = 50;

// The upper median: {4, 6, 8, 20} gives index 2, so 8. The vector is taken by value because
// nth_element reorders it.
std::int32_t median(std::vector<std::int32_t> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Characters meant to draw nothing: controls and the spaces.
bool isBlankCharacter(std::int64_t code) {
    return code <= 32 || (code >= 0x7F && code <= 0xA0) || code == 0x1680 || (code >= 0x2000 && code <= 0x200B) ||
           code == 0x202F || code == 0x205F || code == 0x3000;
}

// Index0 goes by the palette index where the picture has one; without indices, black stands in for
// index 0 and alpha is ignored. The caller must have checked that the position lies inside the
// picture.
bool isMask(const LintPicture& p, std::size_t at, MaskKind mask) {
    if (mask == MaskKind::Index0) return at < p.indices.size() ? p.indices[at] == 0 : (p.argb[at] & 0xFFFFFF) == 0;
    const std::uint32_t v = p.argb[at];
    if ((v & 0xFFFFFFu) == 0xFF00FFu) return true;
    // 0x00123456 is mask under MagentaOrTransparent but ink under Magenta, which looks at the
    // colour alone.
    return mask == MaskKind::MagentaOrTransparent && (v >> 24) == 0;
}

}  // namespace

// Only codes 33 to 126 are also shown as a character, so no control byte or lone space ends up in
// a message.
std::string characterName(std::size_t index, std::int64_t code) {
    std::string name = "character " + std::to_string(index) + " (code " + std::to_string(code);
    if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
    return name + ")";
}

// Every rectangle needs its entry in lineOf, which is indexed without a check. One rectangle may
// collect several warnings, and the overlay later reads the faulty marks set here.
void checkGlyphShapes(LintResult& result, const std::vector<std::int32_t>& lineOf, MaskKind mask) {
    auto& rects = result.rectangles;
    const auto warn = [&](std::size_t i, std::string text) {
        rects[i].faulty = true;
        result.messages.push_back({Severity::Warning, lineOf[i], std::move(text), std::nullopt});
    };
    std::vector<std::int32_t> widths, heights;
    for (const LintRectangle& r : rects)
        if (r.x2 >= r.x1 && r.y2 >= r.y1) {
            // Widened before subtracting, because corners near the two ends of the 32-bit range
            // would overflow; the result is then capped.
            const auto size = [](std::int32_t a, std::int32_t b) {
                return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{b} - a + 1, INT32_MAX));
            };
            widths.push_back(size(r.x1, r.x2));
            heights.push_back(size(r.y1, r.y2));
        }
    const std::int32_t mw = median(widths), mh = median(heights);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const LintRectangle& r = rects[i];
        if (r.x2 < r.x1 || r.y2 < r.y1) continue;
        const std::int64_t w = std::int64_t{r.x2} - r.x1 + 1, h = std::int64_t{r.y2} - r.y1 + 1;
        // Both limits must be passed, so that small fonts are not flagged for a few pixels: with a
        // median of 3, a width of 7 is more than double but not more than 3 + 4, and only 8 warns.
        // With a median of 10, 21 warns. Below three rectangles there is no "rest" to compare
        // with.
        if (rects.size() >= 3 && w > 2 * std::int64_t{mw} && w > std::int64_t{mw} + 4)
            warn(i, characterName(i, r.code) + " is " + std::to_string(w) + " pixels wide, far wider than the rest (" +
                        std::to_string(mw) + ")");
        if (rects.size() >= 3 && h > 2 * std::int64_t{mh} && h > std::int64_t{mh} + 4)
            warn(i, characterName(i, r.code) + " is " + std::to_string(h) + " pixels tall, far taller than the rest (" +
                        std::to_string(mh) + ")");
    }

    // Overlaps, page by page: sweep the rectangles in order of their left edge.
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted instead of the rectangles, which must keep their places to match lineOf
    // and the numbers in messages. Page comes first, so that one page's rectangles stand together.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair{rects[a].page, rects[a].x1} < std::pair{rects[b].page, rects[b].x1};
    });
    std::int64_t tests = 0;
    std::size_t reported = 0;
    for (std::size_t a = 0; a < order.size() && tests < MaxOverlapTests; ++a) {
        const LintRectangle& p = rects[order[a]];
        if (p.x2 < p.x1 || p.y2 < p.y1) continue;
        for (std::size_t b = a + 1; b < order.size() && tests < MaxOverlapTests; ++b, ++tests) {
            const LintRectangle& q = rects[order[b]];
            // Left edges only grow within a page, so once one starts beyond p's right edge no
            // later one can touch p.
            if (q.page != p.page || q.x1 > p.x2) break;
            // Corners are inclusive: rows 0 to 7 and rows 7 to 12 share row 7 and do overlap.
            if (q.x2 < q.x1 || q.y2 < q.y1 || q.y1 > p.y2 || q.y2 < p.y1) continue;
            // The sweep's order is not the file's order; the warning goes to the rectangle with
            // the higher index and names the other.
            const std::size_t first = std::min(order[a], order[b]), second = std::max(order[a], order[b]);
            if (++reported <= MaxOverlapMessages)
                warn(second, characterName(second, rects[second].code) + " overlaps " +
                                 characterName(first, rects[first].code) +
                                 (lineOf[first] > 0 ? " (line " + std::to_string(lineOf[first]) + ")" : ""));
        }
    }

    // Glyphs of nothing but the mask colour.
    std::int64_t scanned = 0;
    for (std::size_t i = 0; i < rects.size() && scanned < MaxScannedPixels; ++i) {
        const LintRectangle& r = rects[i];
        if (r.page < 0 || static_cast<std::size_t>(r.page) >= result.pictures.size()) continue;
        const LintPicture& pic = result.pictures[static_cast<std::size_t>(r.page)];
        // This must come before the scan, which indexes the pixels without further checks.
        if (r.x1 < 0 || r.y1 < 0 || r.x2 < r.x1 || r.y2 < r.y1 || r.x2 >= pic.width || r.y2 >= pic.height) continue;
        bool ink = false;
        for (std::int32_t y = r.y1; y <= r.y2 && !ink; ++y)
            for (std::int32_t x = r.x1; x <= r.x2 && !ink; ++x) {
                ++scanned;
                ink = !isMask(pic, static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) +
                                       static_cast<std::size_t>(x), mask);
            }
        if (!ink && !isBlankCharacter(r.code))
            warn(i, characterName(i, r.code) + " holds only the mask colour: it draws nothing");
    }
}

}  // namespace gridfont::lint
