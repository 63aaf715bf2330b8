// The window backend on SDL2: one window the size of the screen mode, a streaming texture
// the visible page is shown through, and the event pump that feeds keys and close clicks
// into the runtime.
//
// At a refresh point the backend first drains SDL's event queue, at most once a
// millisecond (keys become set-1 scan codes through sdl_scancodes.h; sleeps drain it on
// every slice). Then, when no screen lock is held and a frame is due
// (forced, or ~1/60 s since the last one), the page the runtime hands in (the visible
// one, ShownPage) is converted to XRGB8888
// straight into the locked texture, copied 1:1 onto the window and presented. The texture
// keeps the last whole frame, so a window uncovered during a lock is redrawn from it
// rather than from a half-drawn page.
#include "runtime/detail/backend.h"

#ifdef GRIDFONT_HAVE_SDL2

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gridfont/colour.h>
#include "runtime/detail/sdl_scancodes.h"

namespace gridfont {

namespace {

constexpr int FramesPerSecond = 60;
constexpr int PumpsPerSecond = 1000;  // asking the X server costs ~2 us; keys need no finer
constexpr Uint32 SleepSliceMs = 5;  // how late a sleep may notice a key press

[[noreturn]] void windowError(const char* what) {
    std::fprintf(stderr, "gridfont: %s: %s\n", what, SDL_GetError());
    std::exit(2);
}

// One row of the page as XRGB8888. The X byte is left as it comes: the texture format
// tells the renderer to ignore it, and at 32 bits that is the page's alpha byte.
void convertRow(const std::uint8_t* in, std::uint32_t* out, std::int32_t width,
                std::int32_t bytesPerPixel, const Palette& palette) {
    switch (bytesPerPixel) {
    case 1:
        for (std::int32_t x = 0; x < width; ++x) out[x] = palette[in[x]];
        break;
    case 2:
        for (std::int32_t x = 0; x < width; ++x)
            out[x] = rgbFrom565(static_cast<std::uint32_t>(in[2 * x] | in[2 * x + 1] << 8));
        break;
    default:
        std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
    }
}

class SdlBackend final : public Backend {
public:
    SdlBackend()
        : frequency_(SDL_GetPerformanceFrequency()),
          start_(SDL_GetPerformanceCounter()),
          frameTicks_(frequency_ / FramesPerSecond),
          pumpTicks_(frequency_ / PumpsPerSecond) {
        // Typed text is not used; without this SDL may start an input method per window.
        SDL_StopTextInput();
    }

    ~SdlBackend() override { shutDown(); }

    const char* name() const override { return "window"; }

    void desktopSize(std::int32_t& width, std::int32_t& height) override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = 1024;
            height = 768;
        }
    }

    void screenOpened(std::int32_t width, std::int32_t height) override {
        if (window_ == nullptr) {
            // Neither resizable nor high-DPI: a window pixel is a page pixel.
            window_ = SDL_CreateWindow("gridfont", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
            if (window_ == nullptr) windowError("cannot open a window");
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (renderer_ == nullptr) windowError("cannot draw into the window");
        } else {
            SDL_SetWindowSize(window_, width, height);
        }
        if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height);
            if (texture_ == nullptr) windowError("cannot make the window's texture");
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            textureWidth_ = width;
            textureHeight_ = height;
        }
    }

    // Reading the counter is all a refresh costs between pumps and frames, so a program
    // that polls keys in a tight loop still gets its frames on time without paying for them.
    void refresh(const ShownPage& shown, bool force) override {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now - lastPump_ >= pumpTicks_) pumpEvents(now);
        show(shown, force, now);
    }

    void keyPolled(const ShownPage&) override {}

    double seconds() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(frequency_);
    }

    void sleep(const ShownPage& shown, std::int64_t ms, bool endOnPress, std::uint64_t pressesBefore) override {
        const bool noDeadline = ms < 0 && endOnPress;
        const Uint64 msTicks = static_cast<Uint64>(std::max<std::int64_t>(ms, 0));
        // Split so that long sleeps cannot overflow the product with the frequency.
        const Uint64 deadline = SDL_GetPerformanceCounter() + msTicks / 1000 * frequency_ +
                                msTicks % 1000 * frequency_ / 1000;
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            pumpEvents(now);
            show(shown, false, now);
            if (endOnPress && pressCount() > pressesBefore) return;
            Uint32 slice = SleepSliceMs;
            if (!noDeadline) {
                if (now >= deadline) return;
                const Uint64 leftMs = ((deadline - now) * 1000 + frequency_ - 1) / frequency_;
                slice = static_cast<Uint32>(std::min<Uint64>(leftMs, SleepSliceMs));
            }
            SDL_Delay(slice);
        }
    }

    void programEnding(const ShownPage& shown, std::int32_t) override {
        if (window_ != nullptr && !shown.locked && uploadPage(shown)) presentTexture();
        shutDown();
    }

