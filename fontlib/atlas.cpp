// buildFontAtlas and FontAtlas::find. Data flows fonts -> one list of images to place
// (every font's glyphs and replacement glyph, then the built-in characters and the white
// pixel) -> the shared packer (detail/atlas_packer.h) -> page sizes, held to the glyph
// budget before any page is allocated -> pixels painted (detail/atlas_pixels.h) -> each
// image's rectangle written back where FontAtlas keeps it.
#include <gridfont/atlas.h>

#include <algorithm>
#include <limits>
#include <new>

#include <gridfont/charset.h>
#include <gridfont/limits.h>
#include "fontlib/detail/atlas_packer.h"
#include "fontlib/detail/atlas_pixels.h"
#include "runtime/detail/guarded.h"

namespace gridfont {

namespace {

// badOptions holds both page sides to this, so one page takes at most 16384 x 16384 x 4 =
// 1,073,741,824 bytes.
constexpr std::int32_t MaxPageSide = 16384;
constexpr std::int32_t MaxPadding = 64;

// One image to place, and where its rectangle goes once it is placed.
struct Source {
    // The kind decides which of the fields below mean anything, which painter runs and which
    // FontAtlas member receives the rectangle.
    enum class Kind : std::uint8_t { Glyph, Replacement, Builtin, White } kind = Kind::Glyph;
    // Position in the caller's list of fonts; for a font given more than once, its first position.
    std::size_t font = 0;   // Glyph, Replacement
    std::size_t index = 0;  // Glyph: into glyphs; Builtin: the character
    // Borrowed from the font, which has to outlive the build; null for Builtin and White, whose
    // painters need no image.
    const ImageBuffer* image = nullptr;
    detail::AtlasPixels how = detail::AtlasPixels::Trans;
    detail::PackSize size;
};

// Every refusal goes through here with a fresh atlas, so a caller never gets half-filled pages
// along with an error.
FontAtlas failed(AtlasStatus status, std::string message) {
    FontAtlas atlas;
    atlas.status = status;
    atlas.message = std::move(message);
    return atlas;
}

// Leaves out the control codes 0x00-0x1F and 0x7F-0x9F, which makes 95 + 96 = 191 characters. The
// entries of FontAtlas::builtin for the others keep their default rectangle.
bool builtinHas(std::size_t code) { return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF); }

std::string hex(char32_t code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Takes the lowest four bits each time and puts the digit in front, going on until the value
    // is used up and there are at least four digits: 0xE9 gives 9, E, 0, 0 and so U+00E9, while
    // 0x1F600 gives five digits.
    for (std::uint32_t v = code; v != 0 || out.size() < 4; v >>= 4) out.insert(out.begin(), digits[v & 15]);
    return "U+" + out;
}

// A font's mode, as the pages show it: the options' mode, else the font's own; a font
// whose drawMode is none of the three shows as Trans, the mode every loader gives.
detail::AtlasPixels pixelsFor(const BitmapFont& font, const AtlasOptions& options) {
    switch (options.mode != 0 ? options.mode : font.drawMode) {
    case modeNumber(FontDrawMode::PSet): return detail::AtlasPixels::PSet;
    case modeNumber(FontDrawMode::Alpha): return detail::AtlasPixels::Alpha;
    default: return detail::AtlasPixels::Trans;
    }
}

// The code point a glyph index stands for, used in error sentences. Indices the codePoints table
// does not reach count up from firstCode: with firstCode 32, index 33 is 65, U+0041.
char32_t codeOf(const BitmapFont& font, std::size_t i) {
    if (i < font.codePoints.size()) return font.codePoints[i];
    return static_cast<char32_t>(static_cast<std::uint32_t>(font.firstCode) + static_cast<std::uint32_t>(i));
}

// Returns an empty string when the options are usable, which is what buildUnguarded tests for.
// Only the first field out of range is reported.
std::string badOptions(const AtlasOptions& o) {
    const auto range = [](const char* field, std::int32_t value, std::int32_t low, std::int32_t high) {
        return std::string("AtlasOptions::") + field + " is " + std::to_string(value) + ", outside " +
               std::to_string(low) + " to " + std::to_string(high) + ".";
    };
    if (o.maxPageWidth < 1 || o.maxPageWidth > MaxPageSide)
        return range("maxPageWidth", o.maxPageWidth, 1, MaxPageSide);
    if (o.maxPageHeight < 1 || o.maxPageHeight > MaxPageSide)
        return range("maxPageHeight", o.maxPageHeight, 1, MaxPageSide);
    if (o.padding < 0 || o.padding > MaxPadding) return range("padding", o.padding, 0, MaxPadding);
    if (o.mode < 0 || o.mode > 3) return range("mode", o.mode, 0, 3);
    return {};
}

// Names a source in the sentence about an image too large for a page. The font number is the
// position in the caller's list, counted from 0.
std::string whatIs(const Source& s, std::span<const BitmapFont* const> fonts) {
    switch (s.kind) {
    case Source::Kind::Glyph:
        return "the glyph " + hex(codeOf(*fonts[s.font], s.index)) + " of font " + std::to_string(s.font);
    case Source::Kind::Replacement: return "the replacement glyph of font " + std::to_string(s.font);
    case Source::Kind::Builtin: return "the built-in character " + hex(static_cast<char32_t>(s.index));
    case Source::Kind::White: return "the white pixel";
    }
    return {};
}

}  // namespace

