// The bodies of the layout layer's public calls, as they run inside their boundary
// (entry_points.cpp): there every exception (memory running out in a container) becomes
// the call's documented failure result. The missing-code-point bodies add to `out` as
// they go, so that the boundary can hand back what was found before memory ran out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>

namespace gridfont::layout {

LayoutResult drawUnguarded(std::string_view text, const BitmapFont& font, TextBox& box, const LayoutStyle& style);
LayoutResult measureUnguarded(std::string_view text, const BitmapFont& font, const TextBox& box,
                              const LayoutStyle& style);
// Sorted and without repeats when it returns normally.
void missingInText(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                   std::vector<char32_t>& out);
// Ascending as it goes.
void missingInRange(char32_t first, char32_t last, const BitmapFont& font, const LayoutStyle& style,
                    std::vector<char32_t>& out);
GlyphRun glyphRunUnguarded(std::string_view text, const BitmapFont& font, const TextBox& box,
                           const LayoutStyle& style, const FontAtlas* atlas, std::int32_t depth);
TargetLayoutResult drawIntoUnguarded(const PixelTarget& target, std::string_view text, const BitmapFont& font,
                                     const TextBox& box, const LayoutStyle& style);

}  // namespace gridfont::layout
