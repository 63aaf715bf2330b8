/// \file
/// \brief The graphics runtime in one include.
///
/// Screen, pages, view and palette (<gridfont/screen.h>), images (<gridfont/image.h>),
/// blits (<gridfont/blit.h>), pixel values (<gridfont/colour.h>), built-in characters
/// (<gridfont/charset.h>), BMP pictures (<gridfont/bmp.h>), keys, clock and sleep
/// (<gridfont/input.h>), the size limits every reader and image allocation is held to
/// (<gridfont/limits.h>), the process helpers (<gridfont/program.h>) and caller-owned
/// pixel targets (<gridfont/pixel_target.h>). The runtime shows the visible page in an
/// SDL2 window or runs headless; the environment chooses (GRIDFONT_VIDEO, see the main
/// page).
///
/// Two libraries hold these: gridfont::pixels, the pixel model without any screen
/// (colour.h, limits.h, pixel_target.h, the charset table, decodeBmp, and the image calls
/// that do not take the screen's depth: imageDestroy, imageAllocate, imageBlockBytes,
/// hasFullHeader, writeFullHeader, bytesPerPixelForDepth, fullHeaderPitch), and
/// gridfont::runtime on it, with the screen and every call that may reach it (putImage,
/// getRect, drawBuiltinText, imageCreate and describeImage among them, since a null
/// target, depth 0 and a compact header's pixel size 0 are the screen's).
#pragma once

#include <gridfont/blit.h>
#include <gridfont/bmp.h>
#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/input.h>
#include <gridfont/limits.h>
#include <gridfont/pixel_target.h>
#include <gridfont/program.h>
#include <gridfont/screen.h>
