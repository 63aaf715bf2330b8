// FreeType + pixman, SDL2_ttf and pixman's SRC copy as the text benchmark's peers.
#include "bench/text_peers.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "bench/text_glyphs.h"

namespace gridfont::bench {

namespace {

constexpr int PageWidth = 1024, PageHeight = 768;

std::string_view benchLine;
int (*benchRowY)(long long) = nullptr;

// One glyph's cached pixman images (owned here for the whole run) and where each goes.
struct CachedGlyph {
    pixman_image_t* coverage = nullptr;  // a8, the FreeType bitmap
    pixman_image_t* ink = nullptr;       // a8r8g8b8, opaque white where coverage > 0
    pixman_image_t* cell = nullptr;      // a8r8g8b8, advance x line height, our glyph's pixels
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
};

struct GlyphCache {
    // pixman images made over given bits use that memory and do not free it, so these arrays must
    // live as long as the images. When the vector grows only the owning pointers move, so
    // addresses already given to pixman stay good.
    std::vector<std::unique_ptr<std::uint32_t[]>> pixels;  // every image's bits
    CachedGlyph glyphs[128];
    int ascender = 0, lineHeight = 0;
};

pixman_image_t* makeImage(GlyphCache& cache, pixman_format_code_t format, int width, int height,
                          std::uint32_t*& bits, int& stride) {
    // pixman takes the stride in bytes and needs a multiple of 4. An a8 row 5 wide is padded to 8
    // bytes, (5 + 3) & ~3; a 32-bit row 9 wide takes 36.
    stride = format == PIXMAN_a8 ? (width + 3) & ~3 : width * 4;  // rows of whole 32-bit words
    const std::size_t words = static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(height);
    cache.pixels.emplace_back(new std::uint32_t[words]());
    bits = cache.pixels.back().get();
    return pixman_image_create_bits(format, width, height, bits, stride);
}

// Built on first use and kept for the process. It needs renderedTextFont() to be non-null: the
// benchmarks that call it are registered, and drawPeerLine gets past its sharedTarget test, only
// after registerTextPeers has seen the font.
const GlyphCache& glyphCache() {
    static const GlyphCache cache = [] {
        GlyphCache c;
        const RenderedFont& font = *renderedTextFont();
        c.ascender = font.ascender;
        c.lineHeight = font.lineHeight;
        for (int code = 32; code < 127; ++code) {
            const RenderedGlyph& r = font.glyphs[code];
            CachedGlyph& g = c.glyphs[code];
            g.left = r.left, g.top = r.top, g.width = r.width, g.height = r.height, g.advance = r.advance;
            std::uint32_t* bits = nullptr;
            int stride = 0;
            // The cell: our glyph image's pixels (coverage as alpha over white, magenta where none).
            g.cell = makeImage(c, PIXMAN_a8r8g8b8, r.advance, font.lineHeight, bits, stride);
            for (int y = 0; y < font.lineHeight; ++y)
                for (int x = 0; x < r.advance; ++x) {
                    // Maps a cell pixel back to the bitmap. With ascender 15 and top 12 the bitmap
                    // starts at cell row 3, so y = 3 gives by = 0, and y = 2 gives -1, which
                    // counts as no coverage.
                    const int bx = x - r.left, by = y - (font.ascender - r.top);
                    const std::uint8_t v = bx >= 0 && by >= 0 && bx < r.width && by < r.height
                                               ? r.coverage[static_cast<std::size_t>(by * r.width + bx)]
                                               : 0;
                    bits[y * (stride / 4) + x] = v != 0 ? std::uint32_t{v} << 24 | 0xFFFFFF : 0x00FF00FF;
                }
            // A blank glyph such as the space has a cell but no coverage or ink image; those
            // pointers stay null and drawLine tests them.
            if (r.width == 0 || r.height == 0) continue;
            // makeImage overwrites bits and stride, so the cell must be filled before this call,
            // and the a8 image before the next.
            g.coverage = makeImage(c, PIXMAN_a8, r.width, r.height, bits, stride);
            auto* bytes = reinterpret_cast<std::uint8_t*>(bits);
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    bytes[y * stride + x] = r.coverage[static_cast<std::size_t>(y * r.width + x)];
            // Coverage of even 1 in 255 becomes solid white here, which gives Trans and Blend128
            // their hard edges.
            g.ink = makeImage(c, PIXMAN_a8r8g8b8, r.width, r.height, bits, stride);
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    bits[y * (stride / 4) + x] = r.coverage[static_cast<std::size_t>(y * r.width + x)] ? 0xFFFFFFFF : 0;
        }
        return c;
    }();
    return cache;
}

// pixman colours have 16 bits a channel. 0xFFFF is full white; 0x8080 is 128 * 257 against 255 *
// 257, exactly 128/255, the alpha our blended side draws with.
pixman_image_t* solid(std::uint16_t alpha) {
    const pixman_color_t colour{alpha, alpha, alpha, alpha};  // premultiplied white
    return pixman_image_create_solid_fill(&colour);
}

pixman_image_t* sharedTarget = nullptr;  // the screen page our side draws on

enum class PeerMode { Trans, Alpha, Blend128, PSet };

// One composite per glyph, as a program drawing text with cached glyphs writes it.
void drawLine(pixman_image_t* target, PeerMode mode, int y, pixman_image_t* white, pixman_image_t* half) {
    const GlyphCache& cache = glyphCache();
    const int baseline = y + cache.ascender;
    // Must equal LineX in bench/text_bench.cpp, or the pixel comparison there sees shifted glyphs.
    int x = 100;
    for (unsigned char c : benchLine) {
        // Codes outside 32 to 126 have no cached glyph and are drawn as the space, so they still
        // advance the pen.
        const CachedGlyph& g = cache.glyphs[c < 127 && c >= 32 ? c : 32];
        switch (mode) {
        case PeerMode::Trans:
            if (g.ink)
                pixman_image_composite32(PIXMAN_OP_OVER, g.ink, nullptr, target, 0, 0, 0, 0, x + g.left,
                                         baseline - g.top, g.width, g.height);
            break;
        case PeerMode::Alpha:
            if (g.coverage)
                pixman_image_composite32(PIXMAN_OP_OVER, white, g.coverage, target, 0, 0, 0, 0, x + g.left,
                                         baseline - g.top, g.width, g.height);
            break;
        case PeerMode::Blend128:
            // The half solid is the mask: it scales the opaque ink down to 128/255.
            if (g.ink)
                pixman_image_composite32(PIXMAN_OP_OVER, g.ink, half, target, 0, 0, 0, 0, x + g.left,
                                         baseline - g.top, g.width, g.height);
            break;
        case PeerMode::PSet:
            // The cell already holds the glyph's offsets from the pen and the line's top, so it
            // goes at x and y, not at the baseline. SRC copies its every pixel, mask colour
            // included.
            pixman_image_composite32(PIXMAN_OP_SRC, g.cell, nullptr, target, 0, 0, 0, 0, x, y, g.advance,
                                     cache.lineHeight);
            break;
        }
        x += g.advance;
    }
}

void countGlyphs(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(benchLine.size()));
}

void freetypePixman(benchmark::State& state, PeerMode mode) {
    // Builds the cache before timing starts; otherwise the first iteration would pay for it.
    glyphCache();
    pixman_image_t* white = solid(0xFFFF);
    pixman_image_t* half = solid(0x8080);
    long long i = 0;
    for (auto _ : state) {
        drawLine(sharedTarget, mode, benchRowY(i++), white, half);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(half);
    pixman_image_unref(white);
    countGlyphs(state);
}

// Before: the Alpha peer onto a page of its own.
void freetypePixmanOwnPage(benchmark::State& state) {
    // Static because the library may call this function several times for one benchmark, while own
    // keeps pointing into this vector, which must not be resized.
    static std::vector<std::uint32_t> page(PageWidth * PageHeight, 0xFF406080);
    static pixman_image_t* own =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, PageWidth, PageHeight, page.data(), PageWidth * 4);
    pixman_image_t* white = solid(0xFFFF);
    long long i = 0;
    for (auto _ : state) {
        drawLine(own, PeerMode::Alpha, benchRowY(i++), white, nullptr);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(white);
    countGlyphs(state);
}

struct SdlLine {
    SDL_Surface* page = nullptr;
    SDL_Surface* line = nullptr;
};

// The whole line is rendered to one surface once, so sdlTtfLine times a single blended blit and no
// glyph work. benchLine must be set before the first call.
SdlLine& sdlLine() {
    static SdlLine s = [] {
        SdlLine l;
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(TextFontFile, TextPixelSize);
        const SDL_Color white{255, 255, 255, 255};
        const std::string text(benchLine);
        l.line = TTF_RenderText_Blended(font, text.c_str(), white);
        SDL_SetSurfaceBlendMode(l.line, SDL_BLENDMODE_BLEND);
        TTF_CloseFont(font);
        l.page = SDL_CreateRGBSurfaceWithFormat(0, PageWidth, PageHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(l.page, nullptr, 0xFF406080);
        return l;
    }();
    return s;
}

void sdlTtfLine(benchmark::State& state) {
    SdlLine& s = sdlLine();
    long long i = 0;
    for (auto _ : state) {
        // SDL_BlitSurface ignores this rectangle's size and writes the clipped result back into
        // it, so it is made anew for each blit.
        SDL_Rect at{100, benchRowY(i++), 0, 0};
        SDL_BlitSurface(s.line, nullptr, s.page, &at);
        benchmark::ClobberMemory();
    }
    countGlyphs(state);
}

void pixmanSrc24x32(benchmark::State& state) {
    static std::vector<std::uint32_t> page(PageWidth * PageHeight, 0xFF406080);
    static std::vector<std::uint32_t> pixels(24 * 32, 0xFF8040C0);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, PageWidth, PageHeight, page.data(), PageWidth * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 24, 32, pixels.data(), 24 * 4);
    long long i = 0;
    for (auto _ : state) {
        // The same steps as putImage24x32 and glyphBlit24x32, so all three copy to the same
        // places: i = 25 gives (25, 575). The copy reaches at most x = 923 and y = 731, inside the
        // page, so nothing is clipped.
        const int x = static_cast<int>((i * 37) % 900), y = static_cast<int>((i * 23) % 700);
        ++i;
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dest, 0, 0, 0, 0, x, y, 24, 32);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dest);
}

}  // namespace

