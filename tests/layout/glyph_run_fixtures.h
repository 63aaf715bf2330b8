// What the glyph-run tests share: fonts of patterned glyphs made here (mask pixels among
// coloured ones, offsets, advances, kerning, a replacement glyph, at 8, 16 and 32 bits),
// random texts and styles drawn from seeded generators, and a renderer a program would
// write for a run: every entry blitted at its destination with its mode, from the
// glyph's own image or from an atlas page turned back into an image.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gridfont/atlas.h>
#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include <gridfont/layout.h>
#include <gridfont/runtime.h>

namespace gridfont::testing {

inline void putPixel(ImageBuffer* image, std::int32_t x, std::int32_t y, std::uint32_t value) {
    ImageLayout l;
    if (!describeImage(image, l)) return;
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(x) * l.bytesPerPixel,
                &value, static_cast<std::size_t>(l.bytesPerPixel));
}

// The palette indices that stand for their colour alone (no earlier index has it), so an
// 8-bit pixel goes to RGB and back unchanged; index 0, the mask colour, left out.
inline std::vector<std::uint32_t> uniqueIndices() {
    const Palette& p = defaultPalette();
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 1; i < 256; ++i)
        if (std::find(p.begin(), p.end(), p[i]) == p.begin() + i) out.push_back(i);
    return out;
}

// A random pixel of a glyph at the depth: the mask colour about one time in three.
// Alpha glyphs (32 bits) get every alpha; the others are opaque.
inline std::uint32_t randomPixel(std::mt19937& random, std::int32_t depth, FontDrawMode mode) {
    const bool mask = random() % 3 == 0;
    if (depth == 8) {
        static const std::vector<std::uint32_t> indices = uniqueIndices();
        return mask ? MaskColour8 : indices[random() % indices.size()];
    }
    if (depth == 16) {
        if (mask) return MaskColour16;
        const std::uint32_t v = random() & 0xFFFF;
        return v == MaskColour16 ? 0 : v;
    }
    std::uint32_t rgb = random() & 0xFFFFFF;
    if (mask) rgb = MaskColour32;
    else if (rgb == MaskColour32) rgb = 0;
    const std::uint32_t alpha = mode == FontDrawMode::Alpha ? random() & 0xFF : 0xFF;
    return alpha << 24 | rgb;
}

inline GlyphEntry patternGlyph(std::mt19937& random, std::int32_t depth, FontDrawMode mode, std::int32_t w,
                               std::int32_t h) {
    GlyphEntry g;
    g.width = w;
    g.height = h;
    g.image.reset(imageCreate(w, h, 0, depth));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) putPixel(g.image.get(), x, y, randomPixel(random, depth, mode));
    return g;
}

// A font of the code points (ascending), glyphs of 2-9 x 3-12 pixels with random
// offsets and advances; a space without image (or, one time in three, with one).
inline BitmapFont patternFont(std::mt19937& random, std::u32string codes, std::int32_t depth, FontDrawMode mode) {
    std::sort(codes.begin(), codes.end());
    BitmapFont font;
    font.status = FontStatus::Loaded;
    font.depth = depth;
    font.drawMode = modeNumber(mode);
    font.version = 2;
    font.spacing = static_cast<std::int32_t>(random() % 2);
    const bool visibleSpace = random() % 3 == 0;
    for (char32_t c : codes) {
        const std::int32_t w = 2 + static_cast<std::int32_t>(random() % 8);
        const std::int32_t h = 3 + static_cast<std::int32_t>(random() % 10);
        GlyphEntry g = patternGlyph(random, depth, mode, w, h);
        if (c == U' ' && !visibleSpace) g = GlyphEntry{};
        if (random() % 3 == 0) g.offsetX = static_cast<std::int32_t>(random() % 3) - 1;
        if (random() % 3 == 0) g.offsetY = static_cast<std::int32_t>(random() % 5) - 1;
        if (random() % 4 == 0 || c == U' ') g.advance = 2 + static_cast<std::int32_t>(random() % 8);
        font.cellWidth = std::max(font.cellWidth, w);
        font.cellHeight = std::max(font.cellHeight, h);
        font.glyphs.push_back(std::move(g));
        font.codePoints.push_back(c);
    }
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    if (random() % 2) font.baseline = font.cellHeight - 2;
    if (random() % 2) font.lineHeight = font.cellHeight + 3;
    // Pairs in order, each of two code points the font has.
    for (const auto& [a, b, amount] : {std::tuple{U'A', U'V', -2}, std::tuple{U'L', U'T', -3},
                                       std::tuple{U'T', U'o', -1}, std::tuple{U'a', U'b', 1}})
        if (std::binary_search(codes.begin(), codes.end(), a) && std::binary_search(codes.begin(), codes.end(), b))
            font.kerning.push_back(KerningPair{a, b, amount});
    return font;
}

