// The text benchmark's peers. Every line peer draws the same 40-character line of DejaVu
// Sans at 16 pixels (the bitmaps of bench/text_glyphs.h, rendered once by FreeType) on the
// same rows as our drawText, pen x from 100 moved by each glyph's advance, baseline at the
// row plus the font's ascender.
//
// The FreeType + pixman peers are text drawn the plain way: each glyph's bitmap cached once
// as a pixman_image_t, then one pixman_image_composite32 per glyph, straight onto the
// screen page our drawText and drawLayout draw on (a pixman image over the same pixels:
// same target, same size, same cache warmth), one peer per drawing mode:
//   freetype_pixman/Trans     OVER, source the glyph as a8r8g8b8 (opaque white where its
//                             coverage is above 0, transparent elsewhere), no mask: the
//                             colour-keyed copy of our Trans
//   freetype_pixman/Alpha     OVER, source solid white, mask the glyph's a8 coverage: the
//                             usual anti-aliased text path, our Alpha
//   freetype_pixman/Blend128  OVER, source the Trans peer's a8r8g8b8 glyph, mask a solid
//                             alpha of 128: the glyph at constant translucency, our Blend
//   freetype_pixman/PSet      SRC of the glyph's whole cell (advance x line height, the
//                             pixels our glyph image holds) as a8r8g8b8: our PSet copy
// Every glyph composite but PSet's covers only the glyph's ink box (FreeType's bitmap cut
// to the glyph's cell, bench/text_glyphs.h), so these peers touch no more pixels than ours
// do (our cells are the advance wide and the line high; our spans skip what is not ink).
//
// Beside them, for information:
//   freetype_pixman_own_page  the Alpha peer as text_bench drew it before: the same masks
//                             onto a 1024x768 page of its own
//   sdl_ttf_line              the line rendered blended by SDL2_ttf once, then blitted with
//                             SDL (SDL_BLENDMODE_BLEND) at each call
// and, for glyph-sized copies, pixman's SRC composite of a 24x32 image (pixman_src_24x32).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gridfont::bench {

// The pixels the shared-target peers draw on: the screen page our side draws on.
struct SharedPage {
    void* pixels = nullptr;
    std::int32_t width = 0, height = 0, pitch = 0;
};

// Registers the benchmarks above; the line is drawn at x 100, y from rowY. Returns a
// description of the peers (library versions, the font file), or an empty string and
// registers only pixman_src_24x32 when the font file is missing.
std::string registerTextPeers(std::string_view line, int (*rowY)(long long), const SharedPage& page);

// Draws the line once with the FreeType + pixman peer of a mode ("Trans", "Alpha",
// "Blend128", "PSet") at row y of the shared page, so the caller can compare its pixels
// with ours; false when that peer is not registered.
bool drawPeerLine(std::string_view mode, int y);

}  // namespace gridfont::bench