// Fonts are matched by address and never read through the pointer, so a copy of a font is not
// found. Index -1 asks for the replacement glyph. A glyph or replacement that had no picture still
// gives a pointer, to a rectangle left at its default; null means an unknown font or an index out
// of range. The pointer leads into this atlas's own vectors and lasts only as long as they do.
const AtlasRect* FontAtlas::find(const BitmapFont* font, std::int32_t glyphIndex) const {
    // Bounded by all three lists, so an atlas that was not built, with its lists empty, simply
    // finds nothing.
    for (std::size_t f = 0; f < fonts.size() && f < glyphs.size() && f < replacements.size(); ++f) {
        if (fonts[f] != font) continue;
        if (glyphIndex == -1) return &replacements[f];
        if (glyphIndex < 0 || static_cast<std::size_t>(glyphIndex) >= glyphs[f].size()) return nullptr;
        return &glyphs[f][static_cast<std::size_t>(glyphIndex)];
    }
    return nullptr;
}

namespace {

// Does the whole build and may throw when memory runs out, so it is called only through the guard
// in buildFontAtlas. Fonts and options are checked before any list is made, because the later
// steps dereference every font and rely on the ranges of the options.
FontAtlas buildUnguarded(std::span<const BitmapFont* const> fonts, const AtlasOptions& options) {
    if (fonts.empty()) return failed(AtlasStatus::NoFont, "No font was given.");
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        if (!fonts[f]) return failed(AtlasStatus::NoFont, "Font " + std::to_string(f) + " is null.");
        const FontStatus s = fonts[f]->status;
        // A BuiltIn font is accepted but adds no images of its own below; the built-in characters
        // are placed through options.builtin.
        if (s != FontStatus::Loaded && s != FontStatus::BuiltIn)
            return failed(AtlasStatus::NoFont, "Font " + std::to_string(f) + " is not loaded (" +
                                                   std::string(describeFontStatus(s)) + ").");
    }
    if (std::string why = badOptions(options); !why.empty()) return failed(AtlasStatus::BadOptions, why);

