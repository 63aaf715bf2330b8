/// \file
/// \brief The graphics runtime in one include.
///
/// Screen, pages, view and palette (<gridfont/screen.h>), images (<gridfont/image.h>),
/// blits (<gridfont/blit.h>), pixel values (<gridfont/colour.h>), built-in characters
/// (<gridfont/charset.h>), BMP pictures (<gridfont/bmp.h>), keys, clock and sleep
/// (<gridfont/input.h>), the size limits every reader and image allocation is held to
/// (<gridfont/limits.h>) and the process helpers (<gridfont/program.h>). The runtime shows
/// the visible page in an SDL2 window or runs headless; the environment chooses
/// (GRIDFONT_VIDEO, see the main page).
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
