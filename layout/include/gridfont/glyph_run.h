/// \file
/// \brief Glyph runs: a text laid out exactly as drawLayout lays it out, returned as one
/// entry per placed image instead of drawn, for renderers of the program's own (one quad
/// per entry, one draw call per atlas page), plus drawLayout into caller-owned pixels.
///
/// Data flow: the text and box go through the same layout as drawLayout (wrap,
/// alignment, kerning, fallback, ellipsis); each image drawLayout would blit becomes a
/// RunEntry, in drawing order, with its destination rectangle and, when an atlas is
/// given (<gridfont/atlas.h>), its source rectangle on an atlas page.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <gridfont/atlas.h>
#include <gridfont/blit.h>
#include <gridfont/draw_target.h>
#include <gridfont/layout.h>
#include <gridfont/pixel_target.h>
#include <gridfont/records.h>

namespace gridfont {

/// What a run entry shows.
enum class RunEntryKind : std::int32_t {
    Glyph,    ///< a glyph image of a font (the main font, a fallback, or the main font's replacement glyph)
    Builtin,  ///< a built-in 8x16 character, drawn in LayoutStyle::builtinColour
    Box,      ///< a replacement box: a one-pixel hollow rectangle in builtinColour
};

/// One placed image.
struct RunEntry {
    RunEntryKind kind = RunEntryKind::Glyph;  ///< what it shows
    const BitmapFont* font = nullptr;         ///< Glyph: the font whose glyph it is; else null
    /// Glyph: index into font->glyphs, or -1 for font->replacement; Builtin: the
    /// character (0-255); Box: -1.
    std::int32_t glyphIndex = -1;
    char32_t codePoint = 0;  ///< the text's code point this entry stands for
    /// Where it lands, in pixels: box.x + its x in the box, box.y + its y (the screen's
    /// or target's coordinates, as drawLayout draws an unbuffered box).
    TextRect dest;
    /// Glyph and Builtin with an atlas: the image's rectangle on atlas.pages[source.page]
    /// (Box: the atlas's white pixel). Without an atlas, or for an image the atlas lacks:
    /// page -1 and (0, 0, dest.width, dest.height), the glyph image's own pixels.
    AtlasRect source;
    BlitMode mode = BlitMode::Trans;  ///< how drawLayout blits it (Trans, PSet, Alpha or Blend)
    std::int32_t alpha = 255;         ///< Blend's constant alpha (1-255); 255 otherwise
};

/// A laid-out text as placed images.
struct GlyphRun {
    std::vector<RunEntry> entries;  ///< in drawing order
    LayoutResult result;            ///< exactly what drawLayout returns for the same call
    /// The rectangle drawLayout clips to (box.x, box.y, width, height) when the box clips
    /// (box.clip == -1); width -1 when it does not.
    TextRect clip{0, 0, -1, -1};
    std::uint32_t builtinColour = 0xFFFFFF;  ///< the style's colour of Builtin and Box entries (0xRRGGBB)
};

/// Lays the text out as drawLayout would in an unbuffered box and returns the placed
/// images. Fonts are drawable as drawLayout finds them, with depth in place of the
/// screen's depth: 0 takes the main font's depth when it is Loaded, else the open
/// screen's, else 32. A font that failed to load gives what drawLayout would draw (its
/// fallbacks, built-in characters, boxes); an Empty font, or a Loaded main font of
/// another depth, gives an empty run (result empty, lines 0). No screen is needed.
/// Where drawLayout blits nothing, the run has no entry: glyphs of a font whose mode
/// (style.mode, else its drawMode) is none of FontDrawMode's numbers, and everything of a
/// clipping box of width or height 0 or below (result is still the layout's; clip then
/// has width or height 0). The box's buffer fields are not used.
/// If memory runs out, the run has no entries and its result is empty with lines 0 and
/// truncated true (clip and builtinColour as usual); nothing is thrown.
[[nodiscard]] GlyphRun layoutGlyphRun(std::string_view text, const BitmapFont& font, const TextBox& box,
                                      const LayoutStyle& style = {}, const FontAtlas* atlas = nullptr,
                                      std::int32_t depth = 0) noexcept;

/// What drawLayoutInto did.
struct TargetLayoutResult {
    TargetStatus status = TargetStatus::Ready;  ///< Ready, or why nothing was written
    LayoutResult layout;                        ///< as drawLayout's result; empty when refused
};

/// drawLayout into a caller-owned target, no screen needed: the same layout and the same
/// kernels, so a target of a screen's format gets that screen's pixels. The box places
/// and clips as on the screen (box.x, box.y in target pixels; clip -1 clips to the box,
/// cut by target.clip); its buffer fields are not used and it is not changed. Fonts of
/// another depth than targetFontDepth(target.format) are skipped as drawLayout skips
/// fonts of another depth than the screen's; a Loaded main font of another depth is
/// refused with DepthMismatch.
/// If memory runs out, nothing more is drawn and the result is status OutOfMemory with an
/// empty layout (lines 0, truncated true); nothing is thrown.
TargetLayoutResult drawLayoutInto(const PixelTarget& target, std::string_view text, const BitmapFont& font,
                                  const TextBox& box, const LayoutStyle& style = {}) noexcept;

}  // namespace gridfont
