// BMFont channels into glyph pixels (see bmfont_channels.h). Pixels are read and written
// as whole 32-bit values (0xAARRGGBB), so the byte order in memory does not matter here.
#include "fontlib/detail/bmfont_channels.h"

#include <cstring>

#include "fontlib/detail/bmfont_model.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/surface.h"

namespace gridfont::detail {

namespace {

// Calls visit(pixel&) for every pixel of a described 32-bit image.
template <typename Visit>
void eachPixel(const ImageLayout& l, Visit&& visit) {
    for (std::int32_t y = 0; y < l.height; ++y) {
        std::uint8_t* row = l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch);
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t v;
            std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
            if (!visit(v)) return;
            std::memcpy(row + 4 * static_cast<std::size_t>(x), &v, 4);
        }
    }
}

// The bit position of a one-channel chnl's byte in 0xAARRGGBB; -1 for other values.
int channelShift(std::int32_t chnl) {
    switch (chnl) {
    case BmfontAlphaChannel: return 24;
    case BmfontRedChannel: return 16;
    case BmfontGreenChannel: return 8;
    case BmfontBlueChannel: return 0;
    default: return -1;
    }
}

}  // namespace

bool pageIsGreyWithoutAlpha(const ImageBuffer* page) {
    ImageLayout l;
    if (!readImageLayout(page, l, CompactDefaultBytesPerPixel) || l.bytesPerPixel != 4 || l.width <= 0 ||
        l.height <= 0)
        return false;
    bool grey = true;
    eachPixel(l, [&](std::uint32_t& v) {
        const std::uint32_t b = v & 0xFF;
        grey = (v >> 24) == 0xFF && ((v >> 16) & 0xFF) == b && ((v >> 8) & 0xFF) == b;
        return grey;  // the walk stops at the first pixel that is not
    });
    return grey;
}

void applyBmfontChannel(ImageBuffer* glyph, std::int32_t chnl, bool greyPage) {
    ImageLayout l;
    if (!readImageLayout(glyph, l, CompactDefaultBytesPerPixel) || l.bytesPerPixel != 4) return;
    int shift = channelShift(chnl);
    // All channels of a grey page: the grey value (any of the three) is the coverage.
    if (chnl == BmfontAllChannels && greyPage) shift = 0;
    if (shift < 0) return;  // all channels of any other page: the pixels as they are
    eachPixel(l, [&](std::uint32_t& v) {
        v = ((v >> shift) & 0xFF) << 24 | 0x00FFFFFFu;
        return true;
    });
}

}  // namespace gridfont::detail
