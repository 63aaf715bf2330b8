// The font library's records and process-wide state.
//
// Glossary (the words the rest of the library uses):
//   glyph       one character's own image, cut from the font's picture at load time
//   cell        the font's character box: the widest glyph by the tallest (8 x 9 built in)
//   advance     how far x moves after a character: its glyph width plus the spacing
//   spacing     extra pixels after every character
//   mask colour the colour Trans and Blend blits skip (magenta at 32 bits)
//   text box    the frame of a drawing call: position origin, alignment, clipping, buffer
//   view        the runtime's process-wide clipping rectangle; a clipping box sets it for
//               one call and resets it to the whole screen
//   cursor      the print position of the cursor printing interface, relative to the
//               current box
//
// Ownership: a BitmapFont owns its glyph table and each glyph's image (released only by
// freeFont); a TextBox owns its buffer image and refers to its font. Both are move-only,
// so no image can be owned twice or released twice.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gridfont/image.h>

namespace gridfont {

enum class FontStatus : std::int32_t {
    Loaded = 1,
    Empty = 0,
    BuiltIn = -1,
    DepthMismatch = -2,
    PngUnsupported = -3,
    NoGlyphs = -4,
    FileEndsEarly = -5,
    UnknownFormat = -6,
    // A character's image could not be made: its rectangle passes the image size limit
    // (gridfont/limits.h) or memory ran out (also for the copy of the screen a BMP picture
    // needs, before anything is drawn). The characters cut before it stay.
    TooLarge = -7,
    // The characters would together pass the font's glyph memory budget
    // (ResourceLimits::fontGlyphBytes). The characters cut before it stay.
    OverBudget = -8,
};

// A short English sentence for a status, for messages ("the picture is PNG, and this
// build reads no PNG pictures"); an unknown value gets "unknown font status".
std::string_view describeFontStatus(FontStatus status);

// The values a loaded font's drawMode takes; any other value draws nothing. The field
// and the drawing calls hold the number, so modeNumber turns a mode into it.
enum class FontDrawMode : std::int32_t { Trans = 1, PSet = 2, Alpha = 3 };

// The number a font's drawMode field and the mode argument of drawText hold for a mode.
constexpr std::int32_t modeNumber(FontDrawMode mode) { return static_cast<std::int32_t>(mode); }

// TextBox alignment flags, combined by bitwise or.
enum TextAlign : std::int32_t { AlignLeft = 1, AlignRight = 2, AlignTop = 4, AlignBottom = 8 };

// printStyled flags; other bits are ignored.
enum PrintStyle : std::int32_t { StyleBold = 1, StyleShadow = 0x20 };

struct ImageRelease {
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageRelease>;

struct GlyphEntry {
    std::int32_t width = 0;   // x2 - x1 + 1 of its rectangle: the advance width
    std::int32_t height = 0;  // y2 - y1 + 1
    OwnedImage image;
    // Placement for fonts that carry metrics (extended descriptions, imported fonts); the
    // byte-string drawing calls ignore them. offsetX/offsetY: from the pen position (the
    // line's top-left) to the image's top-left corner. advance: how far the pen moves,
    // spacing not included; unset means the glyph's width.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::optional<std::int32_t> advance;
};

// How far the pen moves after a glyph in the text layout layer: its advance, or its width.
inline std::int32_t glyphAdvance(const GlyphEntry& glyph) { return glyph.advance.value_or(glyph.width); }

// An adjustment of the pen between two code points, in pixels (negative pulls together).
struct KerningPair {
    char32_t first = 0;
    char32_t second = 0;
    std::int32_t amount = 0;
};

struct BitmapFont {
    std::vector<GlyphEntry> glyphs;  // entry i: the character firstCode + i
    std::int32_t depth = 0;
    std::int32_t glyphCount = 0;
    std::int32_t firstCode = 0;
    std::int32_t version = 0;
    std::string imageFile;
    std::string fontFile;
    std::int32_t cellHeight = 0;
    std::int32_t cellWidth = 0;
    std::int32_t spacing = 0;
    std::int32_t drawMode = 0;  // a FontDrawMode; the text colour for the built-in font
    FontStatus status = FontStatus::Empty;

    // Code points and metrics, for fonts that carry them. codePoints[i] is glyph i's code
    // point, strictly ascending; empty means glyph i is the character firstCode + i.
    std::vector<char32_t> codePoints;
    std::int32_t lineHeight = 0;  // distance between lines; 0: cellHeight
    std::int32_t baseline = 0;    // from a line's top to its baseline; 0: cellHeight
    std::vector<KerningPair> kerning;  // sorted by first, then second; no pair twice

    BitmapFont() = default;
    BitmapFont(BitmapFont&&) = default;
    BitmapFont& operator=(BitmapFont&&) = default;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;
};

struct TextBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t savedCursorX = 0;
    std::int32_t savedCursorY = 0;
    std::int32_t lineSpacing = 0;
    BitmapFont* font = nullptr;  // not owned
    std::int32_t alignment = 0;
    std::int32_t initialised = 0;
    std::int32_t clip = 0;  // -1: clipped to the box
    std::int32_t buffered = 0;
    std::int32_t hasBuffer = 0;
    std::int32_t linesDrawn = 0;
    OwnedImage buffer;

    TextBox() = default;
    TextBox(TextBox&&) = default;
    TextBox& operator=(TextBox&&) = default;
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;
};

// The library's globals, one set per program (library_state.cpp).
extern BitmapFont defaultFont;
extern TextBox defaultBox;
extern BitmapFont* currentFont;
extern TextBox* currentBox;
extern std::int32_t cursorX;
extern std::int32_t cursorY;

// Makes defaultFont the built-in font and defaultBox a box the size of the desktop (the
// screen mode is not set yet); run first in every program.
void initFontLibrary();

// value != 0 is stored whatever it is; 0 clears the built-in font's colour and leaves
// every other font's mode as it is.
void setFontMode(BitmapFont& font, std::int32_t value);

// The glyph entry of a character, or null when the font has none for it. Looks only at
// entries that exist, whatever glyphCount says.
const GlyphEntry* glyphFor(const BitmapFont& font, unsigned char code);

// The glyph of a code point (codePoints when the font has them, else firstCode + i), or
// null when the font has none for it.
const GlyphEntry* glyphForCodePoint(const BitmapFont& font, char32_t code);

// The kerning amount between two code points; 0 when the font has no pair for them.
std::int32_t kerningBetween(const BitmapFont& font, char32_t first, char32_t second);

// Resets every global to its value before the program's first step (tests).
void resetFontLibrary();

}  // namespace gridfont
