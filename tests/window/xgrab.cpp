// xgrab: reads a window back from the X server, for the real-window test.
//
//   xgrab [--name NAME] [--wait SECONDS] [--id] [--size WxH] [--png FILE]
//         [--expect X,Y,RRGGBB]... [--close]
//   xgrab --root --png FILE
//
// Finds the viewable window called NAME (default "gridfont"), polling up to --wait
// seconds, by walking the whole window tree, so it works with or without a window manager
// in between. --id prints its id for xdotool; --size checks its size; the window's pixels
// (XGetImage, turned into 0xRRGGBB through the visual's masks) go to --png and are held to
// every --expect exactly; --close then sends the window manager's close request
// (WM_DELETE_WINDOW), which is what the title bar's close button does.
// Exit status: 0 all good, 1 a check failed, 2 no display, no window or bad arguments.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/detail/png_writer.h"

namespace {

struct Expectation {
    int x, y;
    std::uint32_t rgb;
};

struct Options {
    std::string name = "gridfont";
    double waitSeconds = 0;
    bool root = false, printId = false, close = false;
    int width = 0, height = 0;
    std::string png;
    std::vector<Expectation> expectations;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "xgrab: %s\n", message.c_str());
    std::exit(2);
}

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--name") o.name = value();
        else if (arg == "--wait") o.waitSeconds = std::atof(value());
        else if (arg == "--root") o.root = true;
        else if (arg == "--id") o.printId = true;
        else if (arg == "--close") o.close = true;
        else if (arg == "--png") o.png = value();
        else if (arg == "--size") {
            if (std::sscanf(value(), "%dx%d", &o.width, &o.height) != 2) fail("--size wants WxH");
        } else if (arg == "--expect") {
            Expectation e{};
            if (std::sscanf(value(), "%d,%d,%x", &e.x, &e.y, &e.rgb) != 3)
                fail("--expect wants X,Y,RRGGBB");
            o.expectations.push_back(e);
        } else {
            fail("unknown argument " + arg);
        }
    }
    return o;
}

bool isViewableAndNamed(Display* display, Window window, const std::string& name) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    char* title = nullptr;
    if (!XFetchName(display, window, &title) || title == nullptr) return false;
    const bool match = name == title;
    XFree(title);
    return match;
}

Window findWindow(Display* display, Window under, const std::string& name) {
    if (isViewableAndNamed(display, under, name)) return under;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindow(display, children[i], name);
    if (children != nullptr) XFree(children);
    return found;
}

int lowestBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    return shift;
}

// The window's pixels as 0xRRGGBB; assumes a TrueColor visual with 8-bit channels, which is
// what Xvfb -screen 0 WxHx24 gives.
std::vector<std::uint32_t> grab(Display* display, Window window, int& width, int& height) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) fail("XGetImage failed");
    const int redShift = lowestBit(image->red_mask), greenShift = lowestBit(image->green_mask),
              blueShift = lowestBit(image->blue_mask);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            rgb[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint32_t>(((p & image->red_mask) >> redShift) << 16 |
                                           ((p & image->green_mask) >> greenShift) << 8 |
                                           ((p & image->blue_mask) >> blueShift));
        }
    XDestroyImage(image);
    return rgb;
}

void sendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Windows come and go while the tree is walked; a query on one that just went is no reason
// to stop (Xlib's default handler would end the process).
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseArguments(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) fail("cannot open the X display");
    XSetErrorHandler(ignoreXError);

    Window window = 0;
    if (o.root) {
        window = DefaultRootWindow(display);
    } else {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<long>(o.waitSeconds * 1000));
        while ((window = findWindow(display, DefaultRootWindow(display), o.name)) == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                fail("no viewable window named '" + o.name + "'");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (o.printId) std::printf("%lu\n", static_cast<unsigned long>(window));

    int status = 0;
    if (!o.png.empty() || !o.expectations.empty() || o.width > 0) {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> rgb = grab(display, window, width, height);
        if (o.width > 0 && (width != o.width || height != o.height)) {
            std::fprintf(stderr, "xgrab: window is %dx%d, expected %dx%d\n", width, height,
                         o.width, o.height);
            status = 1;
        }
        if (!o.png.empty() && !gridfont::writePngRgb(o.png, width, height, rgb))
            fail("cannot write " + o.png);
        for (const Expectation& e : o.expectations) {
            if (e.x < 0 || e.y < 0 || e.x >= width || e.y >= height) {
                std::fprintf(stderr, "xgrab: (%d,%d) lies outside the %dx%d window\n", e.x, e.y,
                             width, height);
                status = 1;
                continue;
            }
            const std::uint32_t got = rgb[static_cast<std::size_t>(e.y) * width + e.x];
            if (got != e.rgb) {
                std::fprintf(stderr, "xgrab: pixel (%d,%d) is %06X, expected %06X\n", e.x, e.y,
                             got, e.rgb);
                status = 1;
            }
        }
    }
    if (o.close) sendClose(display, window);
    XCloseDisplay(display);
    return status;
}
