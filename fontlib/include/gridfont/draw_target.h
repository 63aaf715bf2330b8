/// \file
/// \brief drawText into caller-owned pixels (<gridfont/pixel_target.h>), no screen needed.
///
/// drawTextInto walks a byte string exactly as drawText does (one glyph per byte, x moved
/// by each glyph's width plus the font's spacing, CR and LF each moving y down a line
/// without returning x) and blits through the same kernels, so a target of a screen's
/// format gets the pixels that screen would get. There is no text box: positions are
/// relative to the target's top-left corner, drawing is clipped to target.clip, and there
/// is no alignment or buffer; lines are the font's cellHeight apart. The results are those
/// of drawText with a box at (0, 0) the target's size, no line spacing and the view the
/// target's clip, on a screen of the target's format. These calls are in
/// gridfont::fontcore (and gridfont::fontcore_png), which needs no screen.
///
///     gridfont::BitmapFont font;
///     gridfont::loadFont("/usr/share/consolefonts/Lat15-Terminus16.psf.gz", font,
///                        gridfont::FontLoadOptions{});          // depth 32, white on the mask colour
///     std::vector<std::uint8_t> rgba(256 * 32 * 4, 0);         // an OpenGL texture's bytes
///     gridfont::PixelTarget target{rgba.data(), 256, 32, 256 * 4, gridfont::PixelFormat::Rgba8888};
///     const gridfont::TargetDrawResult drawn = gridfont::drawTextInto(target, 2, 8, "Score 100", font);
///     // drawn.status == TargetStatus::Ready; the glyphs' pixels now have alpha 255
#pragma once

#include <cstdint>
#include <string_view>

#include <gridfont/pixel_target.h>
#include <gridfont/records.h>

namespace gridfont {

/// What a drawing call into a caller-owned target did.
struct TargetDrawResult {
    TargetStatus status = TargetStatus::Ready;  ///< Ready, or why nothing was written
    std::int32_t lines = 0;                     ///< lines drawn, counted as drawText counts box.linesDrawn
};

/// drawText into a caller-owned target.
/// \param target the pixels drawn into; checked first (checkPixelTarget), and a refused
///        target is not written.
/// \param x, y the first character's top-left corner, in pixels of the target.
/// \param text the bytes drawn; CR (13) and LF (10) each break the line once.
/// \param font the font; a Loaded font must be of targetFontDepth(target.format)
///        (else DepthMismatch); an Empty font draws nothing (status Ready, lines 0); the
///        built-in font draws in colour mode (0xRRGGBB, or an index for Index8).
/// \param mode 0: the font's drawMode; 1 Trans, 2 PSet, 3 Alpha; any other value blits
///        nothing (the line count still advances).
/// If memory runs out, nothing more is drawn and the result is status OutOfMemory, lines 0;
/// nothing is thrown.
TargetDrawResult drawTextInto(const PixelTarget& target, std::int32_t x, std::int32_t y, std::string_view text,
                              const BitmapFont& font, std::int32_t mode = 0) noexcept;

/// drawTextBlended into a caller-owned target: every glyph with BlitMode Blend and the
/// constant translucency alpha (1-255, clamped), mask-colour pixels skipped. The built-in
/// font's characters (each the code less the font's firstCode, in the colour its drawMode
/// holds) are composed first and blended in one blit, so overlapping strokes are mixed
/// once, as drawTextBlended does. Checked and refused as drawTextInto. If memory runs out,
/// as drawTextInto (status OutOfMemory).
TargetDrawResult drawTextBlendedInto(const PixelTarget& target, std::int32_t x, std::int32_t y,
                                     std::string_view text, const BitmapFont& font, std::int32_t alpha) noexcept;

}  // namespace gridfont
