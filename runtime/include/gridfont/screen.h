// The screen: a mode (size and pixel size), its pages, the work and visible page, the
// clipping view and the palette. Drawing goes to the work page; the backend shows the
// visible page. All of it lives in runtime_state.cpp.
#pragma once

#include <cstdint>

#include <gridfont/colour.h>
#include <gridfont/image.h>

namespace gridfont {

constexpr std::int32_t ScreenMode800x600 = 19;
constexpr std::int32_t ScreenMode1024x768 = 20;

struct ScreenInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;          // 8, 16 or 32 (24 is reported as 32)
    std::int32_t bytesPerPixel = 0;
    std::int32_t pitch = 0;
};

// Opens a screen: mode 19 = 800x600, 20 = 1024x768; depth 8, 16, 24 or 32; 1-16 pages,
// all cleared to the page-clear colour, page 0 work and visible, view = whole screen,
// default palette. Anything else is refused (false) and changes nothing.
[[nodiscard]] bool setScreenMode(std::int32_t mode, std::int32_t depth, std::int32_t pages = 1);

// Before any screen: the desktop's size (1024x768 headless) at depth 32.
ScreenInfo screenInfo();
bool screenIsOpen();

// Negative keeps that page; a page that does not exist leaves both unchanged.
void setPages(std::int32_t work, std::int32_t visible);
std::int32_t workPage();
std::int32_t visiblePage();

// While a lock is held the display shows no partly drawn frame. Locks nest.
void screenLock();
void screenUnlock(std::int32_t startLine = -1, std::int32_t endLine = -1);

// Copies page `from` onto page `to`; -1 means the work page and the visible page.
void flipPage(std::int32_t from = -1, std::int32_t to = -1);

// Screen drawing is clipped to this inclusive rectangle (corners in any order, clamped to
// the screen). clearScreen fills it with the page-clear colour.
void setView(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void clearScreen();

struct ViewRect {
    std::int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
};
ViewRect currentView();
// Puts back a view exactly as currentView gave it (an empty view included).
void restoreView(const ViewRect& view);

// Border fill of the work page from (x, y): every pixel reachable through pixels that are
// not `colour` becomes `colour` (4-connected, inside the view, no recursion).
void floodFill(std::int32_t x, std::int32_t y, std::uint32_t colour);

const Palette& defaultPalette();
const Palette& screenPalette();
void setPaletteEntry(std::int32_t index, std::uint32_t rgb);

// The pages as images for the blitters and the backend (no header; pitch = row bytes).
ImageLayout pageLayout(std::int32_t page);
ImageLayout workPageLayout();

}  // namespace gridfont
