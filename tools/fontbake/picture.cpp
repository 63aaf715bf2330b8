// Premultiplied to straight colour, pasting, and the Trans conversion with its mask
// colour guard.
#include "tools/fontbake/picture.h"

#include <algorithm>
#include <cmath>

#include <gridfont/colour.h>

namespace gridfont::fontbake {

namespace {

// Clamped before scaling, so a quotient slightly above 1 stays 255; 0.5 becomes 127.5 and rounds
// to 128.
std::uint32_t byte(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::uint32_t offTheMask(std::uint32_t rgb, std::int32_t depth) {
    // Many colours fold onto the 16-bit mask, so the converted value is compared: 0xFA03FC matches
    // it and becomes 0xFA07FC.
    if (depth == 16) {
        // 5:6:5 keeps green's top six bits: four more green leaves the mask's zero field.
        if (rgbTo565(rgb) == MaskColour16) rgb |= 0x000400;
        return rgb;
    }
    return (rgb & 0xFFFFFF) == MaskColour32 ? 0xFE00FF : rgb;
}

}  // namespace

std::uint32_t straightArgb(const Premultiplied& p) {
    const std::uint32_t a = byte(p.a);
    // Tests the rounded alpha, which also keeps the division below away from zero.
    if (a == 0) return TransparentPixel;
    const float scale = 1.0f / p.a;
    return a << 24 | offTheMask(byte(p.r * scale) << 16 | byte(p.g * scale) << 8 | byte(p.b * scale), 32);
}

// Replaces what was there without blending. The rectangle must lie inside the picture, with w * h
// pixels given row by row.
void paste(Picture& picture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
           const std::vector<Premultiplied>& pixels) {
    for (std::int32_t row = 0; row < h; ++row)
        for (std::int32_t column = 0; column < w; ++column)
            picture.argb[static_cast<std::size_t>(y + row) * picture.width + x + column] =
                straightArgb(pixels[static_cast<std::size_t>(row) * w + column]);
}

std::uint32_t transPixel(std::uint32_t p, const TransRule& rule) {
    const std::uint32_t a = p >> 24;
    if (rule.background) {
        if (a == 0) return MaskColour32;
        std::uint32_t mixed = 0;
        for (int shift : {16, 8, 0}) {
            const std::uint32_t s = (p >> shift) & 0xFF, b = (*rule.background >> shift) & 0xFF;
            // Adding 127 rounds to nearest: 200 at alpha 128 over 100 gives (25600 + 12700 + 127)
            // / 255 = 150.
            mixed |= (s * a + b * (255 - a) + 127) / 255 << shift;
        }
        return offTheMask(mixed, rule.depth);
    }
    // Kept pixels lose their alpha and become fully opaque; at threshold 128, alpha 127 becomes
    // mask.
    return a >= static_cast<std::uint32_t>(rule.threshold) ? offTheMask(p & 0xFFFFFF, rule.depth) : MaskColour32;
}

std::vector<std::uint32_t> transPixels(const Picture& picture, const TransRule& rule) {
    std::vector<std::uint32_t> out(picture.argb.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = transPixel(picture.argb[i], rule);
    return out;
}

}  // namespace gridfont::fontbake
