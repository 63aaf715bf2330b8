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
#pragma once

#include <cstdint>
#include <string>

#include <gridfont/records.h>

namespace gridfont {

/// Loads a font description and its picture into a record.
/// \param fileName the description file's path (opened as given; the picture it names is
///        opened from the working directory), or "%DEFAULT%" for the built-in font.
/// \param font the record filled; only an Empty record is loaded, any other is left as
///        it is.
///
/// The result is font.status: Loaded, BuiltIn, or a failure (DepthMismatch,
/// PngUnsupported, NoGlyphs, FileEndsEarly when the file ends early or cannot be opened,
/// UnknownFormat). A failed load may leave a partial glyph table; release it with
/// freeFont before loading the record again. The screen and the view are as before.
void loadFont(const std::string& fileName, BitmapFont& font);
/// Releases a record's glyph images and table and makes it Empty (a BuiltIn record only
/// becomes Empty); an Empty record is left as it is.
void freeFont(BitmapFont& font);
/// Reads a description file's colour depth setting without loading anything.
/// \param fileName the description file's path.
/// \return the depth in bits as the file gives it; -5 (FileEndsEarly's number) when the
///         file is empty or cannot be opened.
[[nodiscard]] std::int32_t probeFontDepth(const std::string& fileName);

}  // namespace gridfont
