// Blitting many small images (a string's glyphs) onto one target, with exactly putImage's
// result for each, at a fraction of its cost. Two parts:
//
// - GlyphPixels, made once per image (when a font loads): for each row the first and last
//   pixel that a masked blit (Trans, Blend: not the mask colour) or an alpha blit (Alpha
//   at 32 bits: alpha not 0) changes, the rows that hold any, and at 32 bits a copy of the
//   pixels with rows padded to whole groups of four with pixels that change nothing
//   (mask colour, alpha 0), so that a row goes through four-pixel vector steps alone.
// - GlyphTarget, made once per drawing call: the surface drawn on (surface.h: its pixels
//   and clipping rectangle, the view on the screen), the mode and the alpha.
//
// blitSpans then skips the rows and margins that hold nothing for the mode, and, when the
// glyph lies wholly inside the clipping rectangle, runs the vector steps inline; near an
// edge it clips and uses the row kernels putImage uses. PSet and Xor copy whole rows. The
// pixels skipped are exactly those putImage would leave as they are, so the result is
// putImage's bit for bit (the tests compare them over every mode, depth and edge).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// The columns of one row that a blit changes; first > last: none.
struct RowSpan {
    std::int16_t first;
    std::int16_t last;
};

// Which pixels matter for one kind of blit, row by row.
struct PixelSpans {
    const RowSpan* rows = nullptr;  // one per image row, held by GlyphPixels::spanRows
    std::int32_t top = 0;       // first and last row with a span; top > bottom: none
    std::int32_t bottom = -1;
    std::int32_t left = 0;      // the widest extent over all rows, in columns
    std::int32_t right = -1;
};

// What a description owns beyond its fixed fields, made only when it is needed (none of it
// for a one-bit glyph kept in a font's shared block): its own span rows, a padded copy of
// the pixels, the Alpha terms.
struct GlyphPixelsStore {
    std::vector<RowSpan> spanRows;
    std::vector<std::uint32_t> padded;
    std::vector<std::uint16_t> alphaTerms;
};

struct GlyphPixels {
    const ImageBuffer* image = nullptr;  // the image described, for the check at each blit
    ImageLayout layout{};
    PixelSpans opaque;   // pixels that are not the mask colour (Trans, Blend)
    PixelSpans visible;  // 32 bits: pixels whose alpha is not 0 (Alpha)
    // The rows of both live in `store` (describeGlyphPixels) or in a block the caller keeps
    // (describeGlyphPixelsInto): opaque's, then visible's when they differ. A glyph whose
    // clear pixels are the mask colour with alpha 0 and whose ink is opaque (every one-bit
    // glyph drawn in Trans) has the same spans for both, kept once.
    //
    // 32 bits: the pixels, each row padded to paddedWidth (a multiple of 4) with
    // 0x00FF00FF, which every 32-bit mode leaves unchanged: rowStride pixels from one row
    // to the next. When the image's own rows already are so padded (imageCreate's pitch
    // is a multiple of four pixels and its mask-colour fill is 0x00FF00FF), rows points
    // into the image and no copy is kept; else into store->padded.
    const std::uint32_t* rows = nullptr;
    std::size_t rowStride = 0;
    std::int32_t paddedWidth = 0;
    // 32 bits, for Alpha: per padded pixel and channel (blue, green, red, alpha) the
    // source term s * a and the target weight 256 - a of d + floor((s - d) * a / 256) =
    // (s * a + d * (256 - a)) >> 8, grouped per four pixels as the vector steps read them:
    // the terms of pixels 0-1, of 2-3, then the weights of 0-1, of 2-3 (in
    // store->alphaTerms). Null when the description was made without them (a font that
    // does not draw in Alpha): Alpha blits then go through the row kernels, with the same
    // result.
    const std::uint16_t* alphaTerms = nullptr;
    std::unique_ptr<GlyphPixelsStore> store;  // null when nothing is owned
};

// The description of an image, or null when it is not an image. alphaTerms: make the
// Alpha terms (16 bytes a pixel at 32 bits).
std::shared_ptr<const GlyphPixels> describeGlyphPixels(const ImageBuffer* image, bool alphaTerms = true);

