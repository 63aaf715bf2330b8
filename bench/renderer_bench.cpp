// The renderer benchmark: a screen of 2,000 characters (40 lines of 50, Latin, Greek and
// Cyrillic) drawn every frame with SDL's software renderer into an offscreen surface
// (SDL_CreateSoftwareRenderer, no window), three ways, in one run:
//   gridfont, run kept:  the glyph run laid out once (layoutGlyphRun, as a program keeps
//                        it while the text does not change) and its quads made once; each
//                        frame one SDL_RenderGeometry call per atlas page, from textures
//                        made once (buildFontAtlas);
//   gridfont, laid out:  the same, with layoutGlyphRun and the quads made every frame;
//   SDL2_ttf:            every line rendered by TTF_RenderUTF8_Blended to a surface, made a
//                        texture (SDL_CreateTextureFromSurface), drawn with SDL_RenderCopy
//                        and destroyed, every frame: what programs do today.
// Every frame starts with SDL_RenderClear and ends with SDL_RenderFlush, so the software
// renderer has drawn all of it. (glyph_run_bench times layoutGlyphRun alone, per glyph.)
//
// Our font is data/layout/sans17 (DejaVu Sans at 17 pixels, baked by fontbake); SDL2_ttf
// opens DejaVuSans.ttf (Debian's fonts-dejavu-core) at 17.
// Targets: both gridfont frames at least 5x faster than SDL2_ttf's.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gridfont/font_library.h>
#include <gridfont/glyph_run.h>
#include "bench/bench_args.h"
#include "bench/bench_require.h"
#include "bench/median_reporter.h"

