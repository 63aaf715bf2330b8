// libFuzzer target: the text layout layer on fuzzed text and settings.
//
// The first three input bytes choose the style (alignments, overflow, wrap, kerning,
// encoding, fallbacks, blended) and the box's width and height (0 and negative widths
// included); the rest is the text, read as UTF-8 or bytes. The text is measured and drawn
// on an 800 x 600 headless screen with a font of solid blocks carrying code points,
// offsets and kerning pairs (some naming absent glyphs), clipped and unclipped; measuring
// must give what drawing reports, and the coverage calls must agree with the fallbacks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <gridfont/image.h>
#include <gridfont/layout.h>
#include <gridfont/records.h>
#include <gridfont/screen.h>
#include "runtime/detail/backend.h"

using namespace gridfont;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "layout_fuzzer: %s\n", what);
    std::abort();
}

BitmapFont makeFont(std::u32string_view codes, std::int32_t w, std::int32_t h) {
    BitmapFont font;
    font.status = FontStatus::Loaded;
    font.depth = 32;
    font.drawMode = modeNumber(FontDrawMode::Alpha);
    font.cellHeight = h;
    font.lineHeight = h + 2;
    font.baseline = h - 2;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        GlyphEntry e;
        e.width = w + static_cast<std::int32_t>(i % 3);
        e.height = h;
        e.offsetX = static_cast<std::int32_t>(i % 2) - 1;
        e.offsetY = static_cast<std::int32_t>(i % 4) - 2;
        e.advance = e.width - 1;
        e.image.reset(imageCreate(e.width, e.height, 0xFF808080u + static_cast<std::uint32_t>(i), 32));
        font.glyphs.push_back(std::move(e));
        font.codePoints.push_back(codes[i]);
    }
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    font.kerning = {{U'A', U'V', -3}, {U'V', U'A', -2}, {U'T', U'o', -4}, {U'o', 0x10FFFF, 5}};
    return font;
}

BitmapFont& mainFont() {
    static BitmapFont f = makeFont(U" .AToVabcxyz\u00E9\u2026", 6, 10);
    return f;
}
BitmapFont& fallbackFont() {
    static BitmapFont f = makeFont(U"\u03A9\u0416\u20AC\U0001F600", 9, 14);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "GRIDFONT_SHOT"})
        unsetenv(name);
    installBackend(makeHeadlessBackend());
    if (!setScreenMode(ScreenMode800x600, 32, 1)) fail("the fuzzer's screen mode is refused");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    LayoutStyle style;
    style.lineAlign = static_cast<LineAlign>(flags & 3);
    style.blockAlign = static_cast<BlockAlign>((flags >> 2) % 3);
    style.overflow = (flags & 0x10) ? Overflow::Ellipsis : Overflow::Clip;
    style.wrap = (flags & 0x20) == 0;
    style.kerning = (flags & 0x40) == 0;
    style.encoding = (flags & 0x80) ? LayoutEncoding::Bytes : LayoutEncoding::Utf8;
    if (data[1] & 1) style.fallbacks = {&fallbackFont(), nullptr};
    style.builtinFallback = (data[1] & 2) == 0;
    style.blended = (data[1] & 4) != 0;
    style.alpha = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    TextBox box;
    box.x = 40;
    box.y = 30;
    box.width = static_cast<std::int32_t>(static_cast<std::int8_t>(data[2])) * 4;
    box.height = (data[1] >> 3) * 12 - 24;
    const BitmapFont& font = (data[1] & 8) ? defaultFont : mainFont();
    if (&font == &defaultFont && defaultFont.status != FontStatus::BuiltIn) {
        defaultFont.status = FontStatus::BuiltIn;
        defaultFont.cellHeight = 9;
    }

    const LayoutResult measured = measureLayout(text, font, box, style);
    for (std::int32_t clip : {0, -1}) {
        box.clip = clip;
        const LayoutResult drawn = drawLayout(text, font, box, style);
        if (drawn.bounds.x != measured.bounds.x || drawn.bounds.y != measured.bounds.y ||
            drawn.bounds.width != measured.bounds.width || drawn.bounds.height != measured.bounds.height ||
            drawn.lines != measured.lines || drawn.truncated != measured.truncated)
            fail("drawLayout and measureLayout disagree");
        if (box.linesDrawn != drawn.lines) fail("linesDrawn is not the lines drawn");
    }
    const ViewRect view = currentView();
    if (view.x1 != 0 || view.y1 != 0 || view.x2 != 799 || view.y2 != 599) fail("the view was not put back");

    const auto missing = missingCodePoints(text, font, style);
    if (!std::is_sorted(missing.begin(), missing.end())) fail("missing code points are not in order");
    for (char32_t c : missing) {
        if (c > 0x10FFFF) fail("a listed code point is past U+10FFFF");
        if (&font == &mainFont() && glyphForCodePoint(mainFont(), c)) fail("a listed code point has a glyph");
    }
    return 0;
}
