// How a BMFont char's channel (chnl) becomes a glyph image. The loader decodes each page
// into a 32-bit image (0xAARRGGBB pixels: blue, green, red, alpha bytes in memory order),
// asks pageIsGreyWithoutAlpha once per page, cuts each char's rectangle into a glyph image
// of its own and hands it to applyBmfontChannel with the char's chnl.
//
// What each chnl gives (this is the library's documented behaviour):
// | chnl                    | page                  | glyph pixel                             |
// |-------------------------|-----------------------|-----------------------------------------|
// | 8 (alpha alone)         | any                   | its alpha kept, colour white            |
// | 4, 2, 1 (red, green, blue alone) | any (a packed page) | that channel becomes the alpha, colour white |
// | 15 (all)                | grey without alpha    | the grey value becomes the alpha (coverage), colour white |
// | 15 (all)                | any other             | unchanged                               |
// A page is "grey without alpha" when every pixel is opaque and has red = green = blue:
// an 8-bit greyscale PNG, or RGB with equal channels and no alpha, as generators write
// with an opaque background. Such a page holds coverage in its colour (white glyphs on
// black), and drawn as it is it would cover the text's background with a black box; read
// as coverage it draws like any alpha glyph. A page with any transparent or coloured
// pixel is a picture in its own right and is kept as it is.
// Other chnl values are refused before (bmfont_validate.cpp); here they change nothing.
#pragma once

#include <cstdint>

#include <gridfont/image.h>

namespace gridfont::detail {

// True when the page is a 32-bit image with at least one pixel, every pixel opaque (alpha
// 255) and red = green = blue. False for null, another pixel size, or no pixels.
bool pageIsGreyWithoutAlpha(const ImageBuffer* page);

// Turns the glyph image cut from a page into what its chnl means (table above). glyph:
// a 32-bit image, changed in place; null or another pixel size is left alone. greyPage:
// what pageIsGreyWithoutAlpha said of the page it was cut from.
void applyBmfontChannel(ImageBuffer* glyph, std::int32_t chnl, bool greyPage);

}  // namespace gridfont::detail