namespace gridfont::bench {
namespace {

constexpr const char* TrueTypeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int PixelSize = 17;
constexpr int Lines = 40;
constexpr int LineCharacters = 50;
constexpr std::int32_t SurfaceWidth = 1024;
constexpr double Target = 5.0;

const char* const RunKept = "screen/gridfont run kept";
const char* const RunEachFrame = "screen/gridfont laid out each frame";
const char* const Peer = "screen/SDL2_ttf per line";

const std::vector<std::string>& words() {
    static const std::vector<std::string> w = {
        "The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog.", "Ξεσκεπάζω", "την",
        "ψυχοφθόρα", "βδελυγμία.", "Съешь", "же", "ещё", "этих", "мягких", "французских", "булок,",
        "Příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "ódy."};
    return w;
}

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Words from the list starting at word `first`, up to `characters` code points (cut at a
// space, padded with dots to exactly that many).
std::string wordsUpTo(std::size_t first, std::size_t characters) {
    std::string text;
    std::size_t n = 0;
    for (std::size_t i = first;; ++i) {
        const std::string& w = words()[i % words().size()];
        const std::size_t wn = codePoints(w);
        if (n + wn + 1 > characters) break;
        text += w + " ";
        n += wn + 1;
    }
    while (n < characters) text += ".", ++n;
    return text;
}

// One atlas page's quads as SDL geometry: four vertices and six indices a rectangle (so
// that the software renderer copies each pair of triangles as one rectangle).
struct PageGeometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

void buildGeometry(const GlyphRun& run, const FontAtlas& atlas, std::vector<PageGeometry>& pages) {
    for (PageGeometry& p : pages) p.vertices.clear(), p.indices.clear();
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color tint{static_cast<Uint8>(run.builtinColour >> 16), static_cast<Uint8>(run.builtinColour >> 8),
                         static_cast<Uint8>(run.builtinColour), 255};
    for (const RunEntry& e : run.entries) {
        if (e.source.page < 0 || e.kind == RunEntryKind::Box) continue;  // the text has no boxes
        const AtlasPage& page = atlas.pages[static_cast<std::size_t>(e.source.page)];
        PageGeometry& g = pages[static_cast<std::size_t>(e.source.page)];
        const float x0 = static_cast<float>(e.dest.x), y0 = static_cast<float>(e.dest.y);
        const float x1 = x0 + static_cast<float>(e.dest.width), y1 = y0 + static_cast<float>(e.dest.height);
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        const float u0 = static_cast<float>(e.source.x) / w, v0 = static_cast<float>(e.source.y) / h;
        const float u1 = static_cast<float>(e.source.x + e.source.width) / w;
        const float v1 = static_cast<float>(e.source.y + e.source.height) / h;
        const SDL_Color c = e.kind == RunEntryKind::Glyph ? white : tint;
        const int first = static_cast<int>(g.vertices.size());
        g.vertices.push_back({{x0, y0}, c, {u0, v0}});
        g.vertices.push_back({{x1, y0}, c, {u1, v0}});
        g.vertices.push_back({{x1, y1}, c, {u1, v1}});
        g.vertices.push_back({{x0, y1}, c, {u0, v1}});
        for (const int i : {0, 1, 2, 0, 2, 3}) g.indices.push_back(first + i);
    }
}

struct Setup {
    std::string screenText;               // 40 lines joined by LF
    std::vector<std::string> lines;       // the same lines, for SDL2_ttf
    BitmapFont font;
    FontAtlas atlas;
    TTF_Font* ttf = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> pages;
    GlyphRun run;                          // the screen's run, kept
    std::vector<PageGeometry> geometry;    // its quads, kept
};

TextBox screenBox(std::int32_t height) {
    TextBox box;
    box.x = 12;
    box.y = 12;
    box.width = SurfaceWidth - 24;
    box.height = height - 24;
    box.clip = -1;
    return box;
}

LayoutStyle screenStyle() {
    LayoutStyle style;
    style.wrap = false;
    return style;
}

Setup& setup() {
    static Setup s = [] {
        Setup v;
        for (int i = 0; i < Lines; ++i) {
            v.lines.push_back(wordsUpTo(static_cast<std::size_t>(i) * 3, LineCharacters));
            v.screenText += v.lines.back() + (i + 1 < Lines ? "\n" : "");
        }
        const std::string file = std::string(GRIDFONT_SOURCE_DIR) + "/data/layout/sans17.ini";
        FontLoadOptions options;
        options.depth = 32;
        loadFont(file, v.font, options);
        require(v.font.status == FontStatus::Loaded, "cannot load data/layout/sans17.ini");
        v.atlas = buildFontAtlas(v.font);
        require(v.atlas.status == AtlasStatus::Built, "no atlas of sans17");
        require(TTF_Init() == 0, "SDL2_ttf does not start");
        v.ttf = TTF_OpenFont(TrueTypeFile, PixelSize);
        require(v.ttf != nullptr, "SDL2_ttf cannot open /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

        const std::int32_t lineHeight = v.font.lineHeight > 0 ? v.font.lineHeight : v.font.cellHeight;
        const std::int32_t height = std::max(Lines * std::max(lineHeight, TTF_FontLineSkip(v.ttf)) + 24, 768);
        v.surface = SDL_CreateRGBSurfaceWithFormat(0, SurfaceWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
        require(v.surface != nullptr, "no offscreen surface");
        v.renderer = SDL_CreateSoftwareRenderer(v.surface);
        require(v.renderer != nullptr, "no software renderer");
        for (const AtlasPage& page : v.atlas.pages) {
            SDL_Texture* t = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               page.width, page.height);
            require(t != nullptr && SDL_UpdateTexture(t, nullptr, page.rgba.data(), page.width * 4) == 0,
                    "no texture of an atlas page");
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            v.pages.push_back(t);
        }
        v.run = layoutGlyphRun(v.screenText, v.font, screenBox(height), screenStyle(), &v.atlas, 32);
        v.geometry.resize(v.pages.size());
        buildGeometry(v.run, v.atlas, v.geometry);
        require(v.run.result.lines == Lines, "the screen's text is not 40 lines");
        return v;
    }();
    return s;
}

void clearFrame(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x48, 0xFF);
    SDL_RenderClear(renderer);
}

// One call per page, clipped as the box clips (the run's clip).
void drawGeometry(Setup& s, const GlyphRun& run, const std::vector<PageGeometry>& geometry) {
    const SDL_Rect clip{run.clip.x, run.clip.y, run.clip.width, run.clip.height};
    if (run.clip.width >= 0) SDL_RenderSetClipRect(s.renderer, &clip);
    for (std::size_t p = 0; p < geometry.size(); ++p)
        if (!geometry[p].indices.empty())
            SDL_RenderGeometry(s.renderer, s.pages[p], geometry[p].vertices.data(),
                               static_cast<int>(geometry[p].vertices.size()), geometry[p].indices.data(),
                               static_cast<int>(geometry[p].indices.size()));
    SDL_RenderSetClipRect(s.renderer, nullptr);
}

void perFrame(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * Lines * LineCharacters);
}

void runKept(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        clearFrame(s.renderer);
        drawGeometry(s, s.run, s.geometry);
        SDL_RenderFlush(s.renderer);
    }
    perFrame(state);
}

void runEachFrame(benchmark::State& state) {
    Setup& s = setup();
    const TextBox box = screenBox(s.surface->h);
    const LayoutStyle style = screenStyle();
    std::vector<PageGeometry> geometry(s.pages.size());
    for (auto _ : state) {
        const GlyphRun run = layoutGlyphRun(s.screenText, s.font, box, style, &s.atlas, 32);
        buildGeometry(run, s.atlas, geometry);
        clearFrame(s.renderer);
        drawGeometry(s, run, geometry);
        SDL_RenderFlush(s.renderer);
    }
    perFrame(state);
}

void sdlTtfPerLine(benchmark::State& state) {
    Setup& s = setup();
    const SDL_Color white{0xFF, 0xFF, 0xFF, 0xFF};
    const int skip = TTF_FontLineSkip(s.ttf);
    for (auto _ : state) {
        clearFrame(s.renderer);
        for (int i = 0; i < Lines; ++i) {
            SDL_Surface* line = TTF_RenderUTF8_Blended(s.ttf, s.lines[static_cast<std::size_t>(i)].c_str(), white);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(s.renderer, line);
            const SDL_Rect at{12, 12 + i * skip, line->w, line->h};
            SDL_RenderCopy(s.renderer, texture, nullptr, &at);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(line);
        }
        SDL_RenderFlush(s.renderer);
    }
    perFrame(state);
}

// The kept frame drawn once more and read back, against drawLayoutInto of the same text,
// so that the figures are of drawing the right picture: the colour channels within 1 (SDL's
// blitter rounds its per-pixel alpha mix its own way), or the program stops. The alpha
// channel is left out: SDL's blend leaves the surface's alpha at 254 in places.
void checkFrame(Setup& s) {
    clearFrame(s.renderer);
    drawGeometry(s, s.run, s.geometry);
    SDL_RenderFlush(s.renderer);
    const std::size_t count = static_cast<std::size_t>(s.surface->w) * static_cast<std::size_t>(s.surface->h);
    std::vector<std::uint32_t> frame(count), reference(count, 0xFF203048);
    SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.data(), s.surface->w * 4);
    PixelTarget target;
    target.pixels = reference.data();
    target.width = s.surface->w;
    target.height = s.surface->h;
    target.pitch = s.surface->w * 4;
    target.format = PixelFormat::Argb8888;
    require(drawLayoutInto(target, s.screenText, s.font, screenBox(s.surface->h), screenStyle()).status ==
                TargetStatus::Ready,
            "drawLayoutInto refused the reference's target");
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>(frame[i] >> shift & 0xFF) -
                                             static_cast<int>(reference[i] >> shift & 0xFF)));
        differing += worst > 0;
        largest = std::max(largest, worst);
    }
    std::printf("frame check: %zu of %zu pixels' colours differ from drawLayoutInto of the same text, by %d at most\n",
                differing, count, largest);
    require(largest <= 1, "the frame drawn from the glyph run is not drawLayoutInto's picture");
}

}  // namespace

