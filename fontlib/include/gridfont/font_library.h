// The font library in one include: records and state, drawing, blended text, cursor
// printing. Programs include this and runtime/runtime.h.
#pragma once

#include <gridfont/blend.h>
#include <gridfont/cursor.h>
#include <gridfont/description.h>
#include <gridfont/draw.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
