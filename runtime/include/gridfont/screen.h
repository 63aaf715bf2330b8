/// \file
/// \brief The screen: its mode, pages, work and visible page, clipping view and palette.
///
/// setScreenMode opens a screen of 1 to 16 pages of the same size and pixel size. Drawing
/// (putImage, drawBuiltinText, floodFill, the font library) goes to the work page, clipped
/// to the view; the backend shows the visible page. A double-buffered frame: screenLock,
/// setPages(hidden, shown), draw, screenUnlock. At 8 bits per pixel the palette turns
/// indices into colours. All of this is process-wide state of the runtime.
#pragma once

#include <cstdint>

#include <gridfont/colour.h>
#include <gridfont/image.h>

namespace gridfont {

/// Screen mode number of an 800 x 600 screen.
constexpr std::int32_t ScreenMode800x600 = 19;
/// Screen mode number of a 1024 x 768 screen.
constexpr std::int32_t ScreenMode1024x768 = 20;

/// The size and pixel size of the open screen (or of the desktop before one is open).
struct ScreenInfo {
    std::int32_t width = 0;          ///< Width in pixels.
    std::int32_t height = 0;         ///< Height in pixels.
    std::int32_t depth = 0;          ///< Colour depth in bits: 8, 16 or 32 (24 is reported as 32).
    std::int32_t bytesPerPixel = 0;  ///< 1, 2 or 4.
    std::int32_t pitch = 0;          ///< Bytes from one row of a page to the next.
};

/// Opens a screen, replacing any open one.
/// \param mode ScreenMode800x600 (19) or ScreenMode1024x768 (20).
/// \param depth colour depth in bits: 8, 16, 24 or 32 (24 gives 32-bit pixels).
/// \param pages how many pages, 1 to 16.
/// \return true when opened: every page cleared to pageClearColour, page 0 the work and
///         the visible page, the view the whole screen, the default palette. False for any
///         other mode, depth or page count; the screen then stays as it was.
[[nodiscard]] bool setScreenMode(std::int32_t mode, std::int32_t depth, std::int32_t pages = 1);

/// The open screen's size and pixel size; before any screen, the desktop's size (1024 x 768
/// headless) at depth 32.
ScreenInfo screenInfo();
/// True once setScreenMode has succeeded.
bool screenIsOpen();

/// Chooses the work page (drawn on) and the visible page (shown).
/// \param work, visible page numbers from 0; a negative number keeps that page. When
///        either page does not exist, both stay unchanged.
void setPages(std::int32_t work, std::int32_t visible);
/// The work page's number (0 before any screen).
std::int32_t workPage();
/// The visible page's number (0 before any screen).
std::int32_t visiblePage();

/// Holds the display off: while a lock is held the display shows no partly drawn frame.
/// Locks nest; each screenLock needs one screenUnlock.
void screenLock();
/// Releases one lock; when the last is released the whole visible page is shown.
/// \param startLine, endLine the rows that changed (accepted for callers that know them;
///        the whole page is shown whatever they say).
void screenUnlock(std::int32_t startLine = -1, std::int32_t endLine = -1);

/// Copies page from onto page to, whole.
/// \param from, to page numbers; -1 means the work page (from) and the visible page (to).
///        Nothing happens when either page does not exist.
void flipPage(std::int32_t from = -1, std::int32_t to = -1);

/// Sets the view, the rectangle that drawing on the screen is clipped to.
/// \param x1, y1, x2, y2 two opposite corners, inclusive, in pixels, in any order; clamped
///        to the screen. A rectangle wholly off the screen gives an empty view (nothing is
///        drawn). Ignored while no screen is open.
void setView(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
/// Fills the view on the work page with the page-clear colour (pageClearColour).
void clearScreen();

/// The view as currentView gives it: an inclusive rectangle in pixels.
struct ViewRect {
    std::int32_t x1 = 0;   ///< Left column.
    std::int32_t y1 = 0;   ///< Top row.
    std::int32_t x2 = -1;  ///< Right column, inclusive; below x1 when the view is empty.
    std::int32_t y2 = -1;  ///< Bottom row, inclusive; below y1 when the view is empty.
};
/// The present view (empty before any screen).
ViewRect currentView();
/// Puts back a view exactly as currentView gave it, an empty view included; a rectangle
/// reaching outside the screen becomes an empty view. Ignored while no screen is open.
void restoreView(const ViewRect& view);

/// Border fill of the work page: every pixel reachable from (x, y) through pixels that are
/// not colour (4-connected, inside the view) becomes colour.
/// \param x, y the start, in pixels; outside the view nothing is filled.
/// \param colour 0xRRGGBB (converted at 16 bits, its low byte an index at 8); at 32 bits
///        the border is found on red, green and blue alone.
void floodFill(std::int32_t x, std::int32_t y, std::uint32_t colour);

/// The palette every screen starts with.
const Palette& defaultPalette();
/// The present palette (the colours of 8-bit pixels).
const Palette& screenPalette();
/// Sets one palette entry.
/// \param index 0-255; any other index is ignored.
/// \param rgb the colour, 0xRRGGBB (higher bits are dropped).
void setPaletteEntry(std::int32_t index, std::uint32_t rgb);

/// A page as an image layout (no header; pitch = the screen's row bytes), for code that
/// reads or writes pages directly.
/// \return the layout; all zero (pixels null) when the page does not exist.
ImageLayout pageLayout(std::int32_t page);
/// The work page as an image layout, as pageLayout.
ImageLayout workPageLayout();

}  // namespace gridfont
