/// \file
/// \brief gridfont in one include: the graphics runtime (<gridfont/runtime.h>), the PNG
/// decoder (<gridfont/png.h>) and the font library (<gridfont/font_library.h>).
///
///     #include <gridfont/gridfont.h>
///
/// Data flows one way: program -> font library -> runtime -> backend (an SDL2 window or
/// headless). The PNG decoder sits beside the runtime and produces images in its layouts.
/// Link gridfont::fontlib_png for fonts with PNG pictures, or gridfont::fontlib for a
/// program that reads BMP fonts only (the PNG calls are then declared but not linked, and
/// a PNG font loads as FontStatus::PngUnsupported).
#pragma once

#include <gridfont/font_library.h>
#include <gridfont/png.h>
#include <gridfont/runtime.h>

/// Everything of gridfont: the runtime, the PNG decoder and the font library.
namespace gridfont {}
