// Text with one constant translucency: every character is mixed into what lies beneath
// it by one alpha (clamped to 1-255), whatever the font's drawing mode.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

void drawTextBlended(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                     std::int32_t alpha, TextBox& box);

}  // namespace gridfont
