// The graphics runtime in one include: screen, images, blits, built-in characters, BMP,
// keys, clock, the size limits and the process helpers. Programs and the font library
// include this.
#pragma once

#include <gridfont/blit.h>
#include <gridfont/bmp.h>
#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/input.h>
#include <gridfont/limits.h>
#include <gridfont/program.h>
#include <gridfont/screen.h>
