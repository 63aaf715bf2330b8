// The SDL2 peer benchmarks: surfaces built once from the scene's pictures, then
// SDL_BlitSurface in the timed loop exactly where our side calls putImage.
#include "bench/sdl_peers.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gridfont/colour.h>
#include "bench/bench_names.h"
#include "bench/blit_exactness.h"
#include "bench/blit_scene.h"

namespace gridfont::bench {

namespace {

// Prepares SDL blits that mirror the scene's modes, compares each one's pixels with the reference
// drawing, and registers it for timing. For each extent and table row, registerSdlPeers has
// makeBlit build the sources and warmUpAndCompare draw them once, then registers a lambda that
// replays SdlBlit::run. Every blit draws on one shared target, so the comparison repaints the
// backdrop first. The static peerStore keeps surfaces alive because the benchmarks run after
// registration has returned.
[[noreturn]] void sdlFailed(const char* what) {
    std::fprintf(stderr, "blit_bench: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

// SDL gives a new surface with an alpha channel the blend mode BLEND, so a plain copy has to
// switch it off.
void blendNone(SDL_Surface* s) { SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE); }

// The key is passed as a raw pixel value, which fits because the surfaces using it are ARGB8888,
// the same channel order as MaskColour32. With blending off, pixels that miss the key overwrite
// the target.
void colourKey(SDL_Surface* s) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    if (SDL_SetColorKey(s, SDL_TRUE, MaskColour32) != 0) sdlFailed("SDL_SetColorKey");
}

void colourKeyRle(SDL_Surface* s) {
    colourKey(s);
    if (SDL_SetSurfaceRLE(s, 1) != 0) sdlFailed("SDL_SetSurfaceRLE");
}

void pixelAlpha(SDL_Surface* s) { SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND); }

// The alpha mod is one weight for the whole surface. At 128, a source byte of 200 over a target
// byte of 100 gives about 150.
void surfaceAlpha(SDL_Surface* s) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, static_cast<Uint8>(BlendAlpha));
}

// One row of the table below. The mode selects both the source pictures and the reference drawing,
// side ends the benchmark's name, and configure runs once on each source surface.
struct Peer {
    const char* side;
    BlitMode mode;
    Uint32 format;
    void (*configure)(SDL_Surface*);
};

// All the formats take 32 bits a pixel, which paintSurface relies on. Blend uses RGB888 so that
// the pictures' top byte cannot act as a second alpha on top of the surface's.
constexpr std::array<Peer, 5> Peers = {{
    {"sdl_copy", BlitMode::PSet, SDL_PIXELFORMAT_ARGB8888, blendNone},
    {"sdl_colour_key", BlitMode::Trans, SDL_PIXELFORMAT_ARGB8888, colourKey},
    {"sdl_colour_key_rle", BlitMode::Trans, SDL_PIXELFORMAT_ARGB8888, colourKeyRle},
    {"sdl_pixel_alpha", BlitMode::Alpha, SDL_PIXELFORMAT_ARGB8888, pixelAlpha},
    {"sdl_surface_alpha", BlitMode::Blend, SDL_PIXELFORMAT_RGB888, surfaceAlpha},
}};

// Copies row by row because SDL may pad a surface's rows (pitch), while the picture's rows are
// packed. The surface must be at least as large as the picture and hold four bytes a pixel.
void paintSurface(SDL_Surface* s, const Picture& p) {
    for (std::int32_t y = 0; y < p.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::int64_t>(y) * s->pitch,
                    p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                    static_cast<std::size_t>(p.width) * 4);
}

SDL_Surface* surfaceFrom(const Picture& p, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, format);
    if (s == nullptr) sdlFailed("SDL_CreateRGBSurfaceWithFormat");
    paintSurface(s, p);
    return s;
}

