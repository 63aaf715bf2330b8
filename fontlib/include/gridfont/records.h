/// \file
/// \brief The font library's records (BitmapFont, GlyphEntry, TextBox, FontStatus) and its
/// process-wide state.
///
/// Glossary (the words the rest of the library uses):
/// | word        | meaning |
/// |-------------|---------|
/// | glyph       | one character's own image, cut from the font's picture at load time |
/// | cell        | the font's character box: the widest glyph by the tallest (8 x 9 built in) |
/// | advance     | how far x moves after a character: its glyph width plus the spacing |
/// | spacing     | extra pixels after every character |
/// | mask colour | the colour Trans and Blend blits skip (magenta 0xFF00FF at 32 bits) |
/// | text box    | the frame of a drawing call: position origin, alignment, clipping, buffer |
/// | view        | the runtime's process-wide clipping rectangle; a clipping box sets it for one call and resets it to the whole screen |
/// | cursor      | the print position of the cursor printing interface, relative to the current box |
///
/// Data flows: loadFont (<gridfont/loader.h>) fills a BitmapFont from a description file;
/// the drawing calls (<gridfont/draw.h>, <gridfont/blend.h>, <gridfont/cursor.h>) read it
/// and draw into a TextBox's frame. Outcomes show in the records: a font's status, a box's
/// linesDrawn. All numbers are 32-bit signed; positions and sizes are pixels.
///
/// Ownership: a BitmapFont owns its glyph table and each glyph's image (released only by
/// freeFont); a TextBox owns its buffer image and refers to its font. Both are move-only,
/// so no image can be owned twice or released twice.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gridfont/image.h>