inline const std::u32string MainCodes = U" .ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\u00E9\u00FC";
inline const std::u32string GreekCodes = U"\u03A9\u03B1\u03B2\u03B3\u03B4\u03B5Z";
// What only a fallback of another depth has (so it is skipped): zeta.
inline const std::u32string ZetaCodes = U"\u03B6";

// Words of every kind the layout treats apart: ASCII (with kerning pairs), accents the
// font has, Greek only a fallback has, characters only the built-in set has, code
// points nobody has, malformed UTF-8, the ellipsis, breaks, tabs and control characters.
inline std::string randomText(std::mt19937& random) {
    static const std::vector<std::string> words = {
        "Hello", "World", "AVATAR", "LTo", "abba", "quick", "brown", "fox", "caf\xC3\xA9", "\xC3\xBC" "ber",
        "\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\xA9", "\xCE\xB6", "Z\xCE\xB4", "~#{}", "\xC2\xA9" "1", "\xE4\xB8\xAD",
        "\xC4\x80", "x\xCC\x81", "\xC3(", "\xE2\x80\xA6", "...", "\n", "\r\n", "\r", "\t", "a\x01" "b", "WWWWWWWWWWWWWWWW"};
    std::string text;
    for (int k = static_cast<int>(random() % 30); k > 0; --k) {
        text += words[random() % words.size()];
        if (random() % 4 != 0) text += ' ';
    }
    return text;
}

inline LayoutStyle randomStyle(std::mt19937& random) {
    LayoutStyle style;
    style.lineAlign = static_cast<LineAlign>(random() % 4);
    style.blockAlign = static_cast<BlockAlign>(random() % 3);
    style.overflow = random() % 3 == 0 ? Overflow::Ellipsis : Overflow::Clip;
    style.wrap = random() % 5 != 0;
    style.kerning = random() % 4 != 0;
    const std::int32_t modes[] = {0, 0, 0, 1, 2, 3, 7};
    style.mode = modes[random() % 7];
    style.blended = random() % 5 == 0;
    const std::int32_t alphas[] = {0, 1, 77, 128, 255, 300};
    style.alpha = alphas[random() % 6];
    style.builtinFallback = random() % 4 != 0;
    const std::uint32_t colours[] = {0xFFFFFF, 0x00FF80, 0x000007, 0x123456};
    style.builtinColour = colours[random() % 4];
    return style;
}

inline void randomBox(std::mt19937& random, TextBox& box) {
    box.x = static_cast<std::int32_t>(random() % 700) - 20;
    box.y = static_cast<std::int32_t>(random() % 500) - 20;
    box.width = random() % 15 == 0 ? static_cast<std::int32_t>(random() % 3) - 1
                                   : 10 + static_cast<std::int32_t>(random() % 250);
    box.height = random() % 15 == 0 ? 0 : 5 + static_cast<std::int32_t>(random() % 200);
    box.clip = random() % 2 == 0 ? -1 : 0;
    box.lineSpacing = static_cast<std::int32_t>(random() % 4);
}

// The screen's work page, byte for byte.
inline std::vector<std::uint8_t> pageBytes() {
    const ImageLayout l = workPageLayout();
    return std::vector<std::uint8_t>(l.pixels, l.pixels + static_cast<std::size_t>(l.pitch) * l.height);
}

// The colour of built-in characters and boxes as drawLayout converts it: at 8 bits a
// value past 255 is white, 15.
inline std::uint32_t extrasColour(std::uint32_t colour) {
    return screenInfo().bytesPerPixel == 1 && colour > 0xFF ? 15u : colour;
}

// Where a renderer takes an entry's pixels from: the glyph image itself (no atlas), or
// the entry's source rectangle of an atlas page turned back into an image at the
// screen's depth (alpha 0: the mask colour; Builtin and Box pixels tinted with the run's
// colour).
class RunRenderer {
public:
    explicit RunRenderer(const FontAtlas* atlas = nullptr) : atlas_(atlas) {}