bool drawPeerLine(std::string_view mode, int y) {
    // sharedTarget is set only when the font was found, so null means there is no peer to compare
    // with.
    if (sharedTarget == nullptr) return false;
    constexpr std::pair<std::string_view, PeerMode> Names[] = {
        {"Trans", PeerMode::Trans}, {"Alpha", PeerMode::Alpha}, {"Blend128", PeerMode::Blend128}, {"PSet", PeerMode::PSet}};
    for (auto [name, m] : Names) {
        if (name != mode) continue;
        pixman_image_t* white = solid(0xFFFF);
        pixman_image_t* half = solid(0x8080);
        drawLine(sharedTarget, m, y, white, half);
        pixman_image_unref(half);
        pixman_image_unref(white);
        return true;
    }
    return false;
}

std::string registerTextPeers(std::string_view line, int (*rowY)(long long), const SharedPage& page) {
    // Only a view is kept, so the caller's characters must outlive the benchmark run.
    benchLine = line;
    benchRowY = rowY;
    // Needs no font, so it is registered before the font test and the copy targets can be met
    // without one.
    benchmark::RegisterBenchmark("pixman_src_24x32", pixmanSrc24x32);
    const RenderedFont* font = renderedTextFont();
    if (font == nullptr) return "";
    // Wraps the caller's pixels without copying them, so the peers draw on the very page our side
    // uses. That page must stay in place until the benchmarks end.
    sharedTarget = pixman_image_create_bits(PIXMAN_a8r8g8b8, page.width, page.height,
                                            static_cast<std::uint32_t*>(page.pixels), page.pitch);
    // printPeers looks the medians up by name, so these must match the peer names in TextModes; a
    // name that differs would count as not run.
    benchmark::RegisterBenchmark("freetype_pixman/Trans", freetypePixman, PeerMode::Trans);
    benchmark::RegisterBenchmark("freetype_pixman/Alpha", freetypePixman, PeerMode::Alpha);
    benchmark::RegisterBenchmark("freetype_pixman/Blend128", freetypePixman, PeerMode::Blend128);
    benchmark::RegisterBenchmark("freetype_pixman/PSet", freetypePixman, PeerMode::PSet);
    benchmark::RegisterBenchmark("freetype_pixman_own_page", freetypePixmanOwnPage);
    benchmark::RegisterBenchmark("sdl_ttf_line", sdlTtfLine);
    const SDL_version* ttf = TTF_Linked_Version();
    char text[256];
    std::snprintf(text, sizeof text, "peers: %s, pixman %s, SDL2_ttf %d.%d.%d; font %s at %d px, every side", font->version,
                  pixman_version_string(), ttf->major, ttf->minor, ttf->patch, TextFontFile, TextPixelSize);
    return text;
}

}  // namespace gridfont::bench
