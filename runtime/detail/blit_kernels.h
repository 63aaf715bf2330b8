// Row kernels, chosen once per blit from a table indexed by mode and pixel size.
#pragma once

#include <cstdint>

#include <gridfont/blit.h>

namespace gridfont {

// dst and src point at the first pixel of a row of n pixels; alpha is 0-255.
using RowKernel = void (*)(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
                           std::int32_t alpha);

// The kernel for a mode at 1, 2 or 4 bytes per pixel.
RowKernel fastRowKernel(BlitMode mode, std::int32_t bytesPerPixel);
RowKernel referenceRowKernel(BlitMode mode, std::int32_t bytesPerPixel);

}  // namespace gridfont
