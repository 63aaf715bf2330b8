/// \file
/// \brief Blits (putImage) and rectangle copies (getRect) between the screen's pages and
/// images.
///
/// putImage clips once (to the view on the screen, to the bounds of a target image) and
/// hands the rows to one kernel chosen by mode and pixel size; getRect copies a rectangle
/// out of the work page or an image into an image. Both read images through describeImage
/// (<gridfont/image.h>), so both header kinds work everywhere. Source and target must
/// have the same pixel size; nothing converts between sizes here. Both are in
/// gridfont::runtime (a null target is the screen's work page); their kernels are the
/// pixel model's, shared with drawing into caller-owned targets (<gridfont/pixel_target.h>).
///
/// The modes at each pixel size (d = target pixel, s = source pixel, per byte at 32 bits,
/// per 5:6:5 field at 16 bits):
/// | mode  | 8 bits        | 16 bits                                  | 32 bits                                        |
/// |-------|---------------|------------------------------------------|------------------------------------------------|
/// | PSet  | d = s         | d = s                                    | d = s                                          |
/// | Trans | skip the mask colour, else d = s | as 8 bits             | as 8 bits, the alpha byte written as 0         |
/// | Alpha | as PSet       | as PSet                                  | d + floor((s - d) x a / 256), a = s's alpha    |
/// | Blend | as Trans      | mask skipped, d + floor((s - d) x w / 32), w = (alpha + 7) >> 3 | mask skipped, as Alpha with a = alpha + 1 |
/// | Xor   | d = d ^ s     | d = d ^ s                                | d = d ^ s                                      |
#pragma once

#include <cstdint>

#include <gridfont/image.h>

namespace gridfont {

/// How putImage combines a source pixel with the target pixel beneath it.
enum class BlitMode : std::int32_t {
    PSet,   ///< Copies every source pixel.
    Trans,  ///< Copies every pixel except the mask colour (maskColour()), which stays transparent.
    Alpha,  ///< 32 bits: mixes by the source pixel's own alpha byte; other sizes copy as PSet.
    Blend,  ///< Mixes by one constant alpha (putImage's alpha argument), skipping the mask colour.
    Xor,    ///< Exclusive-or of source and target.
};

/// Draws an image with its top-left corner at (x, y) of a target.
/// \param target the image drawn into, clipped to its bounds; null = the work page,
///        clipped to the view (setView).
/// \param x, y the source's top-left corner in the target, in pixels (may be negative or
///        beyond the target: the part outside is clipped away).
/// \param source the image drawn; null draws nothing.
/// \param mode how source pixels combine with the target's (BlitMode).
/// \param alpha Blend's translucency, 0 (almost transparent) to 255 (opaque), clamped to
///        that range; the other modes ignore it.
///
/// Draws nothing (and reports nothing) when either image cannot be read (describeImage),
/// their pixel sizes differ, the mode is not one of the five, or nothing is left after
/// clipping.
void putImage(ImageBuffer* target, std::int32_t x, std::int32_t y, const ImageBuffer* source,
              BlitMode mode, std::int32_t alpha = 255);

/// Copies a rectangle out of an image or the work page into another image.
/// \param source the image copied from; null = the work page, limited to the view.
/// \param x1, y1, x2, y2 two opposite corners of the rectangle, inclusive, in pixels, in
///        any order.
/// \param dest the image written; on success it gets a full 32-byte header describing a
///        (|x2 - x1| + 1) x (|y2 - y1| + 1) image at the source's pixel size (pitch
///        rounded up to 16 bytes), followed by the pixels.
/// \return true when copied; false (dest untouched) when source or dest cannot be read,
///         the rectangle does not lie wholly inside the source (or the view), or dest's
///         present header shows too little room for the result.
[[nodiscard]] bool getRect(const ImageBuffer* source, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, ImageBuffer* dest);

}  // namespace gridfont
