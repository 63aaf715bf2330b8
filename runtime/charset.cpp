// Drawing with the built-in character set.
#include <gridfont/charset.h>

#include <algorithm>
#include <cstring>

#include <gridfont/colour.h>
#include <gridfont/screen.h>

namespace gridfont {

void drawBuiltinText(ImageBuffer* target, std::int32_t x, std::int32_t y,
                     std::string_view text, std::uint32_t colour) {
    ImageLayout layout;
    std::int64_t cx1, cy1, cx2, cy2;  // inclusive clip
    if (target == nullptr) {
        layout = workPageLayout();
        if (layout.pixels == nullptr) return;
        const ViewRect v = currentView();
        cx1 = v.x1, cy1 = v.y1, cx2 = v.x2, cy2 = v.y2;
    } else {
        if (!describeImage(target, layout)) return;
        cx1 = 0, cy1 = 0, cx2 = std::int64_t{layout.width} - 1, cy2 = std::int64_t{layout.height} - 1;
    }
    const std::int32_t bpp = layout.bytesPerPixel;
    const std::uint32_t pixel = colourToPixel(colour, bpp);
    // Whole rows of the text outside the clip are skipped before any per-glyph work.
    const std::int64_t rowFirst = std::max<std::int64_t>(0, cy1 - y);
    const std::int64_t rowLast = std::min<std::int64_t>(BuiltinCharHeight - 1, cy2 - y);
    if (rowFirst > rowLast) return;

    std::int64_t gx = x;
    for (unsigned char c : text) {
        if (gx > cx2) break;
        if (gx + BuiltinCharWidth - 1 >= cx1) {
            const GlyphRows& shape = builtinCharset[c];
            for (std::int64_t r = rowFirst; r <= rowLast; ++r) {
                const std::uint8_t bits = shape[static_cast<std::size_t>(r)];
                if (bits == 0) continue;
                std::uint8_t* row = layout.pixels + (y + r) * layout.pitch;
                for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
                    const std::int64_t px = gx + b;
                    if ((bits & (0x80 >> b)) && px >= cx1 && px <= cx2)
                        std::memcpy(row + px * bpp, &pixel, static_cast<std::size_t>(bpp));
                }
            }
        }
        gx += BuiltinCharWidth;
    }
}

}  // namespace gridfont
