/// \file
/// \brief Text drawing: drawText and its shorthand drawTextAlpha, the measuring functions
/// that alignment uses, and the set-up of text boxes and their buffers.
///
/// Every drawing call (here and in <gridfont/blend.h>) goes the same way: the box is set
/// up on first use (initTextBox), a loaded font whose depth is not the screen's stops the
/// call, the box's alignment may replace the position, the position is offset by the box
/// (or drawn into the box's buffer), the view is clipped to the box; then one walk over
/// the string blits a glyph (or draws a built-in character) per byte, moving x by the
/// glyph's width plus the font's spacing and y down a line at every CR and LF (x is not
/// returned to the line's start); finally the view is reset and the box's linesDrawn set.
///
/// Text is a byte string: a character is one byte (0-255). Positions are pixels relative
/// to the box's top-left corner. Nothing is reported but linesDrawn: a character without
/// a glyph is skipped (advancing by the last glyph's width), an Empty font draws nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/records.h>

namespace gridfont {

/// Draws a string with a font in a text box.
/// \param x, y the first character's top-left corner in pixels, relative to the box
///        (replaced along an axis that the box aligns).
/// \param text the bytes drawn; CR (13) and LF (10) each break the line once.
/// \param font the font; read only.
/// \param mode 0: the font's drawMode; 1 Trans, 2 PSet, 3 Alpha (FontDrawMode numbers);
///        any other value blits nothing (positions and the line count still advance). For
///        the built-in font it is the text colour, used as passed.
/// \param box the frame: set up on first use, given a buffer when buffered, and its
///        linesDrawn set to the CR and LF count plus 1 (plus 2 for the built-in font).
///
/// Nothing is drawn, and box.linesDrawn keeps its value, when the font is Empty (the box
/// is then not touched at all) or is Loaded at a depth other than the screen's.
/// If memory runs out (a glyph's drawing data made at its first drawing), nothing more is
/// drawn, the view is reset as at the end of any call and linesDrawn keeps the lines
/// counted so far; nothing is thrown.
void drawText(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
              std::int32_t mode, TextBox& box) noexcept;
/// drawText with mode 3 (Alpha): each glyph pixel mixed by its own alpha; the built-in
/// font draws in colour 3. If memory runs out, as drawText.
void drawTextAlpha(std::int32_t x, std::int32_t y, std::string_view text, const BitmapFont& font,
                   TextBox& box) noexcept;

/// The width in pixels that drawing the text advances over, spacing after every character
/// (the last included); 0 for an empty string. Characters without a glyph count as
/// drawing treats them: the width of the last glyph before them (8 for the built-in
/// font). Line breaks are measured as characters (the text is measured as one line).
/// \param text the bytes measured.
/// \param font the font whose glyph widths are summed.
/// \param spacing pixels added after every character (alignment passes font.spacing).
[[nodiscard]] std::int32_t measureTextWidth(std::string_view text, const BitmapFont& font,
                                            std::int32_t spacing);
/// The height in pixels of the tallest glyph of the text; 0 for an empty string.
/// Characters without a glyph count 0; the built-in font's characters are 16 high.
[[nodiscard]] std::int32_t measureTextHeight(std::string_view text, const BitmapFont& font);

/// Sets a box to the whole screen: position (0, 0), the screen's size, no alignment, no
/// line spacing, saved cursor (0, 0), clipping on, initialised. The buffer settings and
/// linesDrawn stay as they are.
/// \param box the box set up.
/// \param font remembered as the box's font (not owned).
void initTextBox(TextBox& box, BitmapFont& font);
/// Gives a box a buffer image (imageCreate) and sets hasBuffer; does not set buffered.
/// \param box the box; a buffer it already has is released first.
/// \param width, height the buffer's size in pixels.
/// \param colour the fill, 0xRRGGBB (converted as imageCreate converts it).
/// \param depth colour depth in bits; 0 = the screen's.
///
/// When imageCreate refuses the size or depth the box is left without a buffer
/// (hasBuffer 0).
void createBoxBuffer(TextBox& box, std::int32_t width, std::int32_t height, std::uint32_t colour,
                     std::int32_t depth);
/// Releases a box's buffer image and clears hasBuffer; buffered is kept, so a buffered box
/// gets a fresh buffer at its next drawing call. A box without a buffer is left as it is.
void freeBoxBuffer(TextBox& box);

}  // namespace gridfont
