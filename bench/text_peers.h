// The text benchmark's peers, each drawing the same 40-character line at 16 pixels onto its
// own 1024x768 32-bit page, on the same rows as our drawText:
//   freetype_pixman  DejaVu Sans glyph bitmaps rendered by FreeType once and cached, then
//                    composited per character with pixman (OVER, a solid colour through
//                    the 8-bit coverage mask): the usual cached-glyph way of drawing text
//   sdl_ttf_line     the line rendered blended by SDL2_ttf once, then blitted with SDL
//                    (SDL_BLENDMODE_BLEND) at each call
// and, for glyph-sized copies, pixman's SRC composite of a 24x32 image (pixman_src_24x32).
#pragma once

#include <string>
#include <string_view>

namespace gridfont::bench {

// Registers the benchmarks above; the line is drawn at x 100, y from rowY. Returns a
// description of the peers (library versions, the font file), or an empty string and
// registers nothing when the font file is missing.
std::string registerTextPeers(std::string_view line, int (*rowY)(long long));

}  // namespace gridfont::bench