private:
    void pumpEvents(Uint64 now) {
        lastPump_ = now;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_KEYDOWN:
                // Auto-repeat is not a new press: a held key must not end waits by itself.
                // Keys without a set-1 code still count as presses, so any key ends a wait.
                if (event.key.repeat == 0)
                    keyPressed(pcScanCodeForSdl(event.key.keysym.scancode));
                break;
            case SDL_KEYUP: keyReleased(pcScanCodeForSdl(event.key.keysym.scancode)); break;
            case SDL_WINDOWEVENT: windowEvent(event.window.event); break;
            default:
                // SDL_QUIT is left alone: the close button is already counted as the window
                // event, and it must only end a wait for a key, never the program.
                break;
            }
        }
    }

    void windowEvent(Uint8 kind) {
        switch (kind) {
        case SDL_WINDOWEVENT_CLOSE: closeButtonClicked(); break;
        case SDL_WINDOWEVENT_EXPOSED: redrawNeeded_ = true; break;
        // Releases that happen in another window never reach us; without this a key held
        // while the focus moves away would stay down for good.
        case SDL_WINDOWEVENT_FOCUS_LOST: releaseAllKeys(); break;
        default: break;
        }
    }

    // Brings the window up to date when a frame is due and no lock forbids it; under a
    // lock only an uncovered window is repainted, from the last whole frame.
    void show(const ShownPage& shown, bool force, Uint64 now) {
        if (window_ == nullptr) return;
        if (shown.locked) {
            if (redrawNeeded_) presentTexture();
            return;
        }
        if (!force && !redrawNeeded_ && now - lastFrame_ < frameTicks_) return;
        if (uploadPage(shown)) presentTexture();
        lastFrame_ = now;
    }

    // Converts the page shown into the texture. False when there is nothing to show.
    bool uploadPage(const ShownPage& shown) {
        const ImageLayout& page = shown.page;
        if (page.pixels == nullptr || shown.palette == nullptr || page.width != textureWidth_ ||
            page.height != textureHeight_)
            return false;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
        auto* out = static_cast<std::uint8_t*>(pixels);
        for (std::int32_t y = 0; y < page.height; ++y)
            convertRow(page.pixels + static_cast<std::size_t>(y) * page.pitch,
                       reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(y) * pitch),
                       page.width, page.bytesPerPixel, *shown.palette);
        SDL_UnlockTexture(texture_);
        return true;
    }

    void presentTexture() {
        // An explicit target keeps the copy 1:1 even while a resize is still on its way.
        const SDL_Rect target{0, 0, textureWidth_, textureHeight_};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        redrawNeeded_ = false;
    }

    void shutDown() {
        if (finished_) return;
        finished_ = true;
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_Quit();
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::int32_t textureWidth_ = 0;
    std::int32_t textureHeight_ = 0;
    Uint64 frequency_;
    Uint64 start_;
    Uint64 frameTicks_;
    Uint64 pumpTicks_;
    Uint64 lastFrame_ = 0;
    Uint64 lastPump_ = 0;
    bool redrawNeeded_ = false;
    bool finished_ = false;
};

// SDL falls back to these when it finds no display; they show nothing to anyone.
bool isInvisibleDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && driver != nullptr && SDL_strcasecmp(asked, driver) == 0;
}

// A hidden window, opened and closed at once: a display that takes SDL but gives no
// windows is found here, before the program has drawn anything.
bool probeWindowOpens() {
    SDL_Window* probe = SDL_CreateWindow("gridfont", SDL_WINDOWPOS_UNDEFINED,
                                         SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    SDL_DestroyWindow(probe);
    return true;
}

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(std::string& why) {
    // Ctrl-C and kill must end the program as usual, not turn into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A program window, not a full-screen game: let the desktop compose it as usual.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL cannot start its video: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !driverAskedFor(driver)) {
        why = std::string("SDL found only its ") + driver + " driver";
        SDL_Quit();
        return nullptr;
    }
    if (!probeWindowOpens()) {
        why = std::string("SDL cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlBackend>();
}

}  // namespace gridfont

#else  // built without the window backend

namespace gridfont {
std::unique_ptr<Backend> makeWindowBackend(std::string& why) {
    why = "this build has no window backend";
    return nullptr;
}
}  // namespace gridfont

#endif
