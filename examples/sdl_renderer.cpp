// Example 9: gridfont's fonts and layout in a program that draws with SDL_Renderer.
//
// No gridfont screen: the program has its own SDL window and renderer. gridfont gives it
//   - the font's glyphs on atlas pages (buildFontAtlas): RGBA8888 pixels, straight
//     alpha, uploaded once as SDL textures (SDL_PIXELFORMAT_RGBA32, SDL_BLENDMODE_BLEND);
//   - the text laid out (layoutGlyphRun): one entry per glyph with where it lands and
//     where it is on its page, exactly as drawLayout would place it.
// Each frame is then one SDL_RenderGeometry call per atlas page: two triangles a glyph,
// vertex colour white; built-in characters (white on the atlas) tinted by the style's
// builtinColour through the vertex colour; a replacement box as four thin rectangles of
// the atlas's white pixel.
//
// To show that this is the same picture, the example reads the frame back
// (SDL_RenderReadPixels) and compares it with gridfont's own drawing of the same text
// into a std::vector (drawLayoutInto), for a Trans font, the same font drawn PSet, and a
// PNG font with per-pixel alpha (frame_check.h). Exit code 0 when every scene matches,
// 1 when one does not (a sentence says where), 2 when SDL or a font cannot start.
//
// Run it from the examples folder (or give that folder as the argument); the test suite
// uses SDL's software renderer:
//   SDL_RENDER_DRIVER=software ./sdl_renderer
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_check.h"

namespace {

constexpr const char* Program = "sdl_renderer";

SDL_Color sdlColour(std::uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

// The geometry of one atlas page: four vertices and six indices a rectangle. Indexed
// quads also let SDL's software renderer see each pair of triangles as one rectangle and
// copy it straight.
struct PageGeometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void add(const frame_check::Quad& quad, const gridfont::AtlasPage& page) {
        const int first = static_cast<int>(vertices.size());
        const float x0 = static_cast<float>(quad.dest.x), y0 = static_cast<float>(quad.dest.y);
        const float x1 = x0 + static_cast<float>(quad.dest.width), y1 = y0 + static_cast<float>(quad.dest.height);
        // Texture coordinates run 0-1 across the page; pages are powers of two, so these
        // are exact.
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        const float u0 = static_cast<float>(quad.source.x) / w, v0 = static_cast<float>(quad.source.y) / h;
        const float u1 = static_cast<float>(quad.source.x + quad.source.width) / w;
        const float v1 = static_cast<float>(quad.source.y + quad.source.height) / h;
        const SDL_Color c = sdlColour(quad.colour);
        vertices.push_back({{x0, y0}, c, {u0, v0}});
        vertices.push_back({{x1, y0}, c, {u1, v0}});
        vertices.push_back({{x1, y1}, c, {u1, v1}});
        vertices.push_back({{x0, y1}, c, {u0, v1}});
        for (const int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }
};

// Draws one scene and compares what the renderer shows with gridfont's own drawing.
// 0 equal, 1 different, 2 could not draw.
int drawScene(SDL_Renderer* renderer, const std::string& folder, const frame_check::Scene& scene) {
    frame_check::LoadedScene loaded;
    if (!frame_check::loadScene(Program, folder, scene, loaded)) return 2;

    // Once per font: each atlas page becomes a texture.
    std::vector<SDL_Texture*> textures;
    for (const gridfont::AtlasPage& page : loaded.atlas.pages) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 page.width, page.height);
        if (!texture || SDL_UpdateTexture(texture, nullptr, page.rgba.data(), page.width * 4) != 0) {
            std::fprintf(stderr, "%s: cannot make a texture of an atlas page: %s\n", Program, SDL_GetError());
            return 2;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        textures.push_back(texture);
    }

    // Once per text (or when it changes): the run, sorted into one geometry per page.
    const gridfont::GlyphRun run = frame_check::sceneRun(scene, loaded);
    std::vector<PageGeometry> pages(textures.size());
    for (const gridfont::RunEntry& entry : run.entries)
        for (const frame_check::Quad& quad : frame_check::quadsOf(entry, run))
            pages[static_cast<std::size_t>(quad.source.page)].add(
                quad, loaded.atlas.pages[static_cast<std::size_t>(quad.source.page)]);

    // Every frame: clear, clip as the box clips, one call per page.
    const SDL_Color background = sdlColour(frame_check::Background);
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer);
    if (run.clip.width >= 0) {
        const SDL_Rect clip{run.clip.x, run.clip.y, run.clip.width, run.clip.height};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].indices.empty()) continue;
        if (SDL_RenderGeometry(renderer, textures[p], pages[p].vertices.data(),
                               static_cast<int>(pages[p].vertices.size()), pages[p].indices.data(),
                               static_cast<int>(pages[p].indices.size())) != 0) {
            std::fprintf(stderr, "%s: SDL_RenderGeometry failed: %s\n", Program, SDL_GetError());
            return 2;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);

    // Read the frame back before presenting it, as 0xAARRGGBB values.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(frame_check::FrameWidth) * frame_check::FrameHeight);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.data(),
                             frame_check::FrameWidth * 4) != 0) {
        std::fprintf(stderr, "%s: cannot read the frame back: %s\n", Program, SDL_GetError());
        return 2;
    }
    SDL_RenderPresent(renderer);
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    return frame_check::checkFrame(Program, scene, loaded, frame) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: SDL cannot start: %s\n", Program, SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("gridfont with SDL_Renderer", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, frame_check::FrameWidth,
                                          frame_check::FrameHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "%s: no window or renderer: %s\n", Program, SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) std::printf("%s: SDL's %s renderer\n", Program, info.name);

    int status = 0;
    for (const frame_check::Scene& scene : frame_check::Scenes)
        status = std::max(status, drawScene(renderer, folder, scene));
    if (status == 1) std::printf("%s: the renderer's frames are not what gridfont draws\n", Program);

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
