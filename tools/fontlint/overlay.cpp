// The overlay picture (see overlay.h): a 0xRRGGBB canvas drawn by hand, codes drawn with
// the built-in characters into a 32-bit image, written with the project's PNG writer.
#include "tools/fontlint/overlay.h"

#include <algorithm>
#include <cstring>

#include <gridfont/charset.h>
#include <gridfont/image.h>
#include "runtime/detail/png_writer.h"

namespace gridfont::lint {

namespace {

// Measured in picture pixels, like the margin, so it grows with the scale.
constexpr std::int32_t PageGap = 4;
// Keeps one wildly misplaced rectangle from inflating the canvas; whatever lies farther out is
// clipped.
constexpr std::int32_t MaxMargin = 64;
// Counted after scaling: 16,777,216 pixels, at four bytes each in the canvas and again in the copy
// handed to the PNG writer.
constexpr std::int64_t MaxCanvasPixels = std::int64_t{4096} * 4096;
constexpr std::uint32_t MarginColour = 0x404040;
constexpr std::uint32_t GoodColour = 0x00E000;
constexpr std::uint32_t FaultColour = 0xFF2020;
constexpr std::uint32_t CodeColour = 0xFFFF40;

// Mask colour and transparent pixels show as a dark checker, so glyphs stand out.
std::uint32_t shown(std::uint32_t argb, std::int32_t x, std::int32_t y) {
    // The checker's squares are 4 picture pixels wide, since x and y come in before scaling.
    if ((argb & 0xFFFFFF) == 0xFF00FF || (argb >> 24) == 0) return ((x / 4 + y / 4) & 1) ? 0x202020 : 0x303030;
    const std::uint32_t a = argb >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Blends each channel over a dark grey of 0x28: 255 at alpha 128 gives 128 + 19 = 147,
        // while an opaque pixel keeps its colour.
        const std::uint32_t c = (argb >> shift & 0xFF) * a / 255 + 0x28 * (255 - a) / 255;
        out |= c << shift;
    }
    return out;
}

// Code 65 is drawn as "A", but 32 as "32", because a space would show nothing.
std::string codeText(std::int64_t code) {
    if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
    return std::to_string(code);
}

}  // namespace

