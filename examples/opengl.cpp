// Example 10: gridfont's fonts and layout in a program that draws with OpenGL.
//
// The program has its own window and OpenGL context (made here with SDL2: OpenGL 3.3
// core, or 2.1 where the driver gives no more). gridfont gives it
//   - the font's glyphs on atlas pages (buildFontAtlas): RGBA8888, straight alpha, one
//     texture each (GL_RGBA / GL_UNSIGNED_BYTE, GL_NEAREST: texels are copied, never mixed);
//   - the text laid out (layoutGlyphRun): one entry per glyph with where it lands and
//     where it is on its page, as drawLayout places it.
// The run becomes one vertex buffer (two triangles a glyph, sorted by page), drawn with
// one glDrawArrays per page: the texel times the vertex colour (white for glyphs, the
// style's builtinColour for built-in characters and replacement boxes), blended
// "source over" with straight alpha.
//
// Per-pixel alpha the way gridfont mixes it: gridfont's Alpha blit gives
// d + floor((s - d) x a / 256), a weight of a / 256 where a GPU's blend takes a / 255, and
// an 8-bit framebuffer rounds each weight and product to 8 bits; together they come up to
// 2 apart. So the frame is drawn into a framebuffer object of 16 bits a channel, the
// vertex alpha of Alpha glyphs is 255 / 256 (their weight becomes a / 256), and the frame
// is copied to the window from there. Reading it back as bytes rounds where gridfont
// floors: within 1. Hard-edged and opaque glyphs have weights 0 and 1, and come out exact
// either way; a program that does not need gridfont's rounding draws straight into its
// window the same way.
//
// To show that this is the same picture, the example reads the frame back
// (glReadPixels) and compares it with gridfont's own drawing of the same text into a
// std::vector (drawLayoutInto), for a Trans font, the same font drawn PSet and a PNG font
// with per-pixel alpha (frame_check.h). Exit code 0 when every scene matches, 1 when one
// does not (a sentence says where), 2 when no context or font can be had.
//
// The GL functions are looked up through SDL_GL_GetProcAddress, so the program links
// SDL2 alone, not libGL. Run it from the examples folder (or give that folder as the
// first argument); --gl21 asks for OpenGL 2.1 even where 3.3 is there:
//   ./opengl            LIBGL_ALWAYS_SOFTWARE=1 ./opengl --gl21   (Mesa's llvmpipe)
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "frame_check.h"

namespace {

constexpr const char* Program = "opengl";

// The GL functions this program calls, looked up once the context is current.
struct Gl {
    decltype(&::glViewport) Viewport;
    decltype(&::glClearColor) ClearColor;
    decltype(&::glClear) Clear;
    decltype(&::glEnable) Enable;
    decltype(&::glDisable) Disable;
    decltype(&::glScissor) Scissor;
    decltype(&::glGenTextures) GenTextures;
    decltype(&::glDeleteTextures) DeleteTextures;
    decltype(&::glBindTexture) BindTexture;
    decltype(&::glTexParameteri) TexParameteri;
    decltype(&::glTexImage2D) TexImage2D;
    decltype(&::glPixelStorei) PixelStorei;
    decltype(&::glDrawArrays) DrawArrays;
    decltype(&::glReadPixels) ReadPixels;
    decltype(&::glGetError) GetError;
    decltype(&::glGetString) GetString;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLDELETEBUFFERSPROC DeleteBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;  // 2.1: through ARB_framebuffer_object, the same names
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;        // 3.3 core only
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;        // 3.3 core only
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;  // 3.3 core only

