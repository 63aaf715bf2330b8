/// \file
/// \brief The font library in one include: records and state (<gridfont/records.h>),
/// description files (<gridfont/description.h>), the font file formats
/// (<gridfont/font_format.h>), loading (<gridfont/loader.h>), drawing
/// (<gridfont/draw.h>), blended text (<gridfont/blend.h>) and cursor printing
/// (<gridfont/cursor.h>).
///
/// A program runs initFontLibrary, sets its screen mode (<gridfont/screen.h>), loads its
/// fonts with loadFont and draws with drawText or the print calls. The library reports
/// through its records (a font's status, a box's linesDrawn), never by printing.
#pragma once

#include <gridfont/blend.h>
#include <gridfont/cursor.h>
#include <gridfont/description.h>
#include <gridfont/draw.h>
#include <gridfont/font_format.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
