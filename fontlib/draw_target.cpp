// drawText and drawTextBlended into caller-owned targets (<gridfont/draw_target.h>): the
// target is checked, made a surface (runtime/detail/target_surface.h) and drawn on by the
// same walk and blits as the screen calls (text_on_surface.h). No screen is reached.
#include <gridfont/draw_target.h>

#include <algorithm>

#include "fontlib/detail/text_on_surface.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/guarded.h"
#include "runtime/detail/target_surface.h"

namespace gridfont {

namespace {

// Why nothing may be drawn, or Ready. An Empty font is Ready: it draws nothing, as on a
// screen.
TargetStatus refusal(const PixelTarget& target, const BitmapFont& font) {
    const TargetStatus status = checkPixelTarget(target);
    if (status != TargetStatus::Ready) return status;
    if (font.status == FontStatus::Loaded && font.depth != targetFontDepth(target.format))
        return TargetStatus::DepthMismatch;
    return TargetStatus::Ready;
}

TargetDrawResult outOfMemory() noexcept { return TargetDrawResult{TargetStatus::OutOfMemory, 0}; }

// The body inside the boundary; an image it could not make (the built-in font's scratch)
// is left out there, and the call then reports memory running out too.
template <class Body>
TargetDrawResult guardedDrawing(Body&& body) noexcept {
    const unsigned long long failuresBefore = detail::allocationFailures();
    const TargetDrawResult result = detail::guarded(outOfMemory, body);
    return detail::allocationFailures() != failuresBefore ? outOfMemory() : result;
}

TargetDrawResult drawTextIntoUnguarded(const PixelTarget& target, std::int32_t x, std::int32_t y,
                                       std::string_view text, const BitmapFont& font, std::int32_t mode) {
    TargetDrawResult result;
    result.status = refusal(target, font);
    if (result.status != TargetStatus::Ready || font.status == FontStatus::Empty) return result;
    detail::TargetBytes bytes;
    const detail::Surface surface = detail::targetSurface(target, bytes);
    // No box: lines are the font's cell height apart, as in a box without line spacing.
    detail::drawBytesOn(surface, x, y, text, font, mode, font.cellHeight, result.lines);
    result.lines = wrap::add(result.lines, font.status == FontStatus::BuiltIn ? 2 : 1);
    return result;
}

TargetDrawResult drawTextBlendedIntoUnguarded(const PixelTarget& target, std::int32_t x, std::int32_t y,
                                              std::string_view text, const BitmapFont& font, std::int32_t alpha) {
    TargetDrawResult result;
    result.status = refusal(target, font);
    if (result.status != TargetStatus::Ready || font.status == FontStatus::Empty) return result;
    alpha = std::clamp(alpha, 1, 255);
    detail::TargetBytes bytes;
    const detail::Surface surface = detail::targetSurface(target, bytes);
    if (font.status == FontStatus::BuiltIn) {
        // The screen composes in an image the size of its box (the whole screen) at the
        // text's start; only the part of it inside the clip can reach the target, so
        // that part is the scratch image here.
        const std::int64_t x1 = std::max<std::int64_t>(x, surface.clipX1);
        const std::int64_t y1 = std::max<std::int64_t>(y, surface.clipY1);
        const std::int64_t x2 = std::min<std::int64_t>(std::int64_t{x} + target.width - 1, surface.clipX2);
        const std::int64_t y2 = std::min<std::int64_t>(std::int64_t{y} + target.height - 1, surface.clipY2);
        detail::ScratchArea area;
        area.bytesPerPixel = surface.layout.bytesPerPixel;
        if (x1 <= x2 && y1 <= y2)  // else an empty area: nothing is composed or drawn
            area = detail::ScratchArea{static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                                       static_cast<std::int32_t>(x2 - x1 + 1), static_cast<std::int32_t>(y2 - y1 + 1),
                                       surface.layout.bytesPerPixel};
        detail::composeBuiltinBlendedOn(surface, x, y, text, font, alpha, font.cellHeight, result.lines, area);
    } else {
        detail::drawBytesBlendedOn(surface, x, y, text, font, alpha, font.cellHeight, result.lines);
    }
    result.lines = wrap::add(result.lines, 1);
    return result;
}

}  // namespace

TargetDrawResult drawTextInto(const PixelTarget& target, std::int32_t x, std::int32_t y, std::string_view text,
                              const BitmapFont& font, std::int32_t mode) noexcept {
    return guardedDrawing([&] { return drawTextIntoUnguarded(target, x, y, text, font, mode); });
}

TargetDrawResult drawTextBlendedInto(const PixelTarget& target, std::int32_t x, std::int32_t y,
                                     std::string_view text, const BitmapFont& font, std::int32_t alpha) noexcept {
    return guardedDrawing([&] { return drawTextBlendedIntoUnguarded(target, x, y, text, font, alpha); });
}

}  // namespace gridfont