namespace gridfont {

namespace detail {
struct GlyphPixels;  // the drawing calls' own description of a glyph image
}

/// What a font record holds: a font's status, the only outcome loadFont reports.
/// Every status other than Empty and BuiltIn is a font with a glyph table, whatever its
/// sign; freeFont releases it.
enum class FontStatus : std::int32_t {
    Loaded = 1,           ///< Every character of the description was cut into its own image.
    Empty = 0,            ///< No font: a fresh or released record; drawing with it does nothing; only an Empty record can be loaded.
    BuiltIn = -1,         ///< Draws with the runtime's built-in characters (drawBuiltinText); no glyph images.
    DepthMismatch = -2,   ///< The description's colour depth is not the screen's (or a PNG picture on a screen that is not 32-bit).
    PngUnsupported = -3,  ///< The picture is a PNG and the library was built without PNG support.
    NoGlyphs = -4,        ///< The description lists no characters.
    FileEndsEarly = -5,   ///< The description ended before its settings or characters were all read (or could not be opened).
    UnknownFormat = -6,   ///< The picture format is neither BMP nor PNG.
    TooLarge = -7,        ///< A character's image could not be made: its rectangle passes ResourceLimits::imageBytes (<gridfont/limits.h>) or memory ran out (also for the screen copy a BMP picture needs, before anything is drawn). The characters cut before it stay, except when memory ran out in the library's own tables: then the glyph table is left empty.
    OverBudget = -8,      ///< The characters would together pass the font's glyph budget, ResourceLimits::fontGlyphBytes (image blocks, table entries and the drawing data made for each glyph), in any format. The characters made before it stay.
    PictureUnreadable = -9,  ///< The picture (or a BMFont page) is missing, cannot be decoded, or cannot be shown at this screen's depth: nothing is cut.
    FontFileInvalid = -10,   ///< A BMFont, BDF, PCF or PSF file that is malformed (a field missing, negative or outside its page or the file, a page not listed, a block cut short, a gzip stream damaged or inflating past ResourceLimits::fontFileBytes) or uses a feature not read here (a charset not mapped to Unicode).
};

/// A short English description of a status, for a program's messages.
/// \return a sentence without a full stop, e.g. "the picture is PNG, and this build reads
///         no PNG pictures" for PngUnsupported; "unknown font status" for a value that is
///         none of the twelve. The text is static: it stays valid for the whole program.
[[nodiscard]] std::string_view describeFontStatus(FontStatus status);

/// The drawing modes of a loaded font: how its glyphs are blitted when a drawing call
/// passes mode 0. The drawMode field and the drawing calls hold the number (modeNumber);
/// any other number draws nothing.
enum class FontDrawMode : std::int32_t {
    Trans = 1,  ///< BlitMode::Trans: pixels of the mask colour are skipped.
    PSet = 2,   ///< BlitMode::PSet: every pixel is copied.
    Alpha = 3,  ///< BlitMode::Alpha: each pixel is mixed by its own alpha (32 bits).
};

/// The number a font's drawMode field and the mode argument of drawText hold for a mode
/// (1, 2 or 3).
constexpr std::int32_t modeNumber(FontDrawMode mode) { return static_cast<std::int32_t>(mode); }

/// TextBox alignment flags, combined by bitwise or. Both horizontal flags together centre
/// horizontally, both vertical flags together centre vertically; no flag of an axis
/// places text at the drawing position.
enum TextAlign : std::int32_t {
    AlignLeft = 1,    ///< Against the box's left edge.
    AlignRight = 2,   ///< Against the box's right edge.
    AlignTop = 4,     ///< Against the box's top edge.
    AlignBottom = 8,  ///< Against the box's bottom edge.
};

/// printStyled flags, combined by bitwise or; other bits are ignored.
enum PrintStyle : std::int32_t {
    StyleBold = 1,       ///< Two extra copies, one pixel to the right and one to the left.
    StyleShadow = 0x20,  ///< Copies one and two pixels down and to the right (darker for the built-in font, beneath the text).
};

/// Releases an owned image with imageDestroy.
struct ImageRelease {
    /// Releases the image; null is allowed.
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
/// An image owned by a record: released with it, never twice.
using OwnedImage = std::unique_ptr<ImageBuffer, ImageRelease>;

/// One character of a loaded font.
struct GlyphEntry {
    std::int32_t width = 0;   ///< x2 - x1 + 1 of its rectangle in the picture, in pixels: the advance width.
    std::int32_t height = 0;  ///< y2 - y1 + 1 of its rectangle, in pixels.
    OwnedImage image;         ///< The character's own image at the font's depth; null when none was made.
    /// Placement for fonts that carry metrics: pixels from the pen position (the line's
    /// top-left) to the image's left edge. The byte-string drawing calls ignore it.
    std::int32_t offsetX = 0;
    /// Placement for fonts that carry metrics: pixels from the pen position down to the
    /// image's top edge. The byte-string drawing calls ignore it.
    std::int32_t offsetY = 0;
    /// How far the pen moves after the glyph in pixels, spacing not included; unset means
    /// the glyph's width. The byte-string drawing calls ignore it.
    std::optional<std::int32_t> advance;
    /// Which pixels each drawing mode changes, worked out from image by the library when
    /// the font loads (or at the glyph's first drawing) so that drawing skips the others.
    /// Opaque to programs. A program that changes a glyph's image afterwards (its pixels or
    /// the image itself) resets this to null.
    mutable std::shared_ptr<const detail::GlyphPixels> drawPixels;
};

/// How far the pen moves after a glyph in the text layout layer, in pixels: its advance
/// when set, else its width.
inline std::int32_t glyphAdvance(const GlyphEntry& glyph) { return glyph.advance.value_or(glyph.width); }

/// An adjustment of the pen between two code points.
struct KerningPair {
    char32_t first = 0;       ///< The code point on the left.
    char32_t second = 0;      ///< The code point on the right.
    std::int32_t amount = 0;  ///< Pixels added to the advance between them (negative pulls together).
};

/// A font record: a table of glyphs and the settings of its description file. A program
/// declares its own records (all fields start zero, status Empty), fills them with
/// loadFont and releases them with freeFont. Move-only.
struct BitmapFont {
    std::vector<GlyphEntry> glyphs;  ///< The glyph table, owned; entry i is the character firstCode + i.
    std::int32_t depth = 0;          ///< Colour depth in bits the font was made for; loads only when it equals the screen's.
    std::int32_t glyphCount = 0;     ///< Usable entries: code c has one exactly when 0 <= c - firstCode < glyphCount.
    std::int32_t firstCode = 0;      ///< The character code (byte value) of entry 0.
    std::int32_t version = 0;        ///< The description's version number; -1 none (defaultFont's colour not yet chosen).
    std::string imageFile;           ///< The picture's file name as the description gives it.
    std::string fontFile;            ///< The description file's name as passed to loadFont; "%DEFAULT%" for the built-in font.
    std::int32_t cellHeight = 0;     ///< Pixels: the tallest glyph (9 built in); a line break moves down by it plus the box's lineSpacing.
    std::int32_t cellWidth = 0;      ///< Pixels: the widest glyph (8 built in).
    std::int32_t spacing = 0;        ///< Extra pixels after every character.
    std::int32_t drawMode = 0;       ///< A FontDrawMode number; for the built-in font the text colour (a pixel value at the screen's depth).
    FontStatus status = FontStatus::Empty;  ///< The outcome of the last load or release.

