// drawLayout, measureLayout and the coverage calls: a laid-out text (lines.cpp) placed by
// placeGlyphs, then drawn through the library's one glyph blit onto a surface (drawLaid,
// shared with drawLayoutInto in layout_target.cpp), or only added up.
#include <gridfont/layout.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include <gridfont/blit.h>
#include <gridfont/charset.h>
#include <gridfont/colour.h>
#include <gridfont/screen.h>
#include "fontlib/detail/glyph_blit.h"
#include "fontlib/detail/text_decoding.h"
#include "layout/detail/draw_laid.h"
#include "layout/detail/entry_bodies.h"
#include "layout/detail/layout_model.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/screen_surface.h"
#include "runtime/detail/surface_draw.h"

namespace gridfont {

namespace {

using layout::ItemKind;

bool drawable(const BitmapFont& font) {
    if (font.status == FontStatus::Empty) return false;
    return font.status != FontStatus::Loaded || font.depth == screenInfo().depth;
}

void grow(TextRect& r, const layout::Placed& p) {
    if (p.width <= 0 || p.height <= 0) return;
    if (r.width == 0 || r.height == 0) {
        r = TextRect{p.x, p.y, p.width, p.height};
        return;
    }
    const std::int64_t x1 = std::min<std::int64_t>(r.x, p.x), y1 = std::min<std::int64_t>(r.y, p.y);
    const std::int64_t x2 = std::max<std::int64_t>(std::int64_t{r.x} + r.width, std::int64_t{p.x} + p.width);
    const std::int64_t y2 = std::max<std::int64_t>(std::int64_t{r.y} + r.height, std::int64_t{p.y} + p.height);
    r = TextRect{static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                 static_cast<std::int32_t>(std::min<std::int64_t>(x2 - x1, INT32_MAX)),
                 static_cast<std::int32_t>(std::min<std::int64_t>(y2 - y1, INT32_MAX))};
}

}  // namespace

LayoutResult layout::resultOf(const layout::Laid& laid) {
    LayoutResult result;
    layout::placeGlyphs(laid, [&](const layout::Placed& p) { grow(result.bounds, p); });
    result.lines = static_cast<std::int32_t>(laid.lines.size());
    result.truncated = laid.truncated;
    return result;
}

namespace {

// Draws what is not a glyph image (built-in characters, replacement boxes), made once
// per call when first needed, at the pixel size the call makes its images at.
class Extras {
public:
    Extras(const LayoutStyle& style, const layout::LineMetrics& m, std::int32_t bytesPerPixel)
        : style_(style), metrics_(m), bytesPerPixel_(bytesPerPixel), colour_(colourFor(style.builtinColour)) {}

    void builtin(const detail::Surface& target, std::int32_t x, std::int32_t y, char32_t code) {
        const char one = static_cast<char>(code);
        if (!style_.blended) {
            detail::drawBuiltinOn(target, x, y, std::string_view(&one, 1), colour_);
            return;
        }
        // Blended: the character goes through a mask-filled scratch image and one Blend.
        if (!scratch_)
            scratch_.reset(detail::createImage(BuiltinCharWidth, BuiltinCharHeight, 0, bytesPerPixel_, ImageFillMask));
        if (!scratch_) return;
        clearToMask(scratch_.get());
        detail::drawBuiltinOn(detail::imageSurface(scratch_.get()), 0, 0, std::string_view(&one, 1), colour_);
        detail::blitGlyph(target, x, y, scratch_.get(), blend());
    }

    void box(const detail::Surface& target, std::int32_t x, std::int32_t y) {
        if (!box_) box_ = makeBox();
        if (!box_) return;
        detail::blitGlyph(target, x, y, box_.get(), style_.blended ? blend() : detail::GlyphBlit{BlitMode::Trans, 255});
    }

private:
    // At 8 bits a colour is a palette index: one past 255 (the default white) becomes
    // 15, white in the default palette, as the built-in font's own colour does; taking
    // its low byte would give 255, the mask colour, and draw nothing.
    std::uint32_t colourFor(std::uint32_t colour) const {
        return bytesPerPixel_ == 1 && colour > 0xFF ? 15u : colour;
    }

    detail::GlyphBlit blend() const { return {BlitMode::Blend, std::clamp(style_.alpha, 1, 255)}; }

    static void clearToMask(ImageBuffer* image) {
        ImageLayout l;
        if (!detail::readImageLayout(image, l, 0)) return;
        const std::uint32_t mask = maskColour(l.bytesPerPixel);
        for (std::int32_t y = 0; y < l.height; ++y)
            for (std::int32_t x = 0; x < l.width; ++x)
                std::memcpy(l.pixels + std::int64_t{y} * l.pitch + std::int64_t{x} * l.bytesPerPixel, &mask,
                            static_cast<std::size_t>(l.bytesPerPixel));
    }

    // A hollow rectangle in the built-in colour on the mask colour.
    OwnedImage makeBox() const {
        const std::int32_t w = metrics_.replacementWidth, h = metrics_.replacementHeight;
        OwnedImage image(detail::createImage(w, h, 0, bytesPerPixel_, ImageFillMask));
        ImageLayout l;
        if (!image || !detail::readImageLayout(image.get(), l, 0)) return image;
        const std::uint32_t pixel = colourToPixel(colour_, l.bytesPerPixel);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    std::memcpy(l.pixels + std::int64_t{y} * l.pitch + std::int64_t{x} * l.bytesPerPixel, &pixel,
                                static_cast<std::size_t>(l.bytesPerPixel));
        return image;
    }

