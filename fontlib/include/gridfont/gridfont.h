// gridfont in one include: the graphics runtime (screen, images, blits, built-in
// characters, BMP, keys, clock), the PNG decoder and the font library (records,
// description files, loading, drawing, blended text, cursor printing).
//
//   #include <gridfont/gridfont.h>
//
// Link gridfont::fontlib_png for fonts with PNG pictures, or gridfont::fontlib for a
// program that reads BMP fonts only (the PNG calls are then declared but not linked).
#pragma once

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>