// One peer at one extent: its sources (owned) and where each goes.
struct SdlBlit {
    std::vector<SDL_Surface*> sources;
    std::vector<SDL_Rect> places;
    // Borrowed from PeerStore: the destructor frees only the sources.
    SDL_Surface* target = nullptr;

    // Copying is disabled because two copies would free the same sources.
    SdlBlit() = default;
    SdlBlit(const SdlBlit&) = delete;
    SdlBlit& operator=(const SdlBlit&) = delete;
    ~SdlBlit() {
        for (SDL_Surface* s : sources) SDL_FreeSurface(s);
    }

    // The timed work. Results are not checked here, to keep the loop bare; warmUpAndCompare has
    // already checked the same blits.
    void run() const {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            SDL_Rect place = places[i];  // SDL_BlitSurface writes the clipped rectangle back
            SDL_BlitSurface(sources[i], nullptr, target, &place);
        }
    }
};

// Page gives one source at the origin; the glyph line gives one surface per glyph, each at its own
// position. Index i must mean the same blit in sources and places, so the two are filled together.
std::unique_ptr<SdlBlit> makeBlit(const Peer& peer, Extent extent, SDL_Surface* target) {
    const SourceSet& set = blitScene().sources(contentFor(peer.mode));
    auto made = std::make_unique<SdlBlit>();
    SdlBlit& blit = *made;
    blit.target = target;
    if (extent == Extent::Page) {
        blit.sources.push_back(surfaceFrom(set.page, peer.format));
        blit.places.push_back({0, 0, PageWidth, PageHeight});
    } else {
        for (int i = 0; i < GlyphsPerIteration; ++i) {
            blit.sources.push_back(surfaceFrom(set.glyphs[i], peer.format));
            const Point at = GlyphPositions[i];
            blit.places.push_back({at.x, at.y, GlyphWidth, GlyphHeight});
        }
    }
    // Configured only after the pixels are written, since an RLE-encoded surface must be locked
    // before its pixels are touched directly.
    for (SDL_Surface* s : blit.sources) peer.configure(s);
    return made;
}

struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Everything the registered benchmarks point at, kept to the end of the program.
struct PeerStore {
    // Declared before blits so that it is destroyed after them, as they point at it.
    std::unique_ptr<SDL_Surface, SurfaceFreer> target;
    std::vector<std::unique_ptr<SdlBlit>> blits;
};

PeerStore& peerStore() {
    static PeerStore store;
    return store;
}

// Page pixels under the sources' mask pixels: Blend leaves those alone, while SDL's surface
// alpha (no colour key) blends them too, so they are left out of the comparison.
std::vector<bool> underMask(Extent extent, const SourceSet& sources) {
    // Starts from zero, which is not the mask colour, so page pixels that no source covers are
    // still compared. PSet then copies the mask pixels along with the rest.
    std::vector<std::uint32_t> copied(static_cast<std::size_t>(PageWidth) * PageHeight, 0);
    referenceSources(copied, extent, sources, BlitMode::PSet, 0);
    std::vector<bool> out(copied.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
        out[i] = (copied[i] & 0xFFFFFF) == MaskColour32;
    return out;
}

// Largest difference in any R, G or B byte between SDL's result and ours, outside `ignored`.
// The alpha byte is left out: each side defines its own (ours writes 0 in Trans).
int largestRgbDifference(const SDL_Surface* s, const std::vector<std::uint32_t>& ours,
                         const std::vector<bool>& ignored) {
    // An empty `ignored` means that every pixel counts. The result is the worst single channel:
    // 0x204080 against 0x204183 gives 3, not 4.
    int worst = 0;
    for (std::int32_t y = 0; y < PageHeight; ++y) {
        for (std::int32_t x = 0; x < PageWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * PageWidth + x;
            if (!ignored.empty() && ignored[at]) continue;
            std::uint32_t sdl;
            std::memcpy(&sdl, static_cast<const std::uint8_t*>(s->pixels) +
                                  static_cast<std::int64_t>(y) * s->pitch + x * 4, 4);
            // Shifts 0, 8 and 16 reach blue, green and red; stopping before 24 leaves alpha out.
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((sdl >> shift) & 0xFF) -
                                                 static_cast<int>((ours[at] >> shift) & 0xFF)));
        }
    }
    return worst;
}

