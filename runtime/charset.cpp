// Drawing the built-in character shapes onto a surface (drawBuiltinText's core; the
// specified call, whose null target is the work page, is in screen_draw.cpp).
#include "runtime/detail/surface_draw.h"

#include <algorithm>
#include <cstring>

#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include "runtime/detail/target_bytes.h"

namespace gridfont::detail {

namespace {

// Every character's set bits, from gx on: called once per character that reaches the
// clipping rectangle, with its shape and left column.
template <typename EachCharacter>
void eachVisibleCharacter(const Surface& s, std::int64_t x, std::string_view text, EachCharacter&& each) {
    std::int64_t gx = x;
    for (unsigned char c : text) {
        if (gx > s.clipX2) break;
        if (gx + BuiltinCharWidth - 1 >= s.clipX1) each(c, gx);
        gx += BuiltinCharWidth;
    }
}

}  // namespace

void drawBuiltinOn(const Surface& target, std::int32_t x, std::int32_t y, std::string_view text,
                   std::uint32_t colour) {
    if (!target.drawable()) return;
    if (target.bytes != nullptr) {
        // One character at a time through the target's bytes: its pixels of set bits
        // are covered wholly (coverage 255), the others keep their alpha.
        eachVisibleCharacter(target, x, text, [&](unsigned char c, std::int64_t gx) {
            const GlyphRows& shape = builtinCharset[c];
            const PixelRect r = clippedRect(target, gx, y, BuiltinCharWidth, BuiltinCharHeight);
            const char one = static_cast<char>(c);
            drawThroughTargetBytes(
                target, r,
                [&](std::int64_t px, std::int64_t py) -> std::uint32_t {
                    return (shape[static_cast<std::size_t>(py - y)] & (0x80 >> (px - gx))) != 0 ? 255 : 0;
                },
                [&](const Surface& plain) {
                    drawBuiltinOn(plain, static_cast<std::int32_t>(gx), y, std::string_view(&one, 1), colour);
                });
        });
        return;
    }
    const ImageLayout& layout = target.layout;
    const std::int32_t bpp = layout.bytesPerPixel;
    const std::uint32_t pixel = colourToPixel(colour, bpp);
    // Whole rows of the text outside the clip are skipped before any per-glyph work.
    const std::int64_t rowFirst = std::max<std::int64_t>(0, target.clipY1 - y);
    const std::int64_t rowLast = std::min<std::int64_t>(BuiltinCharHeight - 1, target.clipY2 - y);
    if (rowFirst > rowLast) return;

    eachVisibleCharacter(target, x, text, [&](unsigned char c, std::int64_t gx) {
        const GlyphRows& shape = builtinCharset[c];
        for (std::int64_t r = rowFirst; r <= rowLast; ++r) {
            const std::uint8_t bits = shape[static_cast<std::size_t>(r)];
            if (bits == 0) continue;
            std::uint8_t* row = layout.pixels + (y + r) * layout.pitch;
            for (std::int32_t b = 0; b < BuiltinCharWidth; ++b) {
                const std::int64_t px = gx + b;
                if ((bits & (0x80 >> b)) && px >= target.clipX1 && px <= target.clipX2)
                    std::memcpy(row + px * bpp, &pixel, static_cast<std::size_t>(bpp));
            }
        }
    });
}

}  // namespace gridfont::detail
