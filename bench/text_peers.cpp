// FreeType + pixman, SDL2_ttf and pixman's SRC copy as the text benchmark's peers.
#include "bench/text_peers.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace gridfont::bench {

namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int PageWidth = 1024, PageHeight = 768;
constexpr int PixelSize = 16;

struct CachedGlyph {
    pixman_image_t* mask = nullptr;  // a8 coverage, owned by the cache
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
};

struct PixmanText {
    std::vector<std::uint32_t> page = std::vector<std::uint32_t>(PageWidth * PageHeight, 0xFF406080);
    pixman_image_t* dest = nullptr;
    pixman_image_t* colour = nullptr;
    std::vector<std::vector<std::uint8_t>> bitmaps;  // the masks' pixels
    CachedGlyph glyphs[128];
    int ascender = 0;
};

PixmanText& pixmanText() {
    static PixmanText t = [] {
        PixmanText p;
        p.dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, PageWidth, PageHeight, p.page.data(), PageWidth * 4);
        const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        p.colour = pixman_image_create_solid_fill(&white);
        FT_Library library;
        FT_Face face;
        FT_Init_FreeType(&library);
        FT_New_Face(library, FontFile, 0, &face);
        FT_Set_Pixel_Sizes(face, 0, PixelSize);
        p.ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        p.bitmaps.resize(128);
        for (int c = 32; c < 127; ++c) {
            FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
            const FT_Bitmap& b = face->glyph->bitmap;
            CachedGlyph& g = p.glyphs[c];
            g.width = static_cast<int>(b.width);
            g.height = static_cast<int>(b.rows);
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.advance = static_cast<int>(face->glyph->advance.x >> 6);
            if (g.width == 0 || g.height == 0) continue;
            const int stride = (g.width + 3) & ~3;  // pixman rows are whole 32-bit words
            std::vector<std::uint8_t>& bits = p.bitmaps[static_cast<std::size_t>(c)];
            bits.assign(static_cast<std::size_t>(stride * g.height), 0);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    bits[static_cast<std::size_t>(y * stride + x)] = b.buffer[y * b.pitch + x];
            g.mask = pixman_image_create_bits(PIXMAN_a8, g.width, g.height,
                                              reinterpret_cast<std::uint32_t*>(bits.data()), stride);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return p;
    }();
    return t;
}

std::string_view benchLine;
int (*benchRowY)(long long) = nullptr;

void freetypePixman(benchmark::State& state) {
    PixmanText& p = pixmanText();
    long long i = 0;
    for (auto _ : state) {
        const int baseline = benchRowY(i++) + p.ascender;
        int x = 100;
        for (unsigned char c : benchLine) {
            const CachedGlyph& g = p.glyphs[c < 128 ? c : 32];
            if (g.mask)
                pixman_image_composite32(PIXMAN_OP_OVER, p.colour, g.mask, p.dest, 0, 0, 0, 0, x + g.left,
                                         baseline - g.top, g.width, g.height);
            x += g.advance;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(benchLine.size()));
}

struct SdlLine {
    SDL_Surface* page = nullptr;
    SDL_Surface* line = nullptr;
};

SdlLine& sdlLine() {
    static SdlLine s = [] {
        SdlLine l;
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(FontFile, PixelSize);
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
        SDL_Rect at{100, benchRowY(i++), 0, 0};
        SDL_BlitSurface(s.line, nullptr, s.page, &at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(benchLine.size()));
}

void pixmanSrc24x32(benchmark::State& state) {
    static std::vector<std::uint32_t> page(PageWidth * PageHeight, 0xFF406080);
    static std::vector<std::uint32_t> pixels(24 * 32, 0xFF8040C0);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, PageWidth, PageHeight, page.data(), PageWidth * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 24, 32, pixels.data(), 24 * 4);
    long long i = 0;
    for (auto _ : state) {
        const int x = static_cast<int>((i * 37) % 900), y = static_cast<int>((i * 23) % 700);
        ++i;
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dest, 0, 0, 0, 0, x, y, 24, 32);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dest);
}

}  // namespace

std::string registerTextPeers(std::string_view line, int (*rowY)(long long)) {
    benchLine = line;
    benchRowY = rowY;
    benchmark::RegisterBenchmark("pixman_src_24x32", pixmanSrc24x32);
    if (!std::filesystem::exists(FontFile)) return "";
    benchmark::RegisterBenchmark("freetype_pixman", freetypePixman);
    benchmark::RegisterBenchmark("sdl_ttf_line", sdlTtfLine);
    FT_Library library;
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Init_FreeType(&library);
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    const SDL_version* ttf = TTF_Linked_Version();
    char text[256];
    std::snprintf(text, sizeof text, "peers: FreeType %d.%d.%d, pixman %s, SDL2_ttf %d.%d.%d; font %s at %d px", major,
                  minor, patch, pixman_version_string(), ttf->major, ttf->minor, ttf->patch, FontFile, PixelSize);
    return text;
}

}  // namespace gridfont::bench
