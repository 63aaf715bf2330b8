// Reversing the PNG standard's five scanline filters. unfilterByte is the rule for one byte,
// in place, with its neighbours found at fixed distances behind it in the scanline data;
// it is the reference the tests hold the fast path to. unfilterRow applies the same rule
// to a whole row at once, reading the filtered row and the unfiltered row above and
// writing the unfiltered row elsewhere, with one loop per filter type.
#pragma once

#include <cstdint>

namespace gridfont::png {

constexpr std::uint8_t MaxFilterType = 4;  // None, Sub, Up, Average, Paeth

// byte is the filtered byte with data byte index byteIndex (filter byte not counted) in
// row rowIndex of its pass; the row above is rowLength bytes back. False, with the byte
// unchanged, for a filter type above 4.
bool unfilterByte(std::uint8_t* byte, std::uint8_t filterType, std::int32_t byteIndex,
                  std::int32_t rowIndex, std::int32_t rowLength, std::int32_t bytesPerPixel);

// out[0, length) = the unfiltered row; above is the unfiltered row above, all zeros for
// the first row of a pass. The three rows must not overlap. False for a filter type
// above 4. processorSpecific allows loops chosen at run time for instructions beyond the
// build's baseline; without it the result is the same, only slower.
bool unfilterRow(std::uint8_t filterType, const std::uint8_t* filtered, const std::uint8_t* above,
                 std::uint8_t* out, std::int32_t length, std::int32_t bytesPerPixel,
                 bool processorSpecific);

}  // namespace gridfont::png
