/// \file
/// \brief Font loading and release.
///
/// loadFont reads a description file (<gridfont/description.h>), checks its colour depth
/// against the screen's, brings the picture in (a BMP through the screen, which is saved
/// first and restored after; a PNG through the decoder in the library built with PNG
/// support) and cuts every character's rectangle into an image of its own, so that drawing
/// is one blit per character. The outcome is only the record's status (FontStatus;
/// describeFontStatus words it). Set the screen mode before loading: the depth check and
/// the BMP path need it. freeFont releases what a load made; probeFontDepth reads only a
/// description's colour depth, so a program can learn it before choosing a screen mode.
///
/// A BMFont file (AngelCode's format: text, XML or binary version 3, told by its first
/// bytes) loads into the same record: its pages (PNG, or BMP) are looked for beside it
/// and must lie in its folder unless FontLoadOptions::namedFiles allows more,
/// every character gets its own glyph image with its code point (BitmapFont::codePoints),
/// offsets and advance, and the file's line height, base line and kerning are kept. The
/// overload in <gridfont/load_report.h> also says, in a sentence, what a load did and where.
///
/// BDF, PCF and PSF files (<gridfont/font_format.h>: told by their first bytes, gzip
/// undone) load the same way: every one-bit glyph becomes a glyph image, white on the mask
/// colour (FontDrawMode::Trans) unless FontLoadOptions says otherwise, with its code point,
/// offsets and advance, the file's line height and baseline, and its default character as
/// the font's replacement glyph.
///
/// Fonts without a screen: loadFont(fileName, font, options) loads any of these formats at
/// the depth the options name (32 for a program that draws with its own renderer) without
/// an open screen, and touches no page, palette or view; a description's BMP picture is
/// decoded into memory instead of being drawn on the screen. Every load holds the bytes
/// the glyphs cost (image blocks, table entries and the drawing data made for each glyph)
/// to ResourceLimits::fontGlyphBytes (<gridfont/limits.h>) before it makes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gridfont/records.h>

namespace gridfont {

/// Loads a font description and its picture into a record.
/// \param fileName the description file's path (opened as given), or "%DEFAULT%" for the
///        built-in font. The picture a description names is looked for in the working
///        directory first, then beside the description; it is not held to the
///        description's folder (FontLoadOptions::namedFiles does not apply to it), since
///        the description format names it from the working directory. A BMFont file's
///        pages are held to the font's folder (FontLoadOptions::namedFiles; here always
///        the default, NamedFileScope::FontFolder).
/// \param font the record filled; only an Empty record is loaded, any other is left as
///        it is.
///
/// The result is font.status: Loaded, BuiltIn, or a failure (DepthMismatch, also when the
/// description cannot be opened or is empty, PngUnsupported, NoGlyphs, FileEndsEarly,
/// UnknownFormat, PictureUnreadable when the picture is missing or cannot be decoded,
/// FontFileInvalid for a malformed BMFont file). A failed load may leave a partial glyph
/// table; release it with freeFont before loading the record again. The screen and the view are as before.
/// If memory runs out anywhere in the load (a picture, a glyph, a table of the library's
/// own), the load ends with TooLarge and an empty glyph table (no code points, kerning or
/// replacement; glyphCount 0), which freeFont makes Empty; nothing is thrown.
void loadFont(const std::string& fileName, BitmapFont& font) noexcept;
/// Where the files a font file names (a BMFont file's pages) may lie; see
/// FontLoadOptions::namedFiles.
enum class NamedFileScope : std::int32_t {
    /// Inside the font file's own folder only (the default).
    FontFolder = 0,
    /// Inside the font file's own folder or inside FontLoadOptions::allowedFolder.
    FontFolderOrFolder = 1,
    /// Anywhere the process can open: names are taken as they are, for fonts from a
    /// trusted source whose pages lie elsewhere.
    AnyPath = 2,
};

/// How loadFont(fileName, font, options) makes a font without a screen.
struct FontLoadOptions {
    /// The colour depth of the glyph images, in bits: 8 (palette indices), 16 (5:6:5) or
    /// 32 (0xAARRGGBB). A description loads only when its depth setting equals it; a PNG
    /// picture only at 32. Any other value loads nothing (status DepthMismatch).
    std::int32_t depth = 32;
    /// How one-bit glyphs (BDF, PCF, PSF) are made: Trans (ink in the colour, the rest the
    /// mask colour) at any depth, or Alpha at 32 bits (ink opaque, the rest the colour with
    /// alpha 0). PSet makes Trans images drawn opaquely. Other formats keep their own mode.
    FontDrawMode oneBitMode = FontDrawMode::Trans;
    /// The ink colour of one-bit glyphs as 0xRRGGBB (converted to 5:6:5 at 16 bits; at 8
    /// bits its low byte is the palette index); nullopt: white (index 15 at 8 bits, the
    /// built-in font's colour).
    std::optional<std::uint32_t> oneBitColour;
    /// Where the files a font file names may lie: a BMFont file's pages, and any file a
    /// later format names. By default (FontFolder) a page must resolve inside the font
    /// file's own folder, symbolic links followed: an absolute name outside it, ".." steps
    /// that leave it and a link that points out of it are refused before the file is
    /// opened (status PictureUnreadable, the report naming the page). A name that resolves
    /// inside, however it is written, loads. A description's picture is not such a file:
    /// it keeps its own rule (see loadFont).
    NamedFileScope namedFiles = NamedFileScope::FontFolder;
    /// With NamedFileScope::FontFolderOrFolder: the other folder named files may lie in
    /// (symbolic links in it followed); a folder that does not exist allows nothing more.
    std::string allowedFolder;
};

/// Loads any font file the library reads (<gridfont/font_format.h>) without a screen: the
/// depth comes from options, no page, palette or view is touched, and no screen needs to be
/// open. A description's BMP picture is decoded whole (it is not clipped to a screen, and
/// its palette is not installed); otherwise the steps and statuses are loadFont's, and a
/// description loads the same glyph pixels loadFont makes on a screen of that depth.
/// \param fileName the font file's path, or "%DEFAULT%" for the built-in font.
/// \param font the record filled; only an Empty record is loaded.
/// \param options the depth and how one-bit glyphs look.
/// If memory runs out anywhere in the load (a picture, a glyph, a table of the library's
/// own), the load ends with TooLarge and an empty glyph table (no code points, kerning or
/// replacement; glyphCount 0), which freeFont makes Empty; nothing is thrown.
void loadFont(const std::string& fileName, BitmapFont& font, const FontLoadOptions& options) noexcept;

/// Releases a record's glyph images and table and makes it Empty (a BuiltIn record only
/// becomes Empty); an Empty record is left as it is.
void freeFont(BitmapFont& font) noexcept;
/// Reads a description file's colour depth setting without loading anything.
/// \param fileName the description file's path.
/// \return the depth in bits as the file gives it; -5 (FileEndsEarly's number) when the
///         file is empty or cannot be opened, or if memory runs out while it is read.
[[nodiscard]] std::int32_t probeFontDepth(const std::string& fileName) noexcept;

}  // namespace gridfont