// For callers that keep many descriptions in one block (the glyph builder: a font's
// glyphs, tens of thousands of them, without a heap block each): describes image into
// `out`, whose spans are kept in `rows`, room for glyphPixelsRowCount(image) entries.
// rowsUsed: how many it took. False when it is not an image (or wider than spans hold).
// knownRows, when given, are the image's spans for both kinds (a one-bit glyph whose clear
// pixels are the mask colour with alpha 0 and whose ink is opaque), taken instead of
// reading the pixels.
std::size_t glyphPixelsRowCount(const ImageBuffer* image);
bool describeGlyphPixelsInto(const ImageBuffer* image, bool alphaTerms, GlyphPixels& out, RowSpan* rows,
                             std::size_t& rowsUsed, const RowSpan* knownRows = nullptr);

// The heap bytes describeGlyphPixels makes for an image of this size at most, for
// callers that budget memory before they describe (the glyph builder).
std::uint64_t glyphPixelsBytes(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                               bool alphaTerms);

// The surface (layout, clipping rectangle, target bytes) and the blit of one call.
struct GlyphTarget : Surface {
    BlitMode mode = BlitMode::PSet;
    std::int32_t alpha = 255;  // clamped to 0-255
};

// Prepares one call's blits onto a surface; false when putImage would draw nothing at all
// (a surface without pixels, an unknown mode).
bool prepareGlyphTarget(const Surface& surface, BlitMode mode, std::int32_t alpha, GlyphTarget& out);
// The same onto putImage's target: an image, or null for the work page clipped to the
// view (false also when it is not an image, or no screen is open). Defined by the screen
// layer (screen_draw.cpp), since null reaches the screen.
bool prepareGlyphTarget(ImageBuffer* target, BlitMode mode, std::int32_t alpha, GlyphTarget& out);

// The steps a 32-bit glyph wholly inside the clipping rectangle goes through: chosen once
// per process (AVX2 two rows at a time where the CPU has it, else SSE2 four-pixel steps;
// the row kernels alone in a reference-blit build). Every choice gives the same pixels.
enum class GlyphSteps { Rows, Sse2, Avx2 };
GlyphSteps glyphStepsInUse();
// For tests: uses the given steps from now on; false (nothing changed) when this build or
// CPU lacks them.
bool forceGlyphSteps(GlyphSteps steps);

// putImage(target, x, y, image, mode, alpha) as prepared. pixels describes image; when it
// is null or describes another image, the blit is putImage's own (putImageOn). A target
// with bytes of its own (target_bytes.h) gets the same blit through them.
void blitSpans(const GlyphTarget& target, std::int32_t x, std::int32_t y, const ImageBuffer* image,
               const GlyphPixels* pixels);

// A string's glyphs blitted row by row of the target instead of glyph by glyph. A text
// line's glyphs sit side by side on the same rows, and the rows of one glyph lie a whole
// pitch apart: a 4096-byte pitch puts every row of a glyph in the same level-1 cache set,
// so glyph by glyph thrashes it, while row by row walks each target row from left to
// right. Each target pixel still receives the glyphs' rows in the order they were added,
// so the result is that of blitSpans called for each glyph in turn.
//
// add queues a PSet glyph that lies wholly inside the clipping rectangle; anything else
// flushes the queue and is blitted at once, so order is kept. A glyph drawn onto itself
// (the target is its image) is never queued, nor is anything onto a target with bytes of
// its own. The queue is flushed when it is full, when
// its rows would span too far, and by flush or the destructor.
class GlyphBatch {
public:
    explicit GlyphBatch(const GlyphTarget& target) : target_(&target) {}
    GlyphBatch(const GlyphBatch&) = delete;
    GlyphBatch& operator=(const GlyphBatch&) = delete;
    ~GlyphBatch() { flush(); }

    // blitSpans(target, x, y, image, pixels), now or at the next flush.
    void add(std::int32_t x, std::int32_t y, const ImageBuffer* image, const GlyphPixels* pixels);
    // Blits everything queued.
    void flush();
    // Flushes, then blits onto another prepared target from now on.
    void retarget(const GlyphTarget& target) {
        if (&target == target_) return;
        flush();
        target_ = &target;
    }

private:
    struct Queued {
        std::uint8_t* dst;         // the glyph's first target row
        const std::uint8_t* src;   // its first image row
        std::int64_t top;          // its first target row
        std::int64_t srcPitch;
        std::int32_t height;
        std::int32_t rowBytes;
    };
    static constexpr int Capacity = 64;
    static constexpr std::int64_t MaxRows = 64;  // the most target rows one flush spans

    const GlyphTarget* target_;
    std::array<Queued, Capacity> queued_;  // only the first count_ are ever read
    int count_ = 0;
    std::int64_t top_ = 0, bottom_ = -1;
};

}  // namespace gridfont::detail
