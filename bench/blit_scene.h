// The scene every blit benchmark draws into, built once: a headless 1024x768 32-bit
// screen, a backdrop for its work page, and source pictures at two sizes - one image the
// size of the page, and a line of glyph-sized images placed across the page - in two kinds
// of content. Our side blits the ImageBuffers; the SDL side makes surfaces from the same
// Pictures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gridfont/blit.h>
#include <gridfont/image.h>
#include "bench/bench_pictures.h"

namespace gridfont::bench {

constexpr std::int32_t PageWidth = 1024;
constexpr std::int32_t PageHeight = 768;
constexpr std::int32_t BlendAlpha = 128;
constexpr int GlyphsPerIteration = 40;

enum class Content { Random, Glyphs };
enum class Extent { Page, GlyphLine };

// Photos and alpha sprites for PSet and Alpha; font-like mask-and-ink for Trans and Blend.
constexpr Content contentFor(BlitMode mode) {
    return mode == BlitMode::Trans || mode == BlitMode::Blend ? Content::Glyphs : Content::Random;
}

struct Point {
    std::int32_t x, y;
};

// Spaced wider than a glyph so no two overlap, at x offsets that are rarely 16-byte
// aligned, scattered down the page as text drawn by a program is.
constexpr std::array<Point, GlyphsPerIteration> GlyphPositions = [] {
    std::array<Point, GlyphsPerIteration> out{};
    for (int i = 0; i < GlyphsPerIteration; ++i)
        out[i] = {3 + 25 * i, (11 + 97 * i) % (PageHeight - GlyphHeight)};
    return out;
}();

struct ImageDestroyer {
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageDestroyer>;

struct SourceSet {
    Picture page;
    std::vector<Picture> glyphs;  // one per position
    OwnedImage pageImage;
    std::vector<OwnedImage> glyphImages;
};

struct BlitScene {
    Picture backdrop;
    SourceSet random;
    SourceSet glyphs;
    const SourceSet& sources(Content c) const { return c == Content::Glyphs ? glyphs : random; }
};

// Opens the screen and builds everything on first use; aborts if the runtime refuses.
const BlitScene& blitScene();

// Writes the backdrop into the work page.
void paintBackdrop();

// One benchmark iteration of our side: putImage of the extent's sources onto the work page.
void putSources(Extent extent, const SourceSet& sources, BlitMode mode, std::int32_t alpha);

std::int64_t pixelsPerIteration(Extent extent);

}  // namespace gridfont::bench