// Pages are stacked from top to bottom on one canvas. A picture position becomes a canvas position
// by adding the margin, and for y the page's top row, then multiplying by the scale.
bool writeOverlay(const LintResult& result, const std::string& pngFile, std::string& why) {
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    std::vector<std::int32_t> pageTop;
    for (const LintPicture& p : result.pictures) {
        // Pages 100 and 50 pixels tall start at rows 0 and 104.
        pageTop.push_back(pictureHeight);
        pictureWidth = std::max(pictureWidth, p.width);
        pictureHeight += p.height + PageGap;
    }
    if (pictureWidth == 0) {
        why = "there is no picture to draw the overlay on";
        return false;
    }
    // No gap follows the last page. The width test above has already ensured that there is a page.
    pictureHeight -= PageGap;
    // A margin wide enough for rectangles a little outside the picture.
    std::int32_t margin = 8;
    for (const LintRectangle& r : result.rectangles) {
        // Widened before negating, as the lowest 32-bit value has no positive counterpart.
        const std::int64_t over = std::max({-std::int64_t{r.x1}, -std::int64_t{r.y1}, std::int64_t{r.x2} - pictureWidth + 1,
                                            std::int64_t{r.y2} - pictureHeight + 1, std::int64_t{0}});
        // Two pixels are left beyond the farthest corner: one 30 pixels outside gives a margin of
        // 32, one 5 outside leaves it at 8.
        margin = static_cast<std::int32_t>(std::max<std::int64_t>(margin, std::min<std::int64_t>(over + 2, MaxMargin)));
    }
    // Scale so that a typical cell is about 36 pixels tall: room for a 16-pixel code
    // beside the glyph.
    std::vector<std::int32_t> heights;
    for (const LintRectangle& r : result.rectangles)
        if (r.y2 >= r.y1)
            heights.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{r.y2} - r.y1 + 1, 1 << 20)));
    std::int32_t scale = 1;
    if (!heights.empty()) {
        // The median keeps a few odd sizes from setting the scale. A height of 12 gives 3; 40
        // gives 0, raised to 1; 4 gives 9, lowered to 8.
        std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                         heights.end());
        scale = std::clamp(36 / std::max(heights[heights.size() / 2], 1), 1, 8);
    }
    // For a 1024 x 1024 picture with a margin of 8, scale 4 needs 17,305,600 pixels, over the
    // limit, so the loop below settles on 3.
    const auto canvasSize = [&](std::int32_t s) {
        return std::pair{std::int64_t{pictureWidth + 2 * margin} * s, std::int64_t{pictureHeight + 2 * margin} * s};
    };
    while (scale > 1 && canvasSize(scale).first * canvasSize(scale).second > MaxCanvasPixels) --scale;
    const auto [cw, ch] = canvasSize(scale);
    // Reached with too many pixels only at scale 1. Passing this test also makes the narrowing to
    // 32 bits below lossless.
    if (cw * ch > MaxCanvasPixels) {
        why = "the picture is too large for an overlay";
        return false;
    }
    const auto width = static_cast<std::int32_t>(cw), height = static_cast<std::int32_t>(ch);
    // The canvas is released by hand, so any return added below needs its own imageDestroy.
    ImageBuffer* canvas = imageCreate(width, height, MarginColour, 32);
    ImageLayout l;
    if (!describeImage(canvas, l)) {
        imageDestroy(canvas);
        why = "out of memory";
        return false;
    }
    // Takes 64-bit positions and drops those off the canvas, so callers may pass edges that lie
    // far outside.
    const auto put = [&](std::int64_t x, std::int64_t y, std::uint32_t rgb) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::memcpy(l.pixels + y * l.pitch + x * 4, &rgb, 4);
    };
    for (std::size_t p = 0; p < result.pictures.size(); ++p) {
        const LintPicture& pic = result.pictures[p];
        for (std::int32_t y = 0; y < pic.height; ++y)
            for (std::int32_t x = 0; x < pic.width; ++x) {
                const std::uint32_t c = shown(pic.argb[static_cast<std::size_t>(y) * pic.width + x], x, y);
                for (std::int32_t sy = 0; sy < scale; ++sy)
                    for (std::int32_t sx = 0; sx < scale; ++sx)
                        put(std::int64_t{x + margin} * scale + sx, std::int64_t{y + margin + pageTop[p]} * scale + sy, c);
            }
    }
    // Good rectangles first, so that faulty outlines are drawn over them.
    for (int pass = 0; pass < 2; ++pass)
        for (const LintRectangle& r : result.rectangles) {
            if (r.faulty != (pass == 1)) continue;
            // A rectangle whose page has no picture is drawn against the first page.
            const std::int32_t top = r.page >= 0 && static_cast<std::size_t>(r.page) < pageTop.size()
                                         ? pageTop[static_cast<std::size_t>(r.page)] : 0;
            // min and max let a rectangle with swapped corners still show. The right edge covers
            // the whole last pixel: x from 2 to 4 with margin 8 and scale 3 runs from 30 to 38.
            const std::int64_t x1 = (std::int64_t{std::min(r.x1, r.x2)} + margin) * scale,
                               x2 = (std::int64_t{std::max(r.x1, r.x2)} + margin + 1) * scale - 1;
            const std::int64_t y1 = (std::int64_t{std::min(r.y1, r.y2)} + margin + top) * scale,
                               y2 = (std::int64_t{std::max(r.y1, r.y2)} + margin + top + 1) * scale - 1;
            // Without this, the clamping further down would pull the code of an unseen rectangle
            // onto the canvas edge.
            if (x1 >= width || y1 >= height || x2 < 0 || y2 < 0) continue;
            const std::uint32_t colour = r.faulty ? FaultColour : GoodColour;
            // The loop is cut to the canvas, so that a corner millions of pixels away costs no
            // time.
            for (std::int64_t x = std::max<std::int64_t>(x1, 0); x <= std::min<std::int64_t>(x2, width - 1); ++x)
                put(x, y1, colour), put(x, y2, colour);
            for (std::int64_t y = std::max<std::int64_t>(y1, 0); y <= std::min<std::int64_t>(y2, height - 1); ++y)
                put(x1, y, colour), put(x2, y, colour);
            const std::string text = codeText(r.code);
            // The code inside the cell's top-left corner, with a dark shadow to stay legible.
            const auto tx = static_cast<std::int32_t>(std::clamp<std::int64_t>(x1 + 2, 0, width - 1));
            const auto ty = static_cast<std::int32_t>(std::clamp<std::int64_t>(y1 + 1, 0, height - 1));
            drawBuiltinText(canvas, tx + 1, ty + 1, text, 0x000000);
            drawBuiltinText(canvas, tx, ty, text, r.faulty ? FaultColour : CodeColour);
        }
    // The writer gets rows packed without padding, whereas canvas rows lie l.pitch bytes apart;
    // the top byte is dropped on the way.
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t v;
            std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * 4, 4);
            rgb[static_cast<std::size_t>(y) * width + x] = v & 0xFFFFFF;
        }
    // l.pixels must not be used past this point; the writer works from the copy.
    imageDestroy(canvas);
    if (!writePngRgb(pngFile, width, height, rgb)) {
        why = "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace gridfont::lint