    void draw(const GlyphRun& run) {
        const ViewRect saved = currentView();
        if (run.clip.width >= 0) {
            if (run.clip.width == 0 || run.clip.height == 0) return;
            setView(run.clip.x, run.clip.y, run.clip.x + run.clip.width - 1, run.clip.y + run.clip.height - 1);
        }
        const std::uint32_t colour = extrasColour(run.builtinColour);
        for (const RunEntry& e : run.entries) {
            switch (e.kind) {
            case RunEntryKind::Glyph: drawGlyph(e); break;
            case RunEntryKind::Builtin: drawBuiltin(e, colour); break;
            case RunEntryKind::Box: drawBox(e, colour); break;
            }
        }
        restoreView(saved);
    }

private:
    static std::int32_t bpp() { return screenInfo().bytesPerPixel; }

    // An atlas page's pixel at the screen's depth; `tint` for Builtin and Box pixels.
    std::uint32_t fromPage(const AtlasRect& r, std::int32_t x, std::int32_t y, const std::uint32_t* tint) const {
        const AtlasPage& page = atlas_->pages[static_cast<std::size_t>(r.page)];
        const std::uint8_t* p = page.rgba.data() + (static_cast<std::size_t>(r.y + y) * page.width + r.x + x) * 4;
        if (p[3] == 0) return maskColour(bpp());
        if (tint) return colourToPixel(*tint, bpp());
        const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        if (bpp() == 2) return rgbTo565(rgb);
        if (bpp() == 1) {
            const Palette& palette = defaultPalette();
            return static_cast<std::uint32_t>(std::find(palette.begin(), palette.end(), rgb) - palette.begin());
        }
        return std::uint32_t{p[3]} << 24 | rgb;
    }

    OwnedImage imageFromPage(const AtlasRect& r, const std::uint32_t* tint) const {
        OwnedImage image(imageCreate(r.width, r.height, 0, 0));
        for (std::int32_t y = 0; y < r.height; ++y)
            for (std::int32_t x = 0; x < r.width; ++x) putPixel(image.get(), x, y, fromPage(r, x, y, tint));
        return image;
    }

    void drawGlyph(const RunEntry& e) {
        if (atlas_) {
            ASSERT_GE(e.source.page, 0) << "the atlas has every glyph of the run";
            const OwnedImage image = imageFromPage(e.source, nullptr);
            putImage(nullptr, e.dest.x, e.dest.y, image.get(), e.mode, e.alpha);
            return;
        }
        const GlyphEntry& g =
            e.glyphIndex == -1 ? *e.font->replacement : e.font->glyphs[static_cast<std::size_t>(e.glyphIndex)];
        putImage(nullptr, e.dest.x, e.dest.y, g.image.get(), e.mode, e.alpha);
    }

    void drawBuiltin(const RunEntry& e, std::uint32_t colour) {
        const char one = static_cast<char>(e.glyphIndex);
        if (!atlas_ && e.mode == BlitMode::Trans) {
            // Only the character's pixels are written, in its colour.
            drawBuiltinText(nullptr, e.dest.x, e.dest.y, std::string_view(&one, 1), colour);
            return;
        }
        OwnedImage image;
        if (atlas_) {
            image = imageFromPage(e.source, &colour);
        } else {  // the character in its colour over the mask colour, then blended
            image.reset(imageCreate(BuiltinCharWidth, BuiltinCharHeight, 0, 0, ImageFillMask));
            drawBuiltinText(image.get(), 0, 0, std::string_view(&one, 1), colour);
        }
        putImage(nullptr, e.dest.x, e.dest.y, image.get(), e.mode, e.alpha);
    }

    void drawBox(const RunEntry& e, std::uint32_t colour) {
        // A hollow rectangle: from the atlas's white pixel, or drawn here.
        OwnedImage image(imageCreate(e.dest.width, e.dest.height, 0, 0, ImageFillMask));
        const std::uint32_t ink = atlas_ ? fromPage(e.source, 0, 0, &colour) : colourToPixel(colour, bpp());
        for (std::int32_t y = 0; y < e.dest.height; ++y)
            for (std::int32_t x = 0; x < e.dest.width; ++x)
                if (x == 0 || y == 0 || x == e.dest.width - 1 || y == e.dest.height - 1)
                    putPixel(image.get(), x, y, ink);
        putImage(nullptr, e.dest.x, e.dest.y, image.get(), e.mode, e.alpha);
    }

    const FontAtlas* atlas_;
};

inline bool sameResult(const LayoutResult& a, const LayoutResult& b) {
    return a.bounds.x == b.bounds.x && a.bounds.y == b.bounds.y && a.bounds.width == b.bounds.width &&
           a.bounds.height == b.bounds.height && a.lines == b.lines && a.truncated == b.truncated;
}

}  // namespace gridfont::testing
