// The pictures a fuzzed description can name, written into the workspace at start-up so
// that its rectangles cut real pixels instead of stopping at a missing file:
//   p.bmp  32 x 16, 8 bits with a 16-entry palette: loads on every screen depth
//   t.bmp  24 x 8, 24 bits: refused on 8-bit screens, converted on the others
//   p.png  32 x 16 RGB: brought in through the PNG decoder
// Each has blocks of the mask colour (magenta) among its blocks of colour, so that Trans
// and blended drawing meet pixels they must skip.
#pragma once

#include <array>
#include <string_view>

#include "fuzz/fuzz_workspace.h"

namespace gridfont::fuzz {

constexpr std::array<std::string_view, 3> FuzzPictureNames{"p.bmp", "t.bmp", "p.png"};

void writeFuzzPictures(const Workspace& workspace);

}  // namespace gridfont::fuzz
