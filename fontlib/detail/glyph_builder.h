// The one place where glyphs are made: every format's reader hands its glyphs here, and
// here every byte a glyph costs is charged to the font's budget before it is made.
//
// Data flow: a reader (description, BMFont, BDF/PCF/PSF) -> GlyphBuilder::cut (a
// rectangle of a picture's surface: a decoded picture, or the screen's work page) or GlyphBuilder::addOneBit (rows of
// bits) -> a GlyphEntry with its image and its drawing data, kept in chunks the font's
// glyphs share (GlyphPixelsPool) -> finish() moves the glyphs, sorted by code point when
// they carry one, into the BitmapFont.
//
// What a glyph costs (glyphCost, glyph_cost.h): its image block as imageCreate makes it, its table entry
// (GlyphEntry, plus a code point when the font has them) and the drawing data made for it
// at load (runtime/detail/span_blit.h: row spans, the padded copy when the image's own rows
// cannot serve, the Alpha terms when the font draws in Alpha). The sum of a font's glyphs
// is held to ResourceLimits::fontGlyphBytes; the first glyph past it ends the load with
// OverBudget, the glyphs made before it staying releasable with freeFont.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <gridfont/image.h>
#include <gridfont/records.h>
#include "fontlib/detail/glyph_cost.h"
#include "runtime/detail/span_blit.h"
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// Where a glyph goes and how the pen moves past it.
struct GlyphPlacement {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::optional<std::int32_t> advance;
};

// The drawing data of a font's glyphs, in chunks the glyphs share (each glyph's
// drawPixels points into one and keeps the pool alive): a few allocations for a whole font
// instead of one or two for each of its tens of thousands of glyphs.
class GlyphPixelsPool {
public:
    GlyphPixels& newRecord();
    RowSpan* takeRows(std::size_t count);
    // The last count rows of the last takeRows, unused.
    void giveBack(std::size_t count);

private:
    // Chunks under the C library's mmap threshold (128 KiB): kept in the heap, so that a
    // font loaded after another reuses their memory instead of faulting in fresh pages.
    static constexpr std::size_t RecordsPerChunk = 256;
    static constexpr std::size_t RowsPerChunk = 1 << 14;
    std::vector<std::unique_ptr<GlyphPixels[]>> records_;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<RowSpan[]>> rows_;
    std::size_t rowsUsed_ = 0;
    std::vector<std::unique_ptr<RowSpan[]>> own_;
    bool lastOwn_ = false;
};

class GlyphBuilder {
public:
    // Glyphs at `depth` (8, 16 or 32) for a font drawn in drawMode (a FontDrawMode number):
    // Alpha glyphs get the Alpha terms, others do not. withCodePoints: the glyphs carry
    // code points (every format but the description).
    GlyphBuilder(std::int32_t depth, std::int32_t drawMode, bool withCodePoints);

    // Charges a table of `count` entries up front when the reader knows it (a count that
    // could not be held ends the load before any glyph): OverBudget or Loaded.
    FontStatus reserve(std::size_t count);

    // A glyph cut from a picture: an image of imageWidth x imageHeight filled with the
    // mask colour, then getRect's rectangle x1, y1, x2, y2 of the picture into it (a
    // rectangle outside the picture's clipping rectangle leaves the mask colour; on the
    // screen that is the view). entry's width, height and
    // placement are the caller's. adjust, when given, changes the cut image's pixels
    // before its drawing data is made. Loaded, TooLarge or OverBudget (nothing made then).
    FontStatus cut(const Surface& picture, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::int32_t imageWidth, std::int32_t imageHeight, GlyphEntry entry,
                   char32_t codePoint = 0, const std::function<void(ImageBuffer*)>& adjust = {});

    // The same, into an entry of its own outside the table (a replacement glyph); the
    // entry is charged like any other.
    FontStatus cutApart(const Surface& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, GlyphEntry& entry, const std::function<void(ImageBuffer*)>& adjust = {});

    // A glyph made from rows of bits (MSB first, rowBytes a row): ink is `ink`, the rest
    // `clear` (pixel values at the builder's depth). A glyph of width or height 0 gets no
    // image. Loaded, TooLarge or OverBudget.
    FontStatus addOneBit(const std::uint8_t* bits, std::size_t rowBytes, std::int32_t width, std::int32_t height,
                         std::uint32_t ink, std::uint32_t clear, const GlyphPlacement& placement,
                         char32_t codePoint);

    // A glyph whose image the caller made (already charged through charge()).
    void add(GlyphEntry entry, char32_t codePoint = 0);

    // Charges bytes against the budget: false (nothing charged) past it.
    bool charge(std::uint64_t bytes);

    // The glyphs made so far, in the order they were given, and the bytes charged.
    std::vector<GlyphEntry>& glyphs() { return glyphs_; }
    std::uint64_t charged() const { return used_; }

    // Moves the glyphs into the font: glyphs, glyphCount, codePoints (sorted ascending,
    // the first of equal code points kept, the others released), firstCode (the lowest
    // code point) and the cell size grown to the largest glyph. Description fonts keep
    // their order and firstCode.
    void finish(BitmapFont& font);

private:
    // Makes entry's drawing data in the pool (one-bit glyphs make theirs from their bits).
    void describe(GlyphEntry& entry);

    std::int32_t bytesPerPixel_;
    bool alphaTerms_;
    bool withCodePoints_;
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
    std::vector<GlyphEntry> glyphs_;
    std::vector<char32_t> codePoints_;
    std::shared_ptr<GlyphPixelsPool> pool_;
};

// Pixel values for one-bit glyphs at a depth: ink from 0xRRGGBB (nullopt: white; index 15
// at 8 bits), clear the mask colour (Trans) or the ink colour with alpha 0 (Alpha at 32).
struct OneBitColours {
    std::uint32_t ink = 0;
    std::uint32_t clear = 0;
};
OneBitColours oneBitColours(std::int32_t depth, std::int32_t drawMode, std::optional<std::uint32_t> colour);

}  // namespace gridfont::detail
