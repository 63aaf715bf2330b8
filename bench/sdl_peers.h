// SDL2's software blitter as the peer of each of our modes, on surfaces made from the same
// pictures as our images and blitted to the same places on a 1024x768 ARGB8888 surface:
//   PSet  sdl_copy            ARGB8888, blend mode none
//   Trans sdl_colour_key      ARGB8888, colour key 0xFF00FF, blend mode none
//         sdl_colour_key_rle  the same with SDL's RLE acceleration (shown, not a target)
//   Alpha sdl_pixel_alpha     ARGB8888, SDL_BLENDMODE_BLEND
//   Blend sdl_surface_alpha   RGB888 (no alpha channel), alpha mod 128, SDL_BLENDMODE_BLEND
// Only built when SDL2 is found.
#pragma once

#include <string>

namespace gridfont::bench {

// Registers "<extent>/<mode>/sdl_..." benchmarks for both extents. Before that it blits
// each peer once and prints how its result compares with ours (the same work must be done).
void registerSdlPeers();

// "SDL 2.x.y" and the CPU features its blitters may use.
std::string sdlDescription();

}  // namespace gridfont::bench