    /// Code points of the glyphs, for fonts that carry them: codePoints[i] is glyph i's,
    /// strictly ascending; empty means glyph i is the character firstCode + i.
    std::vector<char32_t> codePoints;
    std::int32_t lineHeight = 0;       ///< Pixels between lines in the text layout layer; 0 means cellHeight.
    std::int32_t baseline = 0;         ///< Pixels from a line's top to its baseline; 0 means cellHeight.
    std::vector<KerningPair> kerning;  ///< Sorted by first, then second; no pair twice.
    /// The glyph the text layout layer draws for a code point the font has no glyph for
    /// (and no fallback font has), in place of its hollow box: a BMFont file's invalid-char
    /// glyph (id -1), a BDF or PCF file's default character. Null: none; never a code point.
    std::unique_ptr<GlyphEntry> replacement;
    /// The size the font was made at in pixels, when its file says (a BMFont file's info
    /// size, a BDF or PCF file's PIXEL_SIZE, a PSF file's glyph height); 0: unknown.
    std::int32_t pixelSize = 0;

    /// An Empty record: no glyphs, every number 0, both names empty.
    BitmapFont() = default;
    /// Takes over another record's glyphs; the other is left without any.
    BitmapFont(BitmapFont&&) = default;
    /// Takes over another record's glyphs, releasing this one's.
    BitmapFont& operator=(BitmapFont&&) = default;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;
};

/// The frame of every drawing call: where text goes, how it aligns, whether it is clipped
/// or collected in an off-screen buffer. Positions in drawing calls are relative to the
/// box's top-left corner. A box starts all zero and is set up by its first drawing call
/// (initTextBox). Move-only.
struct TextBox {
    std::int32_t x = 0;             ///< Left edge on the screen, in pixels.
    std::int32_t y = 0;             ///< Top edge on the screen, in pixels.
    std::int32_t width = 0;         ///< Width in pixels.
    std::int32_t height = 0;        ///< Height in pixels.
    std::int32_t savedCursorX = 0;  ///< The print cursor's x, kept while another box is current.
    std::int32_t savedCursorY = 0;  ///< The print cursor's y, kept while another box is current.
    std::int32_t lineSpacing = 0;   ///< Extra pixels added to the font's cellHeight at every line break.
    BitmapFont* font = nullptr;     ///< The font that becomes current when the box is selected; not owned.
    std::int32_t alignment = 0;     ///< TextAlign flags.
    std::int32_t initialised = 0;   ///< 0 until initTextBox has run on the box, then 1.
    std::int32_t clip = 0;          ///< -1: drawing is clipped to the box; 0: it is not.
    std::int32_t buffered = 0;      ///< Non-zero: drawing goes into buffer at box-relative positions.
    std::int32_t hasBuffer = 0;     ///< 1 while buffer holds an image, else 0.
    std::int32_t linesDrawn = 0;    ///< Lines the last drawing call took: the outcome a drawing call reports.
    OwnedImage buffer;              ///< The box's off-screen image, owned (createBoxBuffer).

    /// An all-zero box, not yet initialised.
    TextBox() = default;
    /// Takes over another box's buffer.
    TextBox(TextBox&&) = default;
    /// Takes over another box's buffer, releasing this one's.
    TextBox& operator=(TextBox&&) = default;
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;
};

/// The built-in font after initFontLibrary (status BuiltIn, an 8 x 9 cell).
extern BitmapFont defaultFont;
/// A whole-screen box after initFontLibrary; its first drawing call sizes it to the screen
/// and makes it clip.
extern TextBox defaultBox;
/// The cursor printing interface's font (defaultFont at start).
extern BitmapFont* currentFont;
/// The cursor printing interface's box (defaultBox at start).
extern TextBox* currentBox;
/// The print cursor's x in pixels, relative to currentBox.
extern std::int32_t cursorX;
/// The print cursor's y in pixels, relative to currentBox.
extern std::int32_t cursorY;

/// Makes defaultFont the built-in font and defaultBox a box the size of the desktop (no
/// screen mode is set yet); every program runs it first, before setScreenMode.
void initFontLibrary();

/// Sets a font's drawing mode (or the built-in font's text colour).
/// \param font the record changed.
/// \param value stored as drawMode whatever it is when not 0; 0 clears the built-in
///        font's colour and leaves every other font's mode as it is.
void setFontMode(BitmapFont& font, std::int32_t value);

/// The glyph entry of a character (byte value), looked up as firstCode + i.
/// \return the entry, or null when the font has none for it; only entries that exist are
///         looked at, whatever glyphCount says.
[[nodiscard]] const GlyphEntry* glyphFor(const BitmapFont& font, unsigned char code);

/// The glyph of a code point: through codePoints when the font has them, else as
/// firstCode + i.
/// \return the entry, or null when the font has none for it.
[[nodiscard]] const GlyphEntry* glyphForCodePoint(const BitmapFont& font, char32_t code);

/// The kerning between two code points, in pixels; 0 when the font has no pair for them.
[[nodiscard]] std::int32_t kerningBetween(const BitmapFont& font, char32_t first, char32_t second);

/// Resets every global to its value before the program's first step (for tests that run
/// several programs' worth of library use in one process).
void resetFontLibrary();

}  // namespace gridfont
