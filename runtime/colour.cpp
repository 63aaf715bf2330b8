/*
 * Gives the mask, clear and drawing pixel values for a pixel size in bytes.
 */
#include <gridfont/colour.h>

namespace gridfont {

std::uint32_t maskColour(std::int32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1: return MaskColour8;
    case 2: return MaskColour16;
    default: return MaskColour32;
    }
}

std::uint32_t pageClearColour(std::int32_t bytesPerPixel) {
    // The top byte is alpha, so 32-bit black starts opaque.
    return bytesPerPixel == 4 ? 0xFF000000u : 0u;
}

std::uint32_t colourToPixel(std::uint32_t colour, std::int32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    // Higher bits are dropped: 0x1234 gives index 0x34.
    case 1: return colour & 0xFF;
    case 2: return rgbTo565(colour);
    default: return colour;
    }
}

}  // namespace gridfont
