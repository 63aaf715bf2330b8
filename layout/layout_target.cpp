// drawLayout into a caller-owned target (<gridfont/glyph_run.h>): the target checked, the
// text laid out as drawLayout lays it out with the target's depth in place of the
// screen's, and drawn by drawLayout's own drawing (draw_laid.h) onto the target's surface,
// clipped like the screen's view would be. The box is read only.
#include <gridfont/glyph_run.h>

#include "fontlib/detail/wrapping.h"
#include "layout/detail/draw_laid.h"
#include "layout/detail/entry_bodies.h"
#include "layout/detail/layout_model.h"
#include "runtime/detail/target_surface.h"

namespace gridfont {

TargetLayoutResult layout::drawIntoUnguarded(const PixelTarget& target, std::string_view text, const BitmapFont& font,
                                             const TextBox& box, const LayoutStyle& style) {
    TargetLayoutResult result;
    result.status = checkPixelTarget(target);
    if (result.status != TargetStatus::Ready) return result;
    const std::int32_t depth = targetFontDepth(target.format);
    // As drawLayout: an Empty font draws nothing and lays nothing out.
    if (font.status == FontStatus::Empty) return result;
    if (font.status == FontStatus::Loaded && font.depth != depth) {
        result.status = TargetStatus::DepthMismatch;
        return result;
    }
    const layout::Laid laid = layout::layOut(text, font, box, style, depth);
    result.layout = layout::resultOf(laid);

    detail::TargetBytes bytes;
    detail::Surface surface = detail::targetSurface(target, bytes);
    if (box.clip == -1) {
        if (box.width <= 0 || box.height <= 0) return result;  // nothing of the box is visible
        // The box as setView makes it a view of a screen of the target's size.
        const detail::ViewClip v =
            detail::clampedView(box.x, box.y, wrap::sub(wrap::add(box.x, box.width), 1),
                                wrap::sub(wrap::add(box.y, box.height), 1), target.width, target.height);
        detail::clipSurface(surface, v.x1, v.y1, v.x2, v.y2);
    }
    layout::drawLaid(laid, style, surface, box.x, box.y, targetBytesPerPixel(target.format));
    return result;
}

}  // namespace gridfont
