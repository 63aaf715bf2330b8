// The image calls without the screen: reading a header and making an image at a pixel
// size given outright. The specified calls (describeImage, imageCreate) are these with the
// screen's pixel size put in for a compact header's 0 and for depth 0 (screen_draw.cpp).
#pragma once

#include <cstdint>

#include <gridfont/image.h>

namespace gridfont::detail {

// describeImage with a compact header's pixel size 0 read as compactBytesPerPixel (0: such
// a header is refused).
bool readImageLayout(const ImageBuffer* image, ImageLayout& layout, std::int32_t compactBytesPerPixel);

// imageCreate at bytesPerPixel (1, 2 or 4; anything else gives null).
ImageBuffer* createImage(std::int32_t width, std::int32_t height, std::uint32_t colour, std::int32_t bytesPerPixel,
                         std::uint32_t flags = 0);

}  // namespace gridfont::detail
