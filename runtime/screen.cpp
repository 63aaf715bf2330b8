// Screen modes, pages, the view, clearing and flood fill.
#include <gridfont/screen.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"
#include "runtime/detail/surface.h"

namespace gridfont {

namespace {

constexpr std::int32_t MaxPages = 16;

// False for every index while no screen is open, so callers that test a page here need no separate
// open check.
bool pageExists(std::int32_t page) {
    const auto& s = state::screen();
    return s.open && page >= 0 && page < static_cast<std::int32_t>(s.pages.size());
}

// Copying bytes avoids an unaligned read, and the bytes above bpp stay zero, so pixels of 1 or 2
// bytes compare as plain 32-bit values.
std::uint32_t readPixel(const std::uint8_t* p, std::int32_t bpp) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, static_cast<std::size_t>(bpp));
    return v;
}

// Both ends are included, and x1 greater than x2 writes nothing. The caller clips, as no bound is
// checked here.
void fillSpan(std::uint8_t* row, std::int32_t x1, std::int32_t x2, std::int32_t bpp,
              std::uint32_t pixel) {
    for (std::int32_t x = x1; x <= x2; ++x)
        std::memcpy(row + static_cast<std::size_t>(x) * bpp, &pixel,
                    static_cast<std::size_t>(bpp));
}

}  // namespace

// Mode, depth and page count are all checked before any state changes, so a refused call leaves
// the present screen as it was.
bool setScreenMode(std::int32_t mode, std::int32_t depth, std::int32_t pages) {
    std::int32_t width, height;
    if (mode == ScreenMode800x600) {
        width = 800;
        height = 600;
    } else if (mode == ScreenMode1024x768) {
        width = 1024;
        height = 768;
    } else {
        return false;
    }
    std::int32_t bpp;
    if (depth == 8) bpp = 1;
    else if (depth == 16) bpp = 2;
    else if (depth == 24 || depth == 32) bpp = 4;
    else return false;
    if (pages < 1 || pages > MaxPages) return false;

    auto& s = state::screen();
    s.open = true;
    s.width = width;
    s.height = height;
    // Depth 24 is stored in 4 bytes and therefore reported as 32.
    s.depth = bpp * 8;
    s.bytesPerPixel = bpp;
    s.pitch = width * bpp;
    // The old pages are dropped, so a layout taken from pageLayout before this call must not be
    // used afterwards.
    s.pages.assign(static_cast<std::size_t>(pages), {});
    const std::uint32_t clear = pageClearColour(bpp);
    for (auto& page : s.pages) {
        page.resize(static_cast<std::size_t>(s.pitch) * height);
        for (std::int32_t y = 0; y < height; ++y)
            fillSpan(page.data() + static_cast<std::size_t>(y) * s.pitch, 0, width - 1, bpp,
                     clear);
    }
    s.workPage = 0;
    s.visiblePage = 0;
    s.view = {0, 0, width - 1, height - 1};
    // Entries changed through setPaletteEntry are lost at each successful mode change.
    s.palette = defaultPalette();
    s.lockCount = 0;
    backend().screenOpened(width, height);
    backend().refresh(shownPage(), true);
    return true;
}

ScreenInfo screenInfo() {
    const auto& s = state::screen();
    if (s.open) return {s.width, s.height, s.depth, s.bytesPerPixel, s.pitch};
    // These sizes stand if the backend leaves w and h unchanged.
    std::int32_t w = 1024, h = 768;
    backend().desktopSize(w, h);
    return {w, h, 32, 4, w * 4};
}

bool screenIsOpen() { return state::screen().open; }

// A negative argument keeps that page as it is. Both pages are tested before either is stored, so
// one bad index changes neither.
void setPages(std::int32_t work, std::int32_t visible) {
    auto& s = state::screen();
    const std::int32_t newWork = work < 0 ? s.workPage : work;
    const std::int32_t newVisible = visible < 0 ? s.visiblePage : visible;
    if (!pageExists(newWork) || !pageExists(newVisible)) return;
    s.workPage = newWork;
    s.visiblePage = newVisible;
    backend().refresh(shownPage(), false);
}

std::int32_t workPage() { return state::screen().workPage; }
std::int32_t visiblePage() { return state::screen().visiblePage; }

// Locks nest: after two locks, only the second unlock brings the count to 0 and refreshes the
// display.
void screenLock() { ++state::screen().lockCount; }

void screenUnlock(std::int32_t, std::int32_t) {
    // The whole page is shown at once whatever lines were asked for: a partial update
    // would need a second copy of the display for no gain at these sizes.
    auto& s = state::screen();
    // The count never drops below 0, so a surplus unlock cannot cancel a later lock; it still
    // refreshes.
    if (s.lockCount > 0) --s.lockCount;
    if (s.lockCount == 0) backend().refresh(shownPage(), true);
}

// Copies one page over another rather than exchanging them: the source keeps its pixels, and the
// work and visible page numbers stay the same.
void flipPage(std::int32_t from, std::int32_t to) {
    auto& s = state::screen();
    if (from < 0) from = s.workPage;
    if (to < 0) to = s.visiblePage;
    if (!pageExists(from) || !pageExists(to)) return;
    if (from != to) s.pages[static_cast<std::size_t>(to)] = s.pages[static_cast<std::size_t>(from)];
    // The flag is true only when the visible page was the destination of the copy.
    backend().refresh(shownPage(), to == s.visiblePage);
}

