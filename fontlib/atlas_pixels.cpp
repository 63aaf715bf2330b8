// Glyph pixels onto atlas pages (see detail/atlas_pixels.h). Every pixel value is read
// in native order, as the blitters read it; 8-bit indices through the default palette.
#include "fontlib/detail/atlas_pixels.h"

#include <cstring>

#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include <gridfont/screen.h>

namespace gridfont::detail {

namespace {

// The default value is transparent black, which paintBuiltin uses where there is no ink.
struct Rgba {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    std::uint8_t alpha = 0;
};

// One glyph pixel as the table in <gridfont/atlas.h> says.
Rgba convert(const std::uint8_t* p, std::int32_t bytesPerPixel, AtlasPixels how) {
    std::uint32_t rgb = 0;
    std::uint8_t alpha = 255;
    bool mask = false;
    if (bytesPerPixel == 1) {
        // The mask is compared with the palette index, not with the colour it stands for.
        mask = p[0] == MaskColour8;
        rgb = defaultPalette()[p[0]] & 0xFFFFFF;
    } else if (bytesPerPixel == 2) {
        std::uint16_t v;
        // Copied rather than read through a cast pointer, which would need aligned data.
        std::memcpy(&v, p, 2);
        mask = v == MaskColour16;
        rgb = rgbFrom565(v);
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        // The top byte is ignored, so a mask pixel counts as one whatever its alpha.
        mask = (v & 0xFFFFFF) == MaskColour32;
        rgb = v & 0xFFFFFF;
        // Only 32-bit pixels carry alpha: 0x80FF0000 becomes red with alpha 128 here, but 255
        // under PSet. Under Alpha, 8-bit and 16-bit pixels stay opaque.
        if (how == AtlasPixels::Alpha) alpha = static_cast<std::uint8_t>(v >> 24);
    }
    if (how == AtlasPixels::Trans && mask) alpha = 0;
    if (alpha == 0) rgb = 0;  // nothing of a transparent pixel shows, not even in filtering
    return Rgba{rgb, alpha};
}

void put(AtlasPageView page, std::int32_t x, std::int32_t y, Rgba c) {
    // No bounds check; the caller keeps x and y on the page. On a page 64 wide, (3, 2) is byte (2
    // x 64 + 3) x 4 = 524.
    std::uint8_t* out = page.rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                                     static_cast<std::size_t>(x)) * 4;
    // Written byte by byte, so the order in memory is R, G, B, A on any machine.
    out[0] = static_cast<std::uint8_t>(c.rgb >> 16);
    out[1] = static_cast<std::uint8_t>(c.rgb >> 8);
    out[2] = static_cast<std::uint8_t>(c.rgb);
    out[3] = c.alpha;
}

}  // namespace

bool paintGlyph(const ImageBuffer* image, AtlasPixels how, AtlasPageView page, std::int32_t x, std::int32_t y) {
    ImageLayout l;
    if (!describeImage(image, l)) return false;
    for (std::int32_t gy = 0; gy < l.height; ++gy) {
        // Rows are pitch bytes apart, which can be more than width times bytesPerPixel.
        const std::uint8_t* row = l.pixels + static_cast<std::size_t>(gy) * static_cast<std::size_t>(l.pitch);
        for (std::int32_t gx = 0; gx < l.width; ++gx) {
            const std::uint8_t* pixel = row + static_cast<std::size_t>(gx) * static_cast<std::size_t>(l.bytesPerPixel);
            put(page, x + gx, y + gy, convert(pixel, l.bytesPerPixel, how));
        }
    }
    return true;
}

void paintBuiltin(unsigned char code, AtlasPageView page, std::int32_t x, std::int32_t y) {
    const GlyphRows& rows = builtinCharset[code];
    for (std::int32_t gy = 0; gy < BuiltinCharHeight; ++gy)
        for (std::int32_t gx = 0; gx < BuiltinCharWidth; ++gx) {
            // Bit 7 is the leftmost pixel: a row of 0x81 has ink at gx 0 and 7.
            const bool ink = (rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1;
            put(page, x + gx, y + gy, ink ? Rgba{0xFFFFFF, 255} : Rgba{});
        }
}

void paintWhite(AtlasPageView page, std::int32_t x, std::int32_t y) { put(page, x, y, Rgba{0xFFFFFF, 255}); }

}  // namespace gridfont::detail
