/// \file
/// \brief The font library in one include: records and state (<gridfont/records.h>),
/// description files (<gridfont/description.h>), the font file formats
/// (<gridfont/font_format.h>), loading (<gridfont/loader.h>), drawing
/// (<gridfont/draw.h>), blended text (<gridfont/blend.h>), cursor printing
/// (<gridfont/cursor.h>) and drawing into caller-owned pixels (<gridfont/draw_target.h>).
///
/// Fonts without a screen (loadFont with FontLoadOptions, drawTextInto,
/// drawTextBlendedInto, the records' lookups) are in gridfont::fontcore (or
/// gridfont::fontcore_png), which links no screen and no SDL2; gridfont::fontlib (or
/// gridfont::fontlib_png) adds the calls on the screen.
///
/// A program runs initFontLibrary, sets its screen mode (<gridfont/screen.h>), loads its
/// fonts with loadFont and draws with drawText or the print calls. The library reports
/// through its records (a font's status, a box's linesDrawn), never by printing.
#pragma once

#include <gridfont/blend.h>
#include <gridfont/cursor.h>
#include <gridfont/description.h>
#include <gridfont/draw.h>
#include <gridfont/draw_target.h>
#include <gridfont/font_format.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