void setView(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    auto& s = state::screen();
    if (!s.open) return;
    // The clamping is shared with the calls into caller-owned targets, which clip as a view.
    const detail::ViewClip v = detail::clampedView(x1, y1, x2, y2, s.width, s.height);
    s.view = ViewRect{v.x1, v.y1, v.x2, v.y2};
}

ViewRect currentView() { return state::screen().view; }

void restoreView(const ViewRect& view) {
    auto& s = state::screen();
    if (!s.open) return;
    const bool inside = view.x1 >= 0 && view.y1 >= 0 && view.x2 < s.width && view.y2 < s.height;
    // A view saved on a larger screen may no longer fit: x2 of 1023 fails at width 800, and a
    // default ViewRect takes its place.
    s.view = inside ? view : ViewRect{};
}

// Clears only the part of the work page inside the view, and does not refresh the display.
void clearScreen() {
    auto& s = state::screen();
    if (!s.open) return;
    const ImageLayout page = workPageLayout();
    const std::uint32_t clear = pageClearColour(s.bytesPerPixel);
    for (std::int32_t y = s.view.y1; y <= s.view.y2; ++y)
        fillSpan(page.pixels + static_cast<std::size_t>(y) * page.pitch, s.view.x1, s.view.x2,
                 s.bytesPerPixel, clear);
}

// The colour is both the fill and the border that stops it. A start pixel already of that colour
// fills nothing, and the view's edges stop the fill too.
void floodFill(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    auto& s = state::screen();
    if (!s.open) return;
    const ViewRect v = s.view;
    if (x < v.x1 || x > v.x2 || y < v.y1 || y > v.y2) return;
    const std::int32_t bpp = s.bytesPerPixel;
    const std::uint32_t fill = colourToPixel(colour, bpp);
    // At 32 bits the border is found on red, green and blue; alpha plays no part.
    const std::uint32_t compareMask = bpp == 4 ? 0xFFFFFFu : 0xFFFFFFFFu;
    const ImageLayout page = workPageLayout();
    auto rowAt = [&](std::int32_t row) {
        return page.pixels + static_cast<std::size_t>(row) * page.pitch;
    };
    // XOR leaves 0 where the pixels match. At 32 bits, 0xFF112233 against 0x00112233 leaves
    // 0xFF000000, which the mask turns to 0, so it counts as border.
    auto isBorder = [&](const std::uint8_t* row, std::int32_t col) {
        return ((readPixel(row + static_cast<std::size_t>(col) * bpp, bpp) ^ fill) &
                compareMask) == 0;
    };

    // Scanline fill with an explicit stack of seeds. Filled pixels take the border
    // colour, so a pixel is never filled twice and the stack stays bounded by the page.
    struct Seed {
        std::int32_t x, y;
    };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        std::uint8_t* row = rowAt(seed.y);
        // A span filled since this seed was pushed may have covered it already.
        if (isBorder(row, seed.x)) continue;
        std::int32_t left = seed.x, right = seed.x;
        while (left > v.x1 && !isBorder(row, left - 1)) --left;
        while (right < v.x2 && !isBorder(row, right + 1)) ++right;
        fillSpan(row, left, right, bpp, fill);
        // Only the rows directly above and below are searched, over the columns just filled, so
        // the fill does not leak diagonally.
        for (std::int32_t ny : {seed.y - 1, seed.y + 1}) {
            if (ny < v.y1 || ny > v.y2) continue;
            const std::uint8_t* next = rowAt(ny);
            bool inRun = false;
            for (std::int32_t nx = left; nx <= right; ++nx) {
                const bool open = !isBorder(next, nx);
                // One seed per open run is enough, since its span widens both ways when popped.
                // With columns 2 to 8 and a border at 5, seeds go in at 2 and 6.
                if (open && !inRun) stack.push_back({nx, ny});
                inRun = open;
            }
        }
    }
}

const Palette& screenPalette() { return state::screen().palette; }

// The top byte is dropped, and no refresh follows the change.
void setPaletteEntry(std::int32_t index, std::uint32_t rgb) {
    if (index < 0 || index > 255) return;
    state::screen().palette[static_cast<std::size_t>(index)] = rgb & 0xFFFFFF;
}

// The layout points straight into the page's storage, so writes through it change the page. A page
// that does not exist gives a default layout.
ImageLayout pageLayout(std::int32_t page) {
    auto& s = state::screen();
    if (!pageExists(page)) return {};
    return {s.bytesPerPixel, s.width, s.height, s.pitch,
            s.pages[static_cast<std::size_t>(page)].data()};
}

ImageLayout workPageLayout() { return pageLayout(state::screen().workPage); }

// Holds pointers to the live palette and pixels, not copies, so later drawing shows through it;
// the lock flag is fixed at the time of the call.
ShownPage shownPage() {
    const auto& s = state::screen();
    return ShownPage{pageLayout(s.visiblePage), &s.palette, s.lockCount != 0};
}

}  // namespace gridfont
