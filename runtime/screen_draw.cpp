// The specified image and drawing calls, where they meet the screen: a null target or
// source is the work page clipped to the view, depth 0 and a compact header's pixel size
// 0 are the screen's. Each call resolves that here, into a surface (surface.h) or a pixel
// size, and hands it to its core in the pixel layer (image.cpp, blit.cpp, charset.cpp,
// span_blit.cpp), which needs no screen.
#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>
#include "runtime/detail/image_core.h"
#include "runtime/detail/runtime_state.h"
#include "runtime/detail/screen_surface.h"
#include "runtime/detail/span_blit.h"
#include "runtime/detail/surface_draw.h"

namespace gridfont {

namespace detail {

std::int32_t screenCompactBytesPerPixel() {
    // screenInfo's pixel size, read without asking the backend for the desktop's size:
    // before a screen is open it is always the 32-bit one.
    const auto& s = state::screen();
    return s.open ? s.bytesPerPixel : CompactDefaultBytesPerPixel;
}

Surface screenSurface() {
    const ViewRect v = currentView();
    return surfaceOf(workPageLayout(), v.x1, v.y1, v.x2, v.y2, screenCompactBytesPerPixel());
}

Surface targetOrScreen(ImageBuffer* target, bool& valid) {
    if (target == nullptr) {
        Surface s = screenSurface();
        valid = s.drawable();
        return s;
    }
    Surface s;
    s.compactBytesPerPixel = screenCompactBytesPerPixel();
    valid = imageSurface(target, s, s.compactBytesPerPixel);
    return s;
}

bool prepareGlyphTarget(ImageBuffer* target, BlitMode mode, std::int32_t alpha, GlyphTarget& out) {
    if (static_cast<std::uint32_t>(mode) > static_cast<std::uint32_t>(BlitMode::Xor)) return false;
    bool valid = false;
    const Surface s = targetOrScreen(target, valid);
    return valid && prepareGlyphTarget(s, mode, alpha, out);
}

}  // namespace detail

bool describeImage(const ImageBuffer* image, ImageLayout& layout) {
    return detail::readImageLayout(image, layout, detail::screenCompactBytesPerPixel());
}

ImageBuffer* imageCreate(std::int32_t width, std::int32_t height, std::uint32_t colour, std::int32_t depth,
                         std::uint32_t flags) {
    if (width < 1 || height < 1) return nullptr;
    const std::int32_t bpp = depth == 0 ? screenInfo().bytesPerPixel : bytesPerPixelForDepth(depth);
    if (bpp == 0) return nullptr;
    return detail::createImage(width, height, colour, bpp, flags);
}

void putImage(ImageBuffer* target, std::int32_t x, std::int32_t y, const ImageBuffer* source, BlitMode mode,
              std::int32_t alpha) {
    bool valid = false;
    const detail::Surface s = detail::targetOrScreen(target, valid);
    if (valid) detail::putImageOn(s, x, y, source, mode, alpha);
}

bool getRect(const ImageBuffer* source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
             ImageBuffer* dest) {
    bool valid = false;
    const detail::Surface s = detail::targetOrScreen(const_cast<ImageBuffer*>(source), valid);
    return valid && detail::getRectFrom(s, x1, y1, x2, y2, dest);
}

void drawBuiltinText(ImageBuffer* target, std::int32_t x, std::int32_t y, std::string_view text,
                     std::uint32_t colour) {
    bool valid = false;
    const detail::Surface s = detail::targetOrScreen(target, valid);
    if (valid) detail::drawBuiltinOn(s, x, y, text, colour);
}

}  // namespace gridfont
