// The text benchmark's drawing modes, each with the names of its benchmarks: our
// drawText (or drawTextBlended) and drawLayout, the FreeType + pixman peer of the mode,
// and the raw blits of the same glyphs (the floor).
#pragma once

#include <cstdint>

namespace gridfont::bench {

struct TextMode {
    const char* name;
    std::int32_t number;  // FontDrawMode number, 0 for blended at 128
    const char* text;     // drawText or drawTextBlended
    const char* layout;
    const char* peer;
    const char* floor;
};

constexpr TextMode TextModes[] = {
    {"Trans", 1, "drawText/Trans", "drawLayout/Trans", "freetype_pixman/Trans", "putImage/Trans"},
    {"PSet", 2, "drawText/PSet", "drawLayout/PSet", "freetype_pixman/PSet", "putImage/PSet"},
    {"Alpha", 3, "drawText/Alpha", "drawLayout/Alpha", "freetype_pixman/Alpha", "putImage/Alpha"},
    {"Blended 128", 0, "drawTextBlended/128", "drawLayout/Blend128", "freetype_pixman/Blend128", "putImage/Blend"},
};

}  // namespace gridfont::bench