    const LayoutStyle& style_;
    const layout::LineMetrics& metrics_;
    std::int32_t bytesPerPixel_;
    std::uint32_t colour_;
    OwnedImage scratch_;
    OwnedImage box_;
};

void addMissing(char32_t code, const BitmapFont& font, const LayoutStyle& style, const layout::LineMetrics& m,
                std::vector<char32_t>& out) {
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return;
    const layout::Item item = layout::resolve(code, font, style, m);
    if (item.kind != ItemKind::Glyph || item.replacement) out.push_back(code);
}

}  // namespace

LayoutResult layout::measureUnguarded(std::string_view text, const BitmapFont& font, const TextBox& box,
                                      const LayoutStyle& style) {
    if (!drawable(font)) return {};
    return resultOf(layout::layOut(text, font, box, style));
}

void layout::drawLaid(const Laid& laid, const LayoutStyle& style, const detail::Surface& target, std::int32_t ox,
                      std::int32_t oy, std::int32_t bytesPerPixel) {
    Extras extras(style, laid.metrics, bytesPerPixel);
    const detail::GlyphBlit blended{BlitMode::Blend, std::clamp(style.alpha, 1, 255)};
    // The target prepared once per blit mode the glyphs use (the fonts of a fallback chain
    // may draw in different modes): 0 not yet, 1 ready, -1 nothing to draw.
    std::array<detail::GlyphTarget, 5> prepared;
    std::array<int, 5> preparedState{};
    // PSet glyphs are queued and drawn row by row; whatever is drawn another way flushes
    // the queue first, so the order of drawing stays that of the text.
    std::optional<detail::GlyphBatch> batch;
    layout::placeGlyphs(laid, [&](const layout::Placed& p) {
        const std::int32_t x = wrap::add(ox, p.x), y = wrap::add(oy, p.y);
        switch (p.item->kind) {
        case ItemKind::Builtin:
            if (batch) batch->flush();
            extras.builtin(target, x, y, p.item->code);
            return;
        case ItemKind::Box:
            if (batch) batch->flush();
            extras.box(target, x, y);
            return;
        default: break;
        }
        detail::GlyphBlit how = blended;
        if (!style.blended && !detail::blitModeFor(style.mode != 0 ? style.mode : p.item->font->drawMode, how.mode))
            return;
        const auto m = static_cast<std::size_t>(how.mode);
        if (preparedState[m] == 0) preparedState[m] = detail::prepareGlyphs(target, how, prepared[m]) ? 1 : -1;
        if (preparedState[m] != 1) return;
        if (batch) batch->retarget(prepared[m]);
        else batch.emplace(prepared[m]);
        detail::blitGlyph(*batch, x, y, *p.item->glyph);
    });
}

LayoutResult layout::drawUnguarded(std::string_view text, const BitmapFont& font, TextBox& box, const LayoutStyle& style) {
    if (!drawable(font)) return {};
    const layout::Laid laid = layout::layOut(text, font, box, style);
    const LayoutResult result = layout::resultOf(laid);
    box.linesDrawn = result.lines;

    const ViewRect saved = currentView();
    bool clipped = false;
    std::int32_t ox = box.x, oy = box.y;
    detail::Surface target;
    if (box.buffered != 0) {
        ox = oy = 0;
        if (box.hasBuffer == 0 || !box.buffer) {
            const bool mask = style.blended || style.mode == modeNumber(FontDrawMode::Trans);
            box.buffer.reset(imageCreate(box.width, box.height, 0, 0, mask ? ImageFillMask : 0u));
            box.hasBuffer = box.buffer ? 1 : 0;
        }
        if (!box.buffer) return result;
        target = detail::imageSurface(box.buffer.get(), detail::screenCompactBytesPerPixel());
    } else {
        if (box.clip == -1) {
            if (box.width <= 0 || box.height <= 0) return result;  // nothing of the box is visible
            setView(box.x, box.y, wrap::sub(wrap::add(box.x, box.width), 1),
                    wrap::sub(wrap::add(box.y, box.height), 1));
            clipped = true;
        }
        target = detail::screenSurface();
    }
    // Built-in characters and boxes are made at the screen's depth, as imageCreate makes them.
    layout::drawLaid(laid, style, target, ox, oy, screenInfo().bytesPerPixel);
    if (clipped) restoreView(saved);
    return result;
}

void layout::missingInText(std::string_view text, const BitmapFont& font, const LayoutStyle& style,
                           std::vector<char32_t>& out) {
    const auto encoding =
        style.encoding == LayoutEncoding::Bytes ? detail::TextEncoding::Bytes : detail::TextEncoding::Utf8;
    const layout::LineMetrics m = layout::lineMetrics(font, TextBox{});
    for (std::size_t pos = 0; pos < text.size();) addMissing(detail::decodeNext(text, pos, encoding), font, style, m, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void layout::missingInRange(char32_t first, char32_t last, const BitmapFont& font, const LayoutStyle& style,
                            std::vector<char32_t>& out) {
    last = std::min<char32_t>(last, 0x10FFFF);
    const layout::LineMetrics m = layout::lineMetrics(font, TextBox{});
    for (char32_t c = first; c <= last; ++c) {
        addMissing(c, font, style, m, out);
        if (c == last) break;  // last may be U+10FFFF: no wrap past it
    }
}

}  // namespace gridfont
