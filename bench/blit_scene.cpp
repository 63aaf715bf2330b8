// Building the blit scene: the headless screen, the pictures, and our images made from them.
#include "bench/blit_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gridfont/screen.h>
#include "runtime/detail/backend.h"

namespace gridfont::bench {

namespace {

// Never returns, so the code after each check can take it as passed. The exit status of 1 marks a
// run that timed nothing.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "blit_bench: %s\n", what);
    std::exit(1);
}

// The null test comes first, so describeImage runs only on an image that was created. The returned
// OwnedImage destroys the image when it goes.
OwnedImage imageFrom(const Picture& p) {
    OwnedImage image(imageCreate(p.width, p.height, 0, 32));
    ImageLayout layout;
    if (image == nullptr || !describeImage(image.get(), layout))
        fail("imageCreate refused a source image");
    // Picture rows lie width pixels apart but image rows lie pitch apart, so each row is copied on
    // its own.
    for (std::int32_t y = 0; y < p.height; ++y)
        std::memcpy(layout.pixels + static_cast<std::int64_t>(y) * layout.pitch,
                    p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                    static_cast<std::size_t>(p.width) * 4);
    return image;
}

// The page takes seed itself and glyph i takes seed + 1 + i: seed 100 gives the 40 glyphs 101 to
// 140. Seed 200 starts clear of that range, so the two sets share no seed.
SourceSet makeSources(Content content, std::uint32_t seed) {
    const auto make = content == Content::Glyphs ? glyphPicture : randomPicture;
    SourceSet s;
    s.page = make(PageWidth, PageHeight, seed);
    s.pageImage = imageFrom(s.page);
    for (int i = 0; i < GlyphsPerIteration; ++i) {
        // Both vectors grow in step: glyphImages[i] is made from glyphs[i] and belongs to
        // GlyphPositions[i].
        s.glyphs.push_back(make(GlyphWidth, GlyphHeight, seed + 1 + static_cast<std::uint32_t>(i)));
        s.glyphImages.push_back(imageFrom(s.glyphs.back()));
    }
    return s;
}

BlitScene buildScene() {
    // The benchmark never shows anything: no window, whatever the environment says.
    installBackend(makeHeadlessBackend());
    if (!setScreenMode(ScreenMode1024x768, 32, 1)) fail("setScreenMode(20, 32, 1) refused");
    const ImageLayout page = workPageLayout();
    // paintBackdrop copies whole 1024-pixel rows at 4 bytes each without checking the page again,
    // so it depends on this test.
    if (page.width != PageWidth || page.height != PageHeight || page.bytesPerPixel != 4)
        fail("the work page is not 1024x768 at 4 bytes per pixel");

    BlitScene scene;
    scene.backdrop = randomPicture(PageWidth, PageHeight, 1);
    scene.random = makeSources(Content::Random, 100);
    scene.glyphs = makeSources(Content::Glyphs, 200);
    return scene;
}

}  // namespace

const BlitScene& blitScene() {
    static const BlitScene scene = buildScene();
    return scene;
}

void paintBackdrop() {
    // Asking for the scene first also opens the screen, which must happen before workPageLayout is
    // called.
    const Picture& b = blitScene().backdrop;
    const ImageLayout page = workPageLayout();
    for (std::int32_t y = 0; y < b.height; ++y)
        std::memcpy(page.pixels + static_cast<std::int64_t>(y) * page.pitch,
                    b.pixels.data() + static_cast<std::size_t>(y) * b.width,
                    static_cast<std::size_t>(b.width) * 4);
}

void putSources(Extent extent, const SourceSet& sources, BlitMode mode, std::int32_t alpha) {
    if (extent == Extent::Page) {
        putImage(nullptr, 0, 0, sources.pageImage.get(), mode, alpha);
        return;
    }
    // Needs one image per position, as makeSources builds them.
    for (int i = 0; i < GlyphsPerIteration; ++i)
        putImage(nullptr, GlyphPositions[i].x, GlyphPositions[i].y, sources.glyphImages[i].get(),
                 mode, alpha);
}

// Widening the first factor makes the whole product 64-bit. A page is 1024 * 768 = 786,432 pixels.
std::int64_t pixelsPerIteration(Extent extent) {
    return extent == Extent::Page ? std::int64_t{PageWidth} * PageHeight
                                  : std::int64_t{GlyphWidth} * GlyphHeight * GlyphsPerIteration;
}

}  // namespace gridfont::bench