    // True when every function the context's version needs was found.
    bool load(bool core) {
        bool found = true;
        const auto get = [&found](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_GL_GetProcAddress(name));
            if (!function) {
                std::fprintf(stderr, "%s: the GL function %s is missing\n", Program, name);
                found = false;
            }
        };
        get(Viewport, "glViewport");
        get(ClearColor, "glClearColor");
        get(Clear, "glClear");
        get(Enable, "glEnable");
        get(Disable, "glDisable");
        get(Scissor, "glScissor");
        get(GenTextures, "glGenTextures");
        get(DeleteTextures, "glDeleteTextures");
        get(BindTexture, "glBindTexture");
        get(TexParameteri, "glTexParameteri");
        get(TexImage2D, "glTexImage2D");
        get(PixelStorei, "glPixelStorei");
        get(DrawArrays, "glDrawArrays");
        get(ReadPixels, "glReadPixels");
        get(GetError, "glGetError");
        get(GetString, "glGetString");
        get(BlendFuncSeparate, "glBlendFuncSeparate");
        get(GenBuffers, "glGenBuffers");
        get(DeleteBuffers, "glDeleteBuffers");
        get(BindBuffer, "glBindBuffer");
        get(BufferData, "glBufferData");
        get(CreateShader, "glCreateShader");
        get(ShaderSource, "glShaderSource");
        get(CompileShader, "glCompileShader");
        get(GetShaderiv, "glGetShaderiv");
        get(GetShaderInfoLog, "glGetShaderInfoLog");
        get(DeleteShader, "glDeleteShader");
        get(CreateProgram, "glCreateProgram");
        get(AttachShader, "glAttachShader");
        get(BindAttribLocation, "glBindAttribLocation");
        get(LinkProgram, "glLinkProgram");
        get(GetProgramiv, "glGetProgramiv");
        get(GetProgramInfoLog, "glGetProgramInfoLog");
        get(UseProgram, "glUseProgram");
        get(DeleteProgram, "glDeleteProgram");
        get(GetUniformLocation, "glGetUniformLocation");
        get(Uniform1i, "glUniform1i");
        get(Uniform2f, "glUniform2f");
        get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        get(VertexAttribPointer, "glVertexAttribPointer");
        get(GenFramebuffers, "glGenFramebuffers");
        get(BindFramebuffer, "glBindFramebuffer");
        get(DeleteFramebuffers, "glDeleteFramebuffers");
        get(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
        get(CheckFramebufferStatus, "glCheckFramebufferStatus");
        get(GenRenderbuffers, "glGenRenderbuffers");
        get(BindRenderbuffer, "glBindRenderbuffer");
        get(DeleteRenderbuffers, "glDeleteRenderbuffers");
        get(RenderbufferStorage, "glRenderbufferStorage");
        get(BlitFramebuffer, "glBlitFramebuffer");
        if (core) {
            get(GenVertexArrays, "glGenVertexArrays");
            get(BindVertexArray, "glBindVertexArray");
            get(DeleteVertexArrays, "glDeleteVertexArrays");
        }
        return found;
    }
};

// One vertex: the position in window pixels (top-left origin), the texture coordinate
// (0-1 across the page) and the colour the texel is multiplied by (0-1; floats, so that
// an alpha of 255 / 256 is exact).
struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
};

// The weight of a texel's alpha in the mix, as gridfont's blits weigh it: Alpha
// (s - d) x a / 256, Blend (s - d) x (alpha + 1) / 256; Trans and PSet copy (texel alpha
// 0 or 255, weight 0 or 1).
float alphaWeight(const gridfont::RunEntry& entry) {
    switch (entry.mode) {
    case gridfont::BlitMode::Alpha: return 255.0f / 256.0f;
    case gridfont::BlitMode::Blend: return static_cast<float>(entry.alpha + 1) / 256.0f;
    default: return 1.0f;
    }
}

// The shaders in the two dialects: GLSL 3.30 for a core context, 1.20 for OpenGL 2.1.
// Positions are window pixels, turned into clip space with y pointing down.
constexpr const char* VertexShader330 = R"(#version 330 core
uniform vec2 frame;
in vec2 position;
in vec2 texel;
in vec4 colour;
out vec2 uv;
out vec4 tint;
void main() {
    uv = texel;
    tint = colour;
    gl_Position = vec4(position.x / frame.x * 2.0 - 1.0, 1.0 - position.y / frame.y * 2.0, 0.0, 1.0);
})";
constexpr const char* FragmentShader330 = R"(#version 330 core
uniform sampler2D page;
in vec2 uv;
in vec4 tint;
out vec4 result;
void main() { result = texture(page, uv) * tint; })";
constexpr const char* VertexShader120 = R"(#version 120
uniform vec2 frame;
attribute vec2 position;
attribute vec2 texel;
attribute vec4 colour;
varying vec2 uv;
varying vec4 tint;
void main() {
    uv = texel;
    tint = colour;
    gl_Position = vec4(position.x / frame.x * 2.0 - 1.0, 1.0 - position.y / frame.y * 2.0, 0.0, 1.0);
})";
constexpr const char* FragmentShader120 = R"(#version 120
uniform sampler2D page;
varying vec2 uv;
varying vec4 tint;
void main() { gl_FragColor = texture2D(page, uv) * tint; })";