// One untimed blit (which also builds SDL's blit map and RLE data), checked against ours.
void warmUpAndCompare(const Peer& peer, Extent extent, const SdlBlit& blit) {
    const BlitScene& scene = blitScene();
    const SourceSet& sources = scene.sources(contentFor(peer.mode));
    // The previous peer drew on this same target, so the backdrop is restored to give both sides
    // the same start.
    paintSurface(blit.target, scene.backdrop);
    for (std::size_t i = 0; i < blit.sources.size(); ++i) {
        SDL_Rect place = blit.places[i];
        if (SDL_BlitSurface(blit.sources[i], nullptr, blit.target, &place) != 0)
            sdlFailed("SDL_BlitSurface");
    }
    std::vector<std::uint32_t> ours = scene.backdrop.pixels;
    referenceSources(ours, extent, sources, peer.mode, BlendAlpha);
    const bool blend = peer.mode == BlitMode::Blend;
    const std::vector<bool> ignored = blend ? underMask(extent, sources) : std::vector<bool>{};
    const int diff = largestRgbDifference(blit.target, ours, ignored);
    std::printf("  %-34s ", benchmarkName(extent, peer.mode, peer.side).c_str());
    if (diff == 0) std::printf("RGB identical to ours");
    else std::printf("RGB within %d per channel of ours (its own rounding)", diff);
    std::printf(blend ? ", not counting the mask pixels ours skips\n" : "\n");
}

}  // namespace

void registerSdlPeers() {
    PeerStore& store = peerStore();
    store.target.reset(
        SDL_CreateRGBSurfaceWithFormat(0, PageWidth, PageHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Surface* target = store.target.get();
    if (target == nullptr) sdlFailed("SDL_CreateRGBSurfaceWithFormat");
    std::printf("SDL peers, one blit each onto the backdrop:\n");
    for (const Extent extent : {Extent::Page, Extent::GlyphLine}) {
        for (const Peer& peer : Peers) {
            store.blits.push_back(makeBlit(peer, extent, target));
            // Growing the vector moves the unique_ptrs but not the SdlBlit objects, so this
            // pointer stays valid for the lambda.
            const SdlBlit* blit = store.blits.back().get();
            warmUpAndCompare(peer, extent, *blit);
            const std::int64_t pixels = pixelsPerIteration(extent);
            benchmark::RegisterBenchmark(
                benchmarkName(extent, peer.mode, peer.side).c_str(),
                [blit, pixels](benchmark::State& state) {
                    for (auto _ : state) {
                        blit->run();
                        // Makes the compiler treat the written pixels as observed, so that it
                        // cannot drop the stores.
                        benchmark::ClobberMemory();
                    }
                    state.SetItemsProcessed(state.iterations() * pixels);
                    state.SetBytesProcessed(state.iterations() * pixels * 4);
                });
        }
    }
    // The timed runs start from the backdrop, not from the last peer's result. They do not repaint
    // it between iterations, so blended results build up on the target.
    paintSurface(target, blitScene().backdrop);
}

std::string sdlDescription() {
    // SDL_GetVersion reports the library in use at run time, which can differ from the headers
    // compiled against.
    SDL_version v;
    SDL_GetVersion(&v);
    std::string out = "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                      std::to_string(v.patch) + ", CPU features:";
    if (SDL_HasMMX()) out += " MMX";
    if (SDL_HasSSE2()) out += " SSE2";
    if (SDL_HasSSE41()) out += " SSE4.1";
    if (SDL_HasAVX2()) out += " AVX2";
    return out;
}

}  // namespace gridfont::bench
