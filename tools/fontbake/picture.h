// The baked picture in memory and its two finished forms. Styled rectangles are pasted in
// as straight-alpha 0xAARRGGBB; the Alpha form is that as it is, transPixels turns it
// into opaque 0xRRGGBB shapes on the mask colour.
//
// Wholly transparent pixels are the mask colour with alpha 0, not black: Alpha drawing
// leaves them out by their alpha, and constant-translucency (Blend) drawing, which looks
// only at the colour, skips them as mask, so one picture serves every drawing call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/fontbake/effects.h"

namespace gridfont::fontbake {

constexpr std::uint32_t TransparentPixel = 0x00FF00FF;

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> argb;

    Picture(std::int32_t w, std::int32_t h) : width(w), height(h), argb(static_cast<std::size_t>(w) * h, TransparentPixel) {}
};

// Each channel rounded to 8 bits, colour divided by alpha (kept off the mask colour);
// alpha 0 is TransparentPixel.
std::uint32_t straightArgb(const Premultiplied& p);

// The w x h styled pixels at (x, y).
void paste(Picture& picture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
           const std::vector<Premultiplied>& pixels);

struct TransRule {
    std::optional<std::uint32_t> background;  // set: composite onto it, keep alpha > 0
    std::int32_t threshold = 128;             // otherwise: keep alpha >= threshold, opaque
    std::int32_t depth = 32;                  // the screen depth the font is for
};

// One pixel of transPixels: 0xRRGGBB, 0xFF00FF where nothing is kept.
std::uint32_t transPixel(std::uint32_t argb, const TransRule& rule);

// 0xRRGGBB per pixel, 0xFF00FF where nothing is kept. A kept colour that the screen would
// take for the mask colour (at the rule's depth) is moved off it by one step of green or
// red, so no part of a glyph turns invisible.
std::vector<std::uint32_t> transPixels(const Picture& picture, const TransRule& rule);

}  // namespace gridfont::fontbake