    // What to place. A font given twice is placed once; its later places copy the first.
    std::vector<Source> sources;
    // For each position, the earliest position holding the same pointer: fonts A, B, A give 0, 1,
    // 0. A position is a repeat exactly when firstOf[f] differs from f.
    std::vector<std::size_t> firstOf(fonts.size());
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        firstOf[f] = static_cast<std::size_t>(std::find(fonts.begin(), fonts.end(), fonts[f]) - fonts.begin());
        const BitmapFont& font = *fonts[f];
        if (firstOf[f] != f || font.status != FontStatus::Loaded) continue;
        const detail::AtlasPixels how = pixelsFor(font, options);
        const auto add = [&](Source::Kind kind, std::size_t index, const GlyphEntry& g) {
            ImageLayout l;
            // An image that cannot be described or has no area is not placed. Its rectangle stays
            // at the default, and the indices of the glyphs after it do not shift.
            if (!describeImage(g.image.get(), l) || l.width <= 0 || l.height <= 0) return;
            sources.push_back(Source{kind, f, index, g.image.get(), how, {l.width, l.height}});
        };
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) add(Source::Kind::Glyph, i, font.glyphs[i]);
        if (font.replacement) add(Source::Kind::Replacement, 0, *font.replacement);
    }
    // Added once for the atlas, however many fonts there are. The white pixel comes with the
    // characters, so without options.builtin there is none.
    if (options.builtin) {
        for (std::size_t c = 0; c < 256; ++c)
            if (builtinHas(c))
                sources.push_back(
                    Source{Source::Kind::Builtin, 0, c, nullptr, {}, {BuiltinCharWidth, BuiltinCharHeight}});
        sources.push_back(Source{Source::Kind::White, 0, 0, nullptr, {}, {1, 1}});
    }

    // Runs parallel to sources: the packer answers by index, so places[i] and tooLarge refer
    // straight back to sources[i]. Neither list may be reordered from here on.
    std::vector<detail::PackSize> sizes;
    sizes.reserve(sources.size());
    for (const Source& s : sources) sizes.push_back(s.size);
    const detail::AtlasPacking packing =
        detail::packAtlasPages(sizes, options.maxPageWidth, options.maxPageHeight, options.padding);
    if (!packing.fits) {
        const Source& s = sources[static_cast<std::size_t>(packing.tooLarge)];
        return failed(AtlasStatus::GlyphTooLarge,
                      whatIs(s, fonts) + " is " + std::to_string(s.size.width) + " x " +
                          std::to_string(s.size.height) + " pixels; with " + std::to_string(options.padding) +
                          " pixels of padding on each side it does not fit the largest page, " +
                          std::to_string(packing.largestWidth) + " x " + std::to_string(packing.largestHeight) +
                          " (pages are powers of two; maximum " + std::to_string(options.maxPageWidth) + " x " +
                          std::to_string(options.maxPageHeight) + ").");
    }

    // The pages' bytes, held to the glyph budget before anything is allocated.
    std::uint64_t bytes = 0;
    // The first factor is widened to 64 bits so that the product and the sum are computed there; a
    // 1024 x 1024 page adds 4,194,304 bytes.
    for (const detail::PackSize& p : packing.pages)
        bytes += std::uint64_t{static_cast<std::uint32_t>(p.width)} * static_cast<std::uint32_t>(p.height) * 4;
    const std::uint64_t budget = resourceLimits().fontGlyphBytes;
    // The second test matters where size_t is narrower than 64 bits: the total could pass the
    // budget and still not be addressable.
    if (!withinLimit(bytes, budget) || bytes > std::numeric_limits<std::size_t>::max())
        return failed(AtlasStatus::OutOfMemory, "The pages would take " + std::to_string(bytes) +
                                                    " bytes, past the glyph budget of " + std::to_string(budget) +
                                                    " bytes (ResourceLimits::fontGlyphBytes).");

    FontAtlas atlas;
    // Caught here rather than left to the outer guard, because here the sentence can still say how
    // many bytes were wanted.
    try {
        atlas.pages.resize(packing.pages.size());
        for (std::size_t p = 0; p < packing.pages.size(); ++p) {
            atlas.pages[p].width = packing.pages[p].width;
            atlas.pages[p].height = packing.pages[p].height;
            // Zero bytes are transparent black. The painters write only inside the placed
            // rectangles, so padding and unused space keep this value.
            atlas.pages[p].rgba.assign(static_cast<std::size_t>(packing.pages[p].width) *
                                           static_cast<std::size_t>(packing.pages[p].height) * 4,
                                       0);
        }
        // Keeps the addresses only, for find to compare; the fonts themselves are not copied.
        atlas.fonts.assign(fonts.begin(), fonts.end());
        atlas.glyphs.resize(fonts.size());
        atlas.replacements.resize(fonts.size());
        // Sized by all the font's glyphs, with or without a picture, so that a glyph index from
        // the font is also an index here.
        for (std::size_t f = 0; f < fonts.size(); ++f) atlas.glyphs[f].resize(fonts[f]->glyphs.size());
    } catch (const std::bad_alloc&) {
        return failed(AtlasStatus::OutOfMemory, "Memory for " + std::to_string(bytes) + " bytes of pages ran out.");
    }

    // Paints each source at its place and files the rectangle by kind. The painters check no
    // bounds; they rely on the packer having kept each rectangle inside its page.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        const detail::PackPlace& at = packing.places[i];
        AtlasPage& page = atlas.pages[static_cast<std::size_t>(at.page)];
        const detail::AtlasPageView view{page.rgba.data(), page.width};
        // The rectangle covers the image alone, without the padding around it.
        const AtlasRect rect{at.page, at.x, at.y, s.size.width, s.size.height};
        switch (s.kind) {
        case Source::Kind::Glyph:
            detail::paintGlyph(s.image, s.how, view, at.x, at.y);
            atlas.glyphs[s.font][s.index] = rect;
            break;
        case Source::Kind::Replacement:
            detail::paintGlyph(s.image, s.how, view, at.x, at.y);
            atlas.replacements[s.font] = rect;
            break;
        case Source::Kind::Builtin:
            detail::paintBuiltin(static_cast<unsigned char>(s.index), view, at.x, at.y);
            atlas.builtin[s.index] = rect;
            break;
        case Source::Kind::White:
            detail::paintWhite(view, at.x, at.y);
            atlas.white = rect;
            break;
        }
    }
    // Has to follow the painting loop, which fills in the rectangles of the first occurrence.
    // Repeats share those rectangles, so they cost no page space.
    for (std::size_t f = 0; f < fonts.size(); ++f)
        if (firstOf[f] != f) {
            atlas.glyphs[f] = atlas.glyphs[firstOf[f]];
            atlas.replacements[f] = atlas.replacements[firstOf[f]];
        }
    // Set last, once every rectangle is in place.
    atlas.status = AtlasStatus::Built;
    return atlas;
}

// Memory ran out (a list, a page, a sentence): no pages, and a sentence short enough to
// need no allocation.
FontAtlas outOfMemory() noexcept {
    FontAtlas atlas;
    atlas.status = AtlasStatus::OutOfMemory;
    atlas.message = "out of memory";
    return atlas;
}

}  // namespace

// Being noexcept, this must let no exception out: running out of memory in the lists or sentences,
// outside the inner catch, ends in the outOfMemory atlas.
FontAtlas buildFontAtlas(std::span<const BitmapFont* const> fonts, const AtlasOptions& options) noexcept {
    return detail::guarded(outOfMemory, [&] { return buildUnguarded(fonts, options); });
}

// The array lives only for this call, which is enough: the atlas keeps the font's address, not the
// array's.
FontAtlas buildFontAtlas(const BitmapFont& font, const AtlasOptions& options) noexcept {
    const BitmapFont* one[] = {&font};
    return buildFontAtlas(std::span<const BitmapFont* const>(one), options);
}

}  // namespace gridfont
