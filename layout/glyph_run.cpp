// layoutGlyphRun: the text laid out by the same layOut and placeGlyphs as drawLayout
// (layout.cpp), and every placed image that drawLayout would blit turned into a RunEntry
// instead, with the mode drawLayout picks for it and, given an atlas, its source rectangle.
#include <gridfont/glyph_run.h>

#include <algorithm>

#include <gridfont/screen.h>
#include "fontlib/detail/glyph_blit.h"
#include "fontlib/detail/wrapping.h"
#include "layout/detail/entry_bodies.h"
#include "layout/detail/layout_model.h"

namespace gridfont {

namespace {

using layout::ItemKind;

// The depth fonts must have to give glyphs, as the header says.
std::int32_t runDepth(const BitmapFont& font, std::int32_t depth) {
    if (depth != 0) return depth;
    if (font.status == FontStatus::Loaded) return font.depth;
    return screenIsOpen() ? screenInfo().depth : 32;
}

// The glyph's index in its font's table, -1 for the font's replacement glyph.
std::int32_t indexOf(const BitmapFont& font, const GlyphEntry* glyph) {
    if (glyph == font.replacement.get()) return -1;
    return static_cast<std::int32_t>(glyph - font.glyphs.data());
}

AtlasRect ownPixels(const TextRect& dest) { return AtlasRect{-1, 0, 0, dest.width, dest.height}; }

AtlasRect onAtlas(const AtlasRect* rect, const TextRect& dest) {
    return rect && rect->page >= 0 ? *rect : ownPixels(dest);
}

}  // namespace

GlyphRun layout::glyphRunUnguarded(std::string_view text, const BitmapFont& font, const TextBox& box,
                                   const LayoutStyle& style, const FontAtlas* atlas, std::int32_t depth) {
    GlyphRun run;
    run.builtinColour = style.builtinColour;
    const bool clips = box.clip == -1;
    if (clips) run.clip = TextRect{box.x, box.y, std::max(box.width, 0), std::max(box.height, 0)};
    depth = runDepth(font, depth);
    // What drawLayout draws nothing for: an Empty font, a Loaded font of another depth.
    if (font.status == FontStatus::Empty || (font.status == FontStatus::Loaded && font.depth != depth)) return run;

    const layout::Laid laid = layout::layOut(text, font, box, style, depth);
    run.result = layout::resultOf(laid);
    if (clips && (box.width <= 0 || box.height <= 0)) return run;  // drawLayout draws nothing of such a box

    // drawLayout's choices: Blend with the clamped alpha for everything when blended; else
    // the built-in characters and boxes as Trans (only their set pixels are written) and
    // each glyph in the style's mode or its font's.
    const std::int32_t blendAlpha = std::clamp(style.alpha, 1, 255);
    const BlitMode extrasMode = style.blended ? BlitMode::Blend : BlitMode::Trans;
    const std::int32_t extrasAlpha = style.blended ? blendAlpha : 255;
    std::size_t count = 0;
    for (const layout::Line& line : laid.lines) count += line.items.size();
    run.entries.reserve(count);
    layout::placeGlyphs(laid, [&](const layout::Placed& p) {
        const layout::Item& item = *p.item;
        RunEntry e;
        e.codePoint = item.code;
        e.dest = TextRect{wrap::add(box.x, p.x), wrap::add(box.y, p.y), p.width, p.height};
        switch (item.kind) {
        case ItemKind::Builtin:
            e.kind = RunEntryKind::Builtin;
            e.glyphIndex = static_cast<std::int32_t>(item.code);
            e.source = atlas ? onAtlas(&atlas->builtin[item.code & 0xFF], e.dest) : ownPixels(e.dest);
            e.mode = extrasMode;
            e.alpha = extrasAlpha;
            break;
        case ItemKind::Box:
            e.kind = RunEntryKind::Box;
            e.glyphIndex = -1;
            e.source = atlas ? onAtlas(&atlas->white, e.dest) : ownPixels(e.dest);
            e.mode = extrasMode;
            e.alpha = extrasAlpha;
            break;
        default: {  // a glyph image: Glyph items, and a space drawn from a glyph
            e.kind = RunEntryKind::Glyph;
            e.font = item.font;
            e.glyphIndex = indexOf(*item.font, item.glyph);
            if (style.blended) {
                e.mode = BlitMode::Blend;
                e.alpha = blendAlpha;
            } else if (!detail::blitModeFor(style.mode != 0 ? style.mode : item.font->drawMode, e.mode)) {
                return;  // a mode number that draws nothing: drawLayout blits nothing here
            }
            e.source = atlas ? onAtlas(atlas->find(item.font, e.glyphIndex), e.dest) : ownPixels(e.dest);
            break;
        }
        }
        run.entries.push_back(e);
    });
    return run;
}

}  // namespace gridfont
