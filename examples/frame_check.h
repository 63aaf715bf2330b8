// What the two renderer examples (sdl_renderer.cpp, opengl.cpp) share: the three scenes
// they draw, gridfont's own drawing of each scene into pixels of the program's own (the
// reference), and the comparison of the frame a renderer read back with it.
//
// A scene is one font, one text, one box and one style:
//   trans  a Trans font (hard-edged glyphs on the mask colour), drawn as the font says;
//   pset   the same font drawn PSet: every pixel of each glyph's rectangle, opaque;
//   alpha  a PNG font drawn with each pixel's own alpha (anti-aliased, shadowed).
// Each text also has characters its font lacks: one the built-in 8x16 set has (drawn in
// the style's builtinColour) where the font has no Latin-1, and one no font has (a
// replacement box), so every kind of run entry is drawn.
//
// Data flow in each example: loadScene (font and atlas) -> the renderer's own drawing of
// layoutGlyphRun's entries -> its frame read back as 0xAARRGGBB -> checkFrame, which draws
// the reference with drawLayoutInto and counts the pixels that differ.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gridfont/gridfont.h>
#include <gridfont/glyph_run.h>

namespace frame_check {

// Every scene's frame: the window's size and the colour it is cleared to (opaque,
// 0xAARRGGBB; the same in the renderer and in the reference).
constexpr std::int32_t FrameWidth = 640;
constexpr std::int32_t FrameHeight = 200;
constexpr std::uint32_t Background = 0xFF203048;

struct Scene {
    const char* name;
    const char* fontFile;     // from the examples folder
    std::int32_t mode;        // LayoutStyle::mode and AtlasOptions::mode: 0 the font's own, 2 PSet
    const char* text;         // UTF-8
    std::int32_t tolerance;   // how far a channel may be from the reference: 0 exact
};

// Per-pixel alpha may come out 1 off: gridfont mixes d + floor((s - d) x a / 256), and a
// renderer rounds its mix its own way (SDL's software blitter in its integer steps;
// opengl.cpp mixes with gridfont's weight in 16 bits a channel and rounds where gridfont
// floors). Hard-edged glyphs and opaque ones only copy pixels, so they must be exact.
inline const Scene Scenes[] = {
    {"trans", "../data/showcase/Fonts/font4.ini", 0,
     "Trans: hard edges, the mask colour left out. Built in: \xC3\xA9 \xC3\xBC \xC3\x9F; "
     "no glyph anywhere: \xE2\x98\x83",
     0},
    {"pset", "../data/showcase/Fonts/font4.ini", 2,
     "PSet: each glyph's whole rectangle, opaque. \xC3\xB1 \xE2\x98\x83", 0},
    {"alpha", "data/unicode30.ini", 0,
     "Alpha: \xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xE2\x82\xAC" "100 \xE2\x80\x94 "
     "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x98\x83",
     1},
};

// The box every scene is laid out in: clipped, so a renderer must clip too (GlyphRun::clip).
inline gridfont::TextBox sceneBox() {
    gridfont::TextBox box;
    box.x = 16;
    box.y = 12;
    box.width = FrameWidth - 32;
    box.height = FrameHeight - 24;
    box.clip = -1;
    box.lineSpacing = 2;
    return box;
}

inline gridfont::LayoutStyle sceneStyle(const Scene& scene) {
    gridfont::LayoutStyle style;
    style.mode = scene.mode;
    style.builtinColour = 0xFFD54F;  // amber built-in characters and boxes
    return style;
}

// A scene's font, loaded without a screen at 32 bits, and its glyphs on atlas pages packed
// for the scene's drawing mode. Says why on stderr when either fails.
struct LoadedScene {
    gridfont::BitmapFont font;
    gridfont::FontAtlas atlas;

