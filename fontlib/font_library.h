// The font library in one include: records and state, drawing, blended text, cursor
// printing. Programs include this and runtime/runtime.h.
#pragma once

#include "fontlib/blend.h"
#include "fontlib/cursor.h"
#include "fontlib/description.h"
#include "fontlib/draw.h"
#include "fontlib/loader.h"
#include "fontlib/records.h"
