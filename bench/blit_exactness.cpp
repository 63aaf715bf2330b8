// Comparing our putImage results with referenceRowKernel applied row by row to a copy.
#include "bench/blit_exactness.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gridfont/screen.h>
#include "bench/bench_names.h"
#include "bench/blit_scene.h"
#include "runtime/detail/blit_kernels.h"

namespace gridfont::bench {

namespace {

struct Case {
    BlitMode mode;
    std::int32_t alpha;
};

// Blend's alpha ends and middle; the other modes ignore alpha.
constexpr std::array<Case, 6> Cases = {{
    {BlitMode::PSet, 255},
    {BlitMode::Trans, 255},
    {BlitMode::Alpha, 255},
    {BlitMode::Blend, 0},
    {BlitMode::Blend, BlendAlpha},
    {BlitMode::Blend, 255},
}};

// The expected page: 32-bit pixels, PageWidth per row.
void referenceBlit(std::vector<std::uint32_t>& page, std::int32_t x, std::int32_t y,
                   const Picture& src, BlitMode mode, std::int32_t alpha) {
    // One kernel serves the whole picture, since mode and pixel size don't change between rows.
    const RowKernel kernel = referenceRowKernel(mode, 4);
    for (std::int32_t row = 0; row < src.height; ++row) {
        // Offsets count pixels, not bytes: y = 2 and row = 1 start at 3 * PageWidth + x. Nothing
        // is clipped here, so the picture must lie wholly inside the page; a row running past the
        // right edge would spill into the next one.
        auto* dst = page.data() + static_cast<std::size_t>(y + row) * PageWidth + x;
        const auto* s = src.pixels.data() + static_cast<std::size_t>(row) * src.width;
        kernel(reinterpret_cast<std::uint8_t*>(dst), reinterpret_cast<const std::uint8_t*>(s),
               src.width, alpha);
    }
}

// Empty when the work page equals `expected`, else where and how it differs.
std::string compareWithPage(const std::vector<std::uint32_t>& expected) {
    const ImageLayout page = workPageLayout();
    for (std::int32_t y = 0; y < PageHeight; ++y) {
        for (std::int32_t x = 0; x < PageWidth; ++x) {
            std::uint32_t got;
            // The work page steps by its own pitch in bytes, while the expected page is packed at
            // PageWidth pixels per row, so the two offsets are worked out separately. Copying the
            // four bytes out avoids reading them through a cast pointer.
            std::memcpy(&got, page.pixels + static_cast<std::int64_t>(y) * page.pitch + x * 4, 4);
            const std::uint32_t want = expected[static_cast<std::size_t>(y) * PageWidth + x];
            if (got != want) {
                // Two coordinates of at most 11 characters and two 8-digit values make 68
                // characters with the fixed text, so 96 cannot truncate.
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08X, reference 0x%08X", x,
                              y, got, want);
                return text;
            }
        }
    }
    return {};
}

}  // namespace

// Has to place the same pictures at the same positions as putSources, or the comparison would
// report a difference that no kernel caused.
void referenceSources(std::vector<std::uint32_t>& page, Extent extent, const SourceSet& s,
                      BlitMode mode, std::int32_t alpha) {
    if (extent == Extent::Page) {
        referenceBlit(page, 0, 0, s.page, mode, alpha);
        return;
    }
    for (int i = 0; i < GlyphsPerIteration; ++i)
        referenceBlit(page, GlyphPositions[i].x, GlyphPositions[i].y, s.glyphs[i], mode, alpha);
}

ExactnessResult checkAgainstReference() {
    const BlitScene& scene = blitScene();
    ExactnessResult result;
    for (const Case& c : Cases) {
        for (const Content content : {Content::Random, Content::Glyphs}) {
            for (const Extent extent : {Extent::Page, Extent::GlyphLine}) {
                const SourceSet& sources = scene.sources(content);
                // Both sides must start from the same pixels, because the blending modes read the
                // destination.
                paintBackdrop();
                std::vector<std::uint32_t> expected = scene.backdrop.pixels;
                // The second pass blits over the first one's output, so destination pixels already
                // changed by a blit are covered too.
                for (int pass = 0; pass < 2; ++pass) {
                    putSources(extent, sources, c.mode, c.alpha);
                    referenceSources(expected, extent, sources, c.mode, c.alpha);
                }
                ++result.cases;
                // The full page counts, even for the glyph line, because pixels outside the blit
                // are compared as well and a stray write there shows up. A complete run makes 6 *
                // 2 * 2 = 24 cases.
                result.pixelsCompared += std::int64_t{PageWidth} * PageHeight;
                if (std::string diff = compareWithPage(expected); !diff.empty()) {
                    result.exact = false;
                    result.firstMismatch =
                        std::string(BlitModeNames[static_cast<int>(c.mode)]) + " alpha " +
                        std::to_string(c.alpha) +
                        (content == Content::Glyphs ? ", glyph content, " : ", random content, ") +
                        extentName(extent) + ": " + diff;
                    // Both exits restore the backdrop, so callers don't inherit the last case's
                    // pixels.
                    paintBackdrop();
                    return result;
                }
            }
        }
    }
    paintBackdrop();
    return result;
}

}  // namespace gridfont::bench
