// The layout layer's public calls: each runs its body (layout.cpp, glyph_run.cpp,
// layout_target.cpp) inside detail::guarded, so that memory running out anywhere in a
// layout (its items, lines, placed glyphs, a glyph's drawing data) ends the call with the
// failure result its header documents instead of an exception.
#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>

#include <algorithm>

#include <gridfont/screen.h>
#include "layout/detail/entry_bodies.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/guarded.h"

namespace gridfont {

namespace {

// What a layout that ran out of memory covers: nothing is vouched for.
LayoutResult outOfMemory() noexcept {
    LayoutResult result;
    result.truncated = true;
    return result;
}

}  // namespace

LayoutResult drawLayout(std::string_view text, const BitmapFont& font, TextBox& box, const LayoutStyle& style) noexcept {
    // Saved here as well: the body may have set the box's view when memory runs out.
    const ViewRect saved = currentView();
    // An image the drawing makes (a built-in character's scratch, the replacement box)
    // that could not be made is left out there; the call then reports memory running out
    // as it does when a container cannot grow.
    const unsigned long long failuresBefore = detail::allocationFailures();
    const auto ranOut = [&] {
        restoreView(saved);
        box.linesDrawn = 0;
        return outOfMemory();
    };
    const LayoutResult result =
        detail::guarded(ranOut, [&] { return layout::drawUnguarded(text, font, box, style); });
    return detail::allocationFailures() != failuresBefore ? ranOut() : result;
}

LayoutResult measureLayout(std::string_view text, const BitmapFont& font, const TextBox& box,
                           const LayoutStyle& style) noexcept {
    return detail::guarded(outOfMemory, [&] { return layout::measureUnguarded(text, font, box, style); });
}

std::vector<char32_t> missingCodePoints(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                                        bool& complete) noexcept {
    std::vector<char32_t> out;
    complete = detail::guarded([] { return false; }, [&] {
        layout::missingInText(text, font, style, out);
        return true;
    });
    if (!complete) {
        // What was found so far, put in order as a complete answer is (neither step allocates).
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

std::vector<char32_t> missingCodePoints(std::string_view text, const BitmapFont& font,
                                        const LayoutStyle& style) noexcept {
    bool complete = true;
    return missingCodePoints(text, font, style, complete);
}

std::vector<char32_t> missingCodePoints(char32_t first, char32_t last, const BitmapFont& font,
                                        const LayoutStyle& style, bool& complete) noexcept {
    std::vector<char32_t> out;
    complete = detail::guarded([] { return false; }, [&] {
        layout::missingInRange(first, last, font, style, out);
        return true;
    });
    return out;
}

std::vector<char32_t> missingCodePoints(char32_t first, char32_t last, const BitmapFont& font,
                                        const LayoutStyle& style) noexcept {
    bool complete = true;
    return missingCodePoints(first, last, font, style, complete);
}

GlyphRun layoutGlyphRun(std::string_view text, const BitmapFont& font, const TextBox& box, const LayoutStyle& style,
                        const FontAtlas* atlas, std::int32_t depth) noexcept {
    return detail::guarded(
        [&] {
            // No entries (they went with the exception); the clip and colour as a run has them.
            GlyphRun run;
            run.builtinColour = style.builtinColour;
            if (box.clip == -1) run.clip = TextRect{box.x, box.y, std::max(box.width, 0), std::max(box.height, 0)};
            run.result = outOfMemory();
            return run;
        },
        [&] { return layout::glyphRunUnguarded(text, font, box, style, atlas, depth); });
}

TargetLayoutResult drawLayoutInto(const PixelTarget& target, std::string_view text, const BitmapFont& font,
                                  const TextBox& box, const LayoutStyle& style) noexcept {
    const unsigned long long failuresBefore = detail::allocationFailures();  // as in drawLayout
    const auto ranOut = [] {
        TargetLayoutResult result;
        result.status = TargetStatus::OutOfMemory;
        result.layout = outOfMemory();
        return result;
    };
    const TargetLayoutResult result =
        detail::guarded(ranOut, [&] { return layout::drawIntoUnguarded(target, text, font, box, style); });
    return detail::allocationFailures() != failuresBefore ? ranOut() : result;
}

}  // namespace gridfont
