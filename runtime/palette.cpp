// The default 256-colour palette:
//   0-15    the sixteen classic text colours (0 black, 7 light grey, 15 white)
//   16-31   a grey ramp from black to white
//   32-247  a 6x6x6 colour cube, index 32 + 36 r + 6 g + b, levels 0, 51, ..., 255
//           (53 is r 0, g 3, b 3: a clear teal)
//   248-255 black
#include <array>

#include <gridfont/colour.h>
#include <gridfont/screen.h>

namespace gridfont {

namespace {

constexpr std::array<std::uint32_t, 16> TextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr Palette makeDefaultPalette() {
    Palette p{};
    for (std::uint32_t i = 0; i < 16; ++i) p[i] = TextColours[i];
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t v = i * 255 / 15;
        p[16 + i] = (v << 16) | (v << 8) | v;
    }
    for (std::uint32_t i = 0; i < 216; ++i) {
        const std::uint32_t r = i / 36 * 51, g = i / 6 % 6 * 51, b = i % 6 * 51;
        p[32 + i] = (r << 16) | (g << 8) | b;
    }
    return p;  // 248-255 stay black
}

constexpr Palette DefaultPalette = makeDefaultPalette();
static_assert(DefaultPalette[0] == 0x000000 && DefaultPalette[15] == 0xFFFFFF);
static_assert(DefaultPalette[53] == 0x009999);

}  // namespace

const Palette& defaultPalette() { return DefaultPalette; }

}  // namespace gridfont
