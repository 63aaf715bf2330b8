/// \file
/// \brief Atlas pages: a loaded font's glyphs packed onto RGBA8888 pages for a GPU
/// renderer (one texture per page), with each glyph's source rectangle.
///
/// Pixels on a page are straight (not premultiplied) alpha, bytes R, G, B, A, rows of
/// width x 4 bytes, top row first (as OpenGL's GL_RGBA / GL_UNSIGNED_BYTE and SDL's
/// SDL_PIXELFORMAT_RGBA32 read them). Each glyph pixel becomes, by the mode the font
/// draws with (its drawMode, or AtlasOptions::mode):
/// | mode  | a mask-colour pixel | any other pixel                                |
/// |-------|---------------------|------------------------------------------------|
/// | Trans | alpha 0 (R, G, B 0) | its colour, alpha 255                          |
/// | PSet  | its colour, alpha 255 (the glyph drawn opaque, as PSet draws it)      ||
/// | Alpha | its colour and its own alpha byte (alpha 0 gives R, G, B 0 too)       ||
/// At 16 bits a 5:6:5 channel widens by repeating its high bits ((r << 3) | (r >> 2));
/// at 8 bits an index is looked up in the default palette. At 8 and 16 bits, where
/// BlitMode::Alpha draws as PSet, Alpha glyphs are opaque as PSet's. A font whose drawMode
/// is none of the three (with AtlasOptions::mode 0) is shown as Trans.
///
/// Packing: glyphs are placed in rows, tallest first (ties by width, then by order), each
/// with padding pixels of alpha 0 on every side (the first row and column start at
/// padding, and each glyph lies padding pixels right of and below its neighbours); rows
/// fill a page of the largest size allowed (each side the largest power of two not past
/// the caller's maximum), then a new page starts; then each page shrinks to the smallest
/// power-of-two size (by area; of equal areas the squarer, then the wider) that holds its
/// glyphs packed the same way. The same fonts and options give the same pages byte for
/// byte. The images packed, in this order before sorting: every font's glyphs and its
/// replacement glyph (a font given twice is packed once), the built-in characters, the
/// white pixel; glyphs without an image, or of width or height 0, get page -1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gridfont/records.h>

namespace gridfont {

/// How buildFontAtlas packs.
struct AtlasOptions {
    /// Widest page, in pixels (1 to 16384); pages are powers of two, so the widest is the
    /// largest power of two not past it.
    std::int32_t maxPageWidth = 1024;
    std::int32_t maxPageHeight = 1024;  ///< tallest page, in pixels (1 to 16384), as maxPageWidth
    std::int32_t padding = 1;           ///< transparent pixels around every glyph (0 to 64)
    /// Also pack the built-in 8x16 characters (U+0020-U+007E, U+00A0-U+00FF, white on
    /// alpha 0) and one white pixel for replacement boxes (FontAtlas::white).
    bool builtin = true;
    /// 0: each font's drawMode; 1 Trans, 2 PSet, 3 Alpha (FontDrawMode numbers).
    std::int32_t mode = 0;
};

/// One packed image's place: page index and rectangle in that page's pixels.
struct AtlasRect {
    std::int32_t page = -1;   ///< index into FontAtlas::pages; -1: not on any page (no image)
    std::int32_t x = 0;       ///< left column on the page
    std::int32_t y = 0;       ///< top row on the page
    std::int32_t width = 0;   ///< columns (the glyph image's width)
    std::int32_t height = 0;  ///< rows (the glyph image's height)
};

/// One RGBA8888 page.
struct AtlasPage {
    std::int32_t width = 0;           ///< pixels across (a power of two, at most the maximum)
    std::int32_t height = 0;          ///< rows (a power of two, at most the maximum)
    std::vector<std::uint8_t> rgba;   ///< width x height x 4 bytes, R, G, B, A, top row first
};

/// Whether an atlas was built.
enum class AtlasStatus : std::int32_t {
    Built,          ///< every glyph has its rectangle
    NoFont,         ///< no font given, or a font that is not Loaded
    GlyphTooLarge,  ///< a glyph (with its padding) is larger than the maximum page size
    BadOptions,     ///< a size or the padding is out of its range, or mode is unknown
    OutOfMemory,    ///< a page could not be allocated (or the pages' bytes would pass ResourceLimits::fontGlyphBytes)
};

/// A font's (or several fonts') glyphs on atlas pages.
struct FontAtlas {
    AtlasStatus status = AtlasStatus::NoFont;  ///< Built, or why there are no pages
    std::string message;                       ///< a sentence for a status other than Built
    std::vector<AtlasPage> pages;              ///< the pages, in order
    std::vector<const BitmapFont*> fonts;      ///< the fonts packed (not owned), in the order given
    /// glyphs[f][i]: the rectangle of fonts[f]->glyphs[i] (page -1 for a glyph without image).
    std::vector<std::vector<AtlasRect>> glyphs;
    /// replacements[f]: the rectangle of fonts[f]->replacement (page -1 when it has none).
    std::vector<AtlasRect> replacements;
    /// builtin[c]: the built-in character c (page -1 where none, or without AtlasOptions::builtin).
    std::array<AtlasRect, 256> builtin{};
    AtlasRect white;  ///< one opaque white pixel, for replacement boxes (page -1 without builtin)

    /// The rectangle of a font's glyph: glyphIndex -1 is the font's replacement glyph;
    /// null when the font is not in the atlas or the index is out of range.
    [[nodiscard]] const AtlasRect* find(const BitmapFont* font, std::int32_t glyphIndex) const;
};

/// Packs the glyphs of every given font (and the built-in characters) onto pages.
/// Fonts must be Loaded (a BuiltIn font packs only the built-in characters); the glyph
/// images are read, never changed. On any status but Built, pages is empty.
/// If memory runs out, the result is status OutOfMemory with no pages and the message
/// "out of memory"; nothing is thrown.
[[nodiscard]] FontAtlas buildFontAtlas(std::span<const BitmapFont* const> fonts,
                                       const AtlasOptions& options = {}) noexcept;
/// The same for one font.
[[nodiscard]] FontAtlas buildFontAtlas(const BitmapFont& font, const AtlasOptions& options = {}) noexcept;

}  // namespace gridfont