GLuint compile(const Gl& gl, GLenum kind, const char* source) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = "";
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s: a shader does not compile: %s\n", Program, log);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// The program drawing textured, tinted triangles; 0 when it cannot be made.
GLuint makeProgram(const Gl& gl, bool core) {
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, core ? VertexShader330 : VertexShader120);
    const GLuint fragment = compile(gl, GL_FRAGMENT_SHADER, core ? FragmentShader330 : FragmentShader120);
    if (!vertex || !fragment) return 0;
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.BindAttribLocation(program, 0, "position");
    gl.BindAttribLocation(program, 1, "texel");
    gl.BindAttribLocation(program, 2, "colour");
    gl.LinkProgram(program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = "";
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "%s: the shaders do not link: %s\n", Program, log);
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Two triangles of a quad, appended; alpha is the weight of the texels' alpha.
void addQuad(std::vector<Vertex>& out, const frame_check::Quad& quad, float alpha, const gridfont::AtlasPage& page) {
    const float x0 = static_cast<float>(quad.dest.x), y0 = static_cast<float>(quad.dest.y);
    const float x1 = x0 + static_cast<float>(quad.dest.width), y1 = y0 + static_cast<float>(quad.dest.height);
    const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
    const float u0 = static_cast<float>(quad.source.x) / w, v0 = static_cast<float>(quad.source.y) / h;
    const float u1 = static_cast<float>(quad.source.x + quad.source.width) / w;
    const float v1 = static_cast<float>(quad.source.y + quad.source.height) / h;
    const float r = static_cast<float>(quad.colour >> 16 & 0xFF) / 255.0f;
    const float g = static_cast<float>(quad.colour >> 8 & 0xFF) / 255.0f;
    const float b = static_cast<float>(quad.colour & 0xFF) / 255.0f, a = alpha;
    const Vertex corners[4] = {{x0, y0, u0, v0, r, g, b, a}, {x1, y0, u1, v0, r, g, b, a},
                               {x1, y1, u1, v1, r, g, b, a}, {x0, y1, u0, v1, r, g, b, a}};
    for (const int i : {0, 1, 2, 0, 2, 3}) out.push_back(corners[i]);
}

// Draws one scene and compares what OpenGL shows with gridfont's own drawing.
// 0 equal, 1 different, 2 could not draw.
int drawScene(const Gl& gl, GLuint framebuffer, SDL_Window* window, const std::string& folder,
              const frame_check::Scene& scene) {
    frame_check::LoadedScene loaded;
    if (!frame_check::loadScene(Program, folder, scene, loaded)) return 2;

    // Once per font: a texture per atlas page, sampled nearest.
    std::vector<GLuint> textures(loaded.atlas.pages.size());
    gl.GenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t p = 0; p < textures.size(); ++p) {
        const gridfont::AtlasPage& page = loaded.atlas.pages[p];
        gl.BindTexture(GL_TEXTURE_2D, textures[p]);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      page.rgba.data());
    }

    // Once per text: the run as one vertex buffer, each page's triangles together.
    const gridfont::GlyphRun run = frame_check::sceneRun(scene, loaded);
    std::vector<std::vector<Vertex>> perPage(textures.size());
    for (const gridfont::RunEntry& entry : run.entries)
        for (const frame_check::Quad& quad : frame_check::quadsOf(entry, run))
            addQuad(perPage[static_cast<std::size_t>(quad.source.page)], quad, alphaWeight(entry),
                    loaded.atlas.pages[static_cast<std::size_t>(quad.source.page)]);
    std::vector<Vertex> vertices;
    std::vector<GLint> firsts;
    for (const std::vector<Vertex>& page : perPage) {
        firsts.push_back(static_cast<GLint>(vertices.size()));
        vertices.insert(vertices.end(), page.begin(), page.end());
    }
    firsts.push_back(static_cast<GLint>(vertices.size()));
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.EnableVertexAttribArray(2);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, r)));

    // Every frame: clear, clip as the box clips, one draw per page.
    const std::uint32_t bg = frame_check::Background;
    gl.ClearColor(static_cast<float>(bg >> 16 & 0xFF) / 255.0f, static_cast<float>(bg >> 8 & 0xFF) / 255.0f,
                  static_cast<float>(bg & 0xFF) / 255.0f, static_cast<float>(bg >> 24) / 255.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    if (run.clip.width >= 0) {
        // GL counts rows from the bottom.
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(run.clip.x, frame_check::FrameHeight - run.clip.y - run.clip.height, run.clip.width,
                   run.clip.height);
    }
    for (std::size_t p = 0; p < textures.size(); ++p) {
        if (firsts[p + 1] == firsts[p]) continue;
        gl.BindTexture(GL_TEXTURE_2D, textures[p]);
        gl.DrawArrays(GL_TRIANGLES, firsts[p], firsts[p + 1] - firsts[p]);
    }
    gl.Disable(GL_SCISSOR_TEST);

    // Read the frame back from the framebuffer object as bytes R, G, B, A, bottom row
    // first; then show it: copied to the window's back buffer, swapped.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame_check::FrameWidth) * frame_check::FrameHeight * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, frame_check::FrameWidth, frame_check::FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = gl.GetError();
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, frame_check::FrameWidth, frame_check::FrameHeight, 0, 0, frame_check::FrameWidth,
                       frame_check::FrameHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.DeleteBuffers(1, &buffer);
    gl.DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "%s: OpenGL reported error 0x%04X while drawing\n", Program, error);
        return 2;
    }
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(frame_check::FrameWidth) * frame_check::FrameHeight);
    for (std::int32_t y = 0; y < frame_check::FrameHeight; ++y)
        for (std::int32_t x = 0; x < frame_check::FrameWidth; ++x) {
            const std::uint8_t* p =
                &rgba[(static_cast<std::size_t>(frame_check::FrameHeight - 1 - y) * frame_check::FrameWidth + x) * 4];
            frame[static_cast<std::size_t>(y) * frame_check::FrameWidth + x] =
                static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        }
    return frame_check::checkFrame(Program, scene, loaded, frame) ? 0 : 1;
}

