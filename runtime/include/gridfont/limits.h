/// \file
/// \brief The toolkit's size limits, all in one place.
///
/// Every reader of outside data (BMP files, PNG files, font descriptions) and every image
/// allocation tests the sizes it is about to use against these limits before it allocates
/// anything, so that a small hostile file cannot make a process hold much memory: with the
/// defaults, no input file under 1 MB makes a load or a decode hold more than 512 MiB,
/// while every picture and font the programs, tests and conformance suites use loads as
/// before.
///
/// Past a limit nothing is allocated and the usual failure result is given: imageCreate
/// and imageAllocate return null, loadBmp refuses the file and changes nothing, the PNG
/// decoder returns null, and loadFont ends with FontStatus::TooLarge or
/// FontStatus::OverBudget, keeping the characters cut so far releasable with freeFont.
///
/// The limits are process-wide and read at the start of each operation: set them once,
/// before loading, from the program's one thread.
#pragma once

#include <cstdint>

namespace gridfont {

/// The limits, each a byte count, pixel count or pixel side; 0 means no limit of that kind
/// (the formats' own bounds, such as sizes that must fit 32 bits, still hold).
struct ResourceLimits {
    /// The largest image block imageCreate and imageAllocate give, header included; the PNG
    /// decoder's output is held to it too. 256 MiB is an 8192 x 8192 32-bit
    /// image, far beyond any screen of this runtime.
    std::uint64_t imageBytes;
    /// The largest BMP file loadBmp reads. A BMP is read whole before it is checked, so the
    /// file is what it costs; 128 MiB holds a 4096 x 8192 32-bit picture.
    std::uint64_t bmpFileBytes;
    /// The largest PNG file loadPng reads whole (the decoder keeps it for the whole decode).
    std::uint64_t pngFileBytes;
    /// The longest data one PNG chunk may declare (the PNG standard allows 2^31 - 1). Image
    /// data is copied out of its chunks once, so a chunk costs its length a second time.
    std::uint64_t pngChunkBytes;
    /// The widest PNG image decoded, in pixels: scanline buffers grow with the width, and
    /// 2^20 is far past any picture a screen of this runtime can show.
    std::uint64_t pngWidth;
    /// The tallest PNG image decoded, in pixels (2^20 by default, as the width).
    std::uint64_t pngHeight;
    /// The most pixels (width x height) one PNG image may have: 64 Mi pixels, 8192 x 8192.
    std::uint64_t pngPixels;
    /// The largest output block a decode makes (any output form, header included).
    /// 192 MiB holds three 4096 x 4096 32-bit images.
    std::uint64_t pngOutputBytes;
    /// The largest inflated image data (filter bytes and scanlines of every pass, as the
    /// header gives it). The decoder inflates into a block 1.2 times this size, so 160 MiB
    /// (a 4096 x 4096 16-bit RGBA image needs 128 MiB) keeps file, inflated data and output
    /// together under 512 MiB.
    std::uint64_t pngInflatedBytes;
    /// The memory one font's characters may take together: every glyph image block, its
    /// table entry and the drawing data made for it when the font loads (row spans, a
    /// padded copy, the Alpha terms of a font that draws in Alpha: up to 5 times the
    /// image at 32 bits). A description may name rectangles of up to 2^31 pixels each;
    /// 192 MiB is hundreds of times the largest font the programs use, and leaves room for
    /// the decoded picture the glyphs are cut from.
    std::uint64_t fontGlyphBytes;
    /// The largest font file read whole (BMFont, BDF, PCF and PSF files; a description is
    /// read line by line and has no such cap), after any gzip layer is undone: a gzip
    /// stream stops inflating at this size. 64 MiB is several times Unifont's 57,000
    /// glyphs in BDF text.
    std::uint64_t fontFileBytes;
};

/// The limits in force when a program sets none.
inline constexpr ResourceLimits DefaultResourceLimits{
    .imageBytes = 256ull << 20,
    .bmpFileBytes = 128ull << 20,
    .pngFileBytes = 128ull << 20,
    .pngChunkBytes = 128ull << 20,
    .pngWidth = 1ull << 20,
    .pngHeight = 1ull << 20,
    .pngPixels = 1ull << 26,
    .pngOutputBytes = 192ull << 20,
    .pngInflatedBytes = 160ull << 20,
    .fontGlyphBytes = 192ull << 20,
    .fontFileBytes = 64ull << 20,
};

/// No limits at all: only the formats' own bounds, for callers who want the bare behaviour.
inline constexpr ResourceLimits NoResourceLimits{};

/// Sets the limits for the whole process, for every later load, decode and image creation.
/// \param limits the new limits, copied; a field of 0 lifts that limit.
void setResourceLimits(const ResourceLimits& limits);

/// The limits in force.
/// \return DefaultResourceLimits until setResourceLimits is called, then what it set.
[[nodiscard]] const ResourceLimits& resourceLimits();

/// Whether a size passes a limit.
/// \param value the size asked for.
/// \param limit a field of ResourceLimits.
/// \return true when value is at most limit, or limit is 0 (no limit).
[[nodiscard]] constexpr bool withinLimit(std::uint64_t value, std::uint64_t limit) {
    return limit == 0 || value <= limit;
}

}  // namespace gridfont
