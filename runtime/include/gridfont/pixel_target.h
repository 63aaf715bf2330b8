/// \file
/// \brief Caller-owned targets: pixels that belong to the program (an SDL_Surface, a
/// locked texture, a framebuffer, a plain std::vector), described so that the font
/// library and the text layout layer can draw into them without any screen.
///
/// A PixelTarget is only a description: gridfont never allocates, keeps or frees its
/// pixels, and every call that takes one checks it first (checkPixelTarget). A refused
/// target is never written. These calls are in gridfont::pixels, which needs no screen;
/// drawTextInto (<gridfont/draw_target.h>) and drawLayoutInto (<gridfont/glyph_run.h>)
/// draw into a target.
///
///     std::vector<std::uint32_t> pixels(320 * 64, 0);       // the program's own memory
///     gridfont::PixelTarget target;
///     target.pixels = pixels.data();
///     target.width = 320;
///     target.height = 64;
///     target.pitch = 320 * 4;                               // bytes from row to row
///     target.format = gridfont::PixelFormat::Argb8888;
///     target.clip = {0, 0, 320, 32};                        // only the top half is drawn
///     if (gridfont::checkPixelTarget(target) != gridfont::TargetStatus::Ready) { /* ... */ }
///     gridfont::drawTextInto(target, 4, 4, "Hello", font);  // a font loaded at depth 32
///
/// Pixels need no alignment. Bgra8888 and Rgba8888 name bytes in memory as a
/// little-endian machine stores the native words, as the rest of the library does.
///
/// The formats and the screen depth each one draws like (a font must be loaded at that
/// depth: FontLoadOptions::depth, or the screen's depth at loadFont):
/// | format       | pixel in memory                          | font depth | same result as           |
/// |--------------|------------------------------------------|------------|--------------------------|
/// | Index8       | one byte, a palette index                 | 8          | an 8-bit screen          |
/// | Rgb565       | uint16 in native order, 5:6:5             | 16         | a 16-bit screen          |
/// | Xrgb8888     | uint32 0xXXRRGGBB in native order         | 32         | a 32-bit screen          |
/// | Argb8888     | uint32 0xAARRGGBB in native order         | 32         | colours as a 32-bit screen; alpha below |
/// | Bgra8888     | bytes B, G, R, A (SDL_PIXELFORMAT_BGRA32) | 32         | as Argb8888 (the same bytes on little-endian machines) |
/// | Rgba8888     | bytes R, G, B, A (OpenGL GL_RGBA, GL_UNSIGNED_BYTE; SDL_PIXELFORMAT_RGBA32) | 32 | as Argb8888, red and blue in each other's place |
///
/// Straight alpha: in the formats with alpha (Argb8888, Bgra8888, Rgba8888) the colour
/// channels come out exactly as on a 32-bit screen, and the destination alpha a_d of
/// every pixel a glyph changes becomes a_d + floor((255 - a_d) x c / 255), where c is the
/// pixel's coverage: 255 for Trans, PSet and the built-in characters, the glyph pixel's
/// alpha for Alpha, Blend's constant alpha for Blend ("over" for the alpha channel;
/// pixels nothing draws keep theirs). Xrgb8888's fourth byte is written as a 32-bit
/// screen writes it.
#pragma once

#include <cstdint>

namespace gridfont {

/// How a caller-owned target's pixels are laid out in memory.
enum class PixelFormat : std::int32_t {
    Index8,    ///< 8 bits, a palette index (fonts of depth 8)
    Rgb565,    ///< 16 bits, 5:6:5 in a native-order uint16 (fonts of depth 16)
    Xrgb8888,  ///< 32 bits, 0xXXRRGGBB in a native-order uint32 (fonts of depth 32)
    Argb8888,  ///< 32 bits, 0xAARRGGBB in a native-order uint32, straight alpha
    Bgra8888,  ///< 32 bits, bytes B, G, R, A in memory, straight alpha
    Rgba8888,  ///< 32 bits, bytes R, G, B, A in memory, straight alpha
};

/// A rectangle of a target, in pixels from its top-left corner.
struct TargetRect {
    std::int32_t x = 0;       ///< left column
    std::int32_t y = 0;       ///< top row
    std::int32_t width = 0;   ///< columns
    std::int32_t height = 0;  ///< rows
};

/// Pixels owned by the caller. Row y starts pitch x y bytes after pixels.
struct PixelTarget {
    void* pixels = nullptr;                      ///< the top row's first pixel; not owned
    std::int32_t width = 0;                      ///< pixels across
    std::int32_t height = 0;                     ///< rows
    std::int32_t pitch = 0;                      ///< bytes from one row's start to the next; at least width x bytes per pixel
    PixelFormat format = PixelFormat::Argb8888;  ///< how each pixel is stored
    /// Drawing is clipped to this rectangle, itself cut to the target; a width or height
    /// below 0 (the default) clips to the whole target.
    TargetRect clip{0, 0, -1, -1};
};

/// Whether a target can be drawn into, and if not, why.
enum class TargetStatus : std::int32_t {
    Ready,          ///< the target is sound (a call returning it drew what it had to)
    NullPixels,     ///< pixels is null
    BadSize,        ///< width or height is 0 or below
    ShortPitch,     ///< pitch is smaller than a row (width x bytes per pixel), or negative
    TooLarge,       ///< a row's bytes pass INT32_MAX, pitch x height passes PTRDIFF_MAX, or the rows would run past the end of the address space
    UnknownFormat,  ///< format is none of PixelFormat's values
    DepthMismatch,  ///< the font is Loaded at another depth than the format's (targetFontDepth)
    OutOfMemory,    ///< memory ran out while drawing: what was drawn before stays, nothing more is
};

/// Checks a target's description (pointer, size, pitch, format); nothing is read or
/// written through pixels. The first rule a target breaks decides, in this order:
/// NullPixels (pixels null), BadSize (width or height 0 or below), UnknownFormat (format
/// none of PixelFormat's values), TooLarge (width x bytes per pixel past INT32_MAX, the
/// most a pitch can say), ShortPitch (pitch below width x bytes per pixel, negative pitches
/// included), TooLarge (pitch x height, worked out in 64 bits, past PTRDIFF_MAX, or past
/// the bytes the address space has after pixels). DepthMismatch is never given here: it
/// is the drawing calls' answer about a font. The clip rectangle is not checked: any
/// rectangle is cut to the target.
[[nodiscard]] TargetStatus checkPixelTarget(const PixelTarget& target);

/// Bytes per pixel of a format: 1, 2 or 4; 0 for a value that is none of the formats.
[[nodiscard]] std::int32_t targetBytesPerPixel(PixelFormat format);

/// The font depth a format draws with: 8, 16 or 32; 0 for an unknown format.
[[nodiscard]] std::int32_t targetFontDepth(PixelFormat format);

/// A short English sentence for a status, for messages ("the target's pitch is smaller
/// than one row").
[[nodiscard]] const char* targetStatusText(TargetStatus status);

}  // namespace gridfont