// Asks for a context of a version (core profile from 3.2 on); null when the driver has none.
SDL_GLContext makeContext(SDL_Window* window, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, major >= 3 ? SDL_GL_CONTEXT_PROFILE_CORE : 0);
    return SDL_GL_CreateContext(window);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = ".";
    bool only21 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gl21") == 0)
            only21 = true;
        else
            folder = argv[i];
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: SDL cannot start: %s\n", Program, SDL_GetError());
        return 2;
    }
    // The window: eight bits a channel and a double buffer; each frame is copied into its
    // back buffer from the framebuffer object, then shown.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("gridfont with OpenGL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          frame_check::FrameWidth, frame_check::FrameHeight, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "%s: no OpenGL window: %s\n", Program, SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_GLContext context = only21 ? nullptr : makeContext(window, 3, 3);
    const bool core = context != nullptr;
    if (!context) context = makeContext(window, 2, 1);
    Gl gl{};
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !gl.load(core)) {
        std::fprintf(stderr, "%s: no OpenGL 3.3 or 2.1 context: %s\n", Program, SDL_GetError());
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    std::printf("%s: OpenGL %s (%s), %s\n", Program, reinterpret_cast<const char*>(gl.GetString(GL_VERSION)),
                core ? "3.3 core asked" : "2.1 asked", reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)));

    // The frame's framebuffer object: 16 bits a channel (see the top of this file).
    GLuint framebuffer = 0, colour = 0;
    gl.GenRenderbuffers(1, &colour);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA16, frame_check::FrameWidth, frame_check::FrameHeight);
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) std::fprintf(stderr, "%s: no framebuffer object of 16 bits a channel\n", Program);

    int status = 2;
    const GLuint program = complete ? makeProgram(gl, core) : 0;
    if (program) {
        GLuint vertexArray = 0;
        if (core) {  // a core context draws nothing without a vertex array object
            gl.GenVertexArrays(1, &vertexArray);
            gl.BindVertexArray(vertexArray);
        }
        gl.UseProgram(program);
        gl.Uniform2f(gl.GetUniformLocation(program, "frame"), static_cast<float>(frame_check::FrameWidth),
                     static_cast<float>(frame_check::FrameHeight));
        gl.Uniform1i(gl.GetUniformLocation(program, "page"), 0);
        gl.Viewport(0, 0, frame_check::FrameWidth, frame_check::FrameHeight);
        // Straight alpha, "source over": colour = src x a + dst x (1 - a); the alpha
        // channel = a + dst alpha x (1 - a), as gridfont writes a target's alpha.
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        status = 0;
        for (const frame_check::Scene& scene : frame_check::Scenes)
            status = std::max(status, drawScene(gl, framebuffer, window, folder, scene));
        if (status == 1) std::printf("%s: OpenGL's frames are not what gridfont draws\n", Program);
        if (core) gl.DeleteVertexArrays(1, &vertexArray);
        gl.DeleteProgram(program);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteRenderbuffers(1, &colour);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
