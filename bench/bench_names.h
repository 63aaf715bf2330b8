// How the blit benchmarks are named, so the summary can find each side of a comparison:
// "<extent>/<mode>/<side>", e.g. "page/Trans/gridfont" or "glyphs40/Alpha/sdl_pixel_alpha".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bench/blit_scene.h"

namespace gridfont::bench {

constexpr std::array<const char*, 5> BlitModeNames = {"PSet", "Trans", "Alpha", "Blend", "Xor"};

inline std::string extentName(Extent extent) {
    return extent == Extent::Page ? "page" : "glyphs" + std::to_string(GlyphsPerIteration);
}

inline std::string benchmarkName(Extent extent, BlitMode mode, std::string_view side) {
    return extentName(extent) + "/" + BlitModeNames[static_cast<int>(mode)] + "/" +
           std::string(side);
}

}  // namespace gridfont::bench