int run(int argc, char** argv) {
    if (!initialiseBenchmarks(argc, argv, 7, "0.3")) return 1;

    Setup& s = setup();
    std::printf("%d lines of %d characters (%zu glyph images), DejaVu Sans at %d px, SDL's software renderer "
                "into a %dx%d ARGB8888 surface; %zu atlas page(s)\n",
                Lines, LineCharacters, s.run.entries.size(), PixelSize, s.surface->w, s.surface->h, s.pages.size());
    checkFrame(s);
    std::fflush(stdout);

    benchmark::RegisterBenchmark(RunKept, runKept)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(RunEachFrame, runEachFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Peer, sdlTtfPerLine)->Unit(benchmark::kMicrosecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto kept = reporter.medianNanoseconds(RunKept);
    const auto eachFrame = reporter.medianNanoseconds(RunEachFrame);
    const auto peer = reporter.medianNanoseconds(Peer);
    std::printf("\nMedian real time per frame of %d characters; ratio = SDL2_ttf / gridfont\n", Lines * LineCharacters);
    const auto line = [](const char* name, const std::optional<double>& t) {
        if (t) std::printf("  %-36s %9.1f us\n", name, *t / 1e3);
        else std::printf("  %-36s   not run\n", name);
    };
    line(RunKept, kept);
    line(RunEachFrame, eachFrame);
    line(Peer, peer);

    int met = 0, targets = 0;
    std::vector<std::string> missed;
    for (const auto& [name, ours] : {std::pair{RunKept, kept}, std::pair{RunEachFrame, eachFrame}}) {
        ++targets;
        const bool timed = ours && peer && *ours > 0;
        const double ratio = timed ? *peer / *ours : 0;
        const bool ok = timed && ratio >= Target;
        std::printf("%-36s %6.1fx faster   target >= %.0fx  %s\n", name, ratio, Target,
                    !timed ? "not run" : ok ? "met" : "MISSED");
        met += ok ? 1 : 0;
        if (!ok) missed.push_back(std::string(name) + " at least 5x faster per frame than SDL2_ttf");
    }
    for (const std::string& m : missed) std::printf("missed: %s\n", m.c_str());
    std::printf("targets met: %d of %d\n", met, targets);

    for (SDL_Texture* t : s.pages) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(s.renderer);
    SDL_FreeSurface(s.surface);
    TTF_CloseFont(s.ttf);
    TTF_Quit();
    freeFont(s.font);
    benchmark::Shutdown();
    return 0;
}

}  // namespace gridfont::bench

int main(int argc, char** argv) { return gridfont::bench::run(argc, argv); }
