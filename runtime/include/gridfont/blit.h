// Rectangle copies and blits between the screen's pages and images.
//
// putImage clips once (the view on the screen, the bounds of a target image) into a
// BlitContext, then hands the rows to one kernel chosen from a table by mode and pixel
// size. Every fast kernel has a plain reference kernel beside it (blit_reference.h) that
// spells out the formula; the tests hold the fast ones to it bit for bit.
#pragma once

#include <cstdint>

#include <gridfont/image.h>

namespace gridfont {

enum class BlitMode : std::int32_t { PSet, Trans, Alpha, Blend, Xor };

// target null = the work page. Depths must match or nothing is drawn. alpha is used by
// Blend only and is clamped to 0-255.
void putImage(ImageBuffer* target, std::int32_t x, std::int32_t y, const ImageBuffer* source,
              BlitMode mode, std::int32_t alpha = 255);

// Copies the rectangle with inclusive corners (x1, y1), (x2, y2), in any order, out of
// source (null = the work page, limited to the view) into dest, writing dest's full header
// at the source's pixel size. Refused (false, dest untouched) unless the rectangle lies
// wholly inside the source and dest's present header shows room for the result.
[[nodiscard]] bool getRect(const ImageBuffer* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
             std::int32_t y2, ImageBuffer* dest);

}  // namespace gridfont