    LoadedScene() = default;
    LoadedScene(const LoadedScene&) = delete;  // the atlas points at the font
    LoadedScene& operator=(const LoadedScene&) = delete;
    ~LoadedScene() { gridfont::freeFont(font); }
};

inline bool loadScene(const char* program, const std::string& folder, const Scene& scene, LoadedScene& out) {
    gridfont::FontLoadOptions options;
    options.depth = 32;
    gridfont::LoadReport report;
    gridfont::loadFont(folder + "/" + scene.fontFile, out.font, options, report);
    if (out.font.status != gridfont::FontStatus::Loaded) {
        std::fprintf(stderr, "%s: %s\n", program, report.message().c_str());
        return false;
    }
    gridfont::AtlasOptions atlasOptions;
    atlasOptions.mode = scene.mode;
    out.atlas = gridfont::buildFontAtlas(out.font, atlasOptions);
    if (out.atlas.status != gridfont::AtlasStatus::Built) {
        std::fprintf(stderr, "%s: %s: no atlas: %s\n", program, scene.fontFile, out.atlas.message.c_str());
        return false;
    }
    return true;
}

// The scene's glyph run, laid out as drawLayout lays it out, with its source rectangles
// on the scene's atlas pages.
inline gridfont::GlyphRun sceneRun(const Scene& scene, const LoadedScene& loaded) {
    return gridfont::layoutGlyphRun(scene.text, loaded.font, sceneBox(), sceneStyle(scene), &loaded.atlas, 32);
}

// One textured rectangle of a run entry: where it lands, where it is on its page, and the
// colour its texels are multiplied by (0xAARRGGBB).
struct Quad {
    gridfont::TextRect dest;
    gridfont::AtlasRect source;
    std::uint32_t colour;
};

// The rectangles that draw one entry. A glyph is one rectangle in white (its own
// colours); with Blend its alpha is the entry's constant alpha. A built-in character is
// white on the atlas, tinted by the run's builtinColour. A replacement box is a hollow
// one-pixel rectangle: four thin rectangles of the atlas's white pixel, in builtinColour.
// An entry whose image is on no page (source.page -1) gives none.
inline std::vector<Quad> quadsOf(const gridfont::RunEntry& entry, const gridfont::GlyphRun& run) {
    using gridfont::RunEntryKind;
    if (entry.source.page < 0) return {};
    const std::uint32_t alpha = entry.mode == gridfont::BlitMode::Blend ? static_cast<std::uint32_t>(entry.alpha) : 255;
    const std::uint32_t tint = entry.kind == RunEntryKind::Glyph ? 0xFFFFFF : run.builtinColour & 0xFFFFFF;
    const std::uint32_t colour = alpha << 24 | tint;
    if (entry.kind != RunEntryKind::Box) return {{entry.dest, entry.source, colour}};
    const gridfont::TextRect r = entry.dest;
    std::vector<Quad> edges{{{r.x, r.y, r.width, 1}, entry.source, colour}};
    if (r.height > 1) edges.push_back({{r.x, r.y + r.height - 1, r.width, 1}, entry.source, colour});
    if (r.height > 2) {
        edges.push_back({{r.x, r.y + 1, 1, r.height - 2}, entry.source, colour});
        if (r.width > 1) edges.push_back({{r.x + r.width - 1, r.y + 1, 1, r.height - 2}, entry.source, colour});
    }
    return edges;
}

// Compares a frame read back from a renderer (FrameWidth x FrameHeight values 0xAARRGGBB,
// top row first) with gridfont's own drawing of the scene into a vector of the same
// format. Prints one line; true when no channel is further off than the scene allows.
inline bool checkFrame(const char* program, const Scene& scene, const LoadedScene& loaded,
                       const std::vector<std::uint32_t>& frame) {
    std::vector<std::uint32_t> reference(static_cast<std::size_t>(FrameWidth) * FrameHeight, Background);
    gridfont::PixelTarget target;
    target.pixels = reference.data();
    target.width = FrameWidth;
    target.height = FrameHeight;
    target.pitch = FrameWidth * 4;
    target.format = gridfont::PixelFormat::Argb8888;
    const gridfont::TargetLayoutResult drawn =
        gridfont::drawLayoutInto(target, scene.text, loaded.font, sceneBox(), sceneStyle(scene));
    if (drawn.status != gridfont::TargetStatus::Ready) {
        std::printf("%s: %s: gridfont could not draw the reference: %s\n", program, scene.name,
                    gridfont::targetStatusText(drawn.status));
        return false;
    }
    std::size_t differing = 0, beyond = 0, first = 0;
    std::int32_t largest = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        std::int32_t worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::int32_t a = static_cast<std::int32_t>(frame[i] >> shift & 0xFF);
            const std::int32_t b = static_cast<std::int32_t>(reference[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
        if (worst == 0) continue;
        ++differing;
        largest = std::max(largest, worst);
        if (worst > scene.tolerance && beyond++ == 0) first = i;
    }
    if (beyond == 0) {
        std::printf("%s: %s: %zu of %zu pixels differ from gridfont's own drawing "
                    "(largest difference %d, %d allowed)\n",
                    program, scene.name, differing, reference.size(), largest, scene.tolerance);
        return true;
    }
    std::printf("%s: %s: the frame is not gridfont's drawing: %zu pixels differ by more than %d in a channel "
                "(up to %d), the first at (%zu, %zu): 0x%08X instead of 0x%08X\n",
                program, scene.name, beyond, scene.tolerance, largest, first % FrameWidth, first / FrameWidth,
                static_cast<unsigned>(frame[first]), static_cast<unsigned>(reference[first]));
    return false;
}

}  // namespace frame_check
