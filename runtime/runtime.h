// The graphics runtime in one include: screen, images, blits, built-in characters, BMP,
// keys, clock and the process helpers. Programs and the font library include this.
#pragma once

#include "runtime/blit.h"
#include "runtime/bmp.h"
#include "runtime/charset.h"
#include "runtime/colour.h"
#include "runtime/image.h"
#include "runtime/input.h"
#include "runtime/program.h"
#include "runtime/screen.h"
