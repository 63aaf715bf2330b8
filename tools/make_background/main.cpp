// make_background: paints the showcase's 1024x768 background, procedurally: a dusk sky
// from deep navy to violet and rose, a striped sun low on the right, scattered stars and a
// glowing perspective grid on the ground, all anti-aliased. Written as PNG.
//
//   make_background OUTPUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/detail/png_writer.h"
#include "programs/options/guarded_main.h"

namespace {

constexpr int W = 1024, H = 768, Horizon = 470;

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour over(Colour base, Colour top, double alpha) { return mix(base, top, alpha); }

Colour sky(double y) {
    const Colour top{8, 10, 38}, middle{48, 22, 92}, low{178, 62, 122};
    const double t = y / Horizon;
    return t < 0.6 ? mix(top, middle, t / 0.6) : mix(middle, low, (t - 0.6) / 0.4);
}

// A small deterministic generator, so the picture is the same on every run.
struct Random {
    unsigned state = 2463534242u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFFFF) / double(0x1000000);
    }
};

double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

}  // namespace

static int runProgram(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: make_background OUTPUT.png\n"
                     "Paints the showcase's 1024x768 background and writes it as PNG.\n");
        return argc == 2 ? 0 : 2;  // 2: a usage error
    }
    std::vector<Colour> image(W * H);
    const double sunX = 780, sunY = 330, sunR = 150;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            Colour c;
            if (y < Horizon) {
                c = sky(y + 0.5);
                // The sun: warm gradient, stripes cut from its lower half, a soft halo.
                const double d = std::hypot(x + 0.5 - sunX, y + 0.5 - sunY);
                const double halo = std::exp(-std::max(0.0, d - sunR) / 60.0) * 0.35;
                c = over(c, Colour{255, 120, 140}, halo);
                const double t = (y + 0.5 - (sunY - sunR)) / (2 * sunR);
                const Colour sun = mix(Colour{255, 236, 140}, Colour{255, 70, 120}, t);
                double inside = coverage(d - sunR);
                if (t > 0.45) {
                    const double band = std::fmod(y + 0.5 - sunY, 22.0);
                    const double gap = 2 + (t - 0.45) * 18;
                    if (band > 0 && band < gap) inside *= 1.0 - std::clamp(std::min(band, gap - band), 0.0, 1.0);
                }
                c = over(c, sun, inside);
            } else {
                // The ground: dark violet, brighter towards the horizon.
                const double depth = (y + 0.5 - Horizon) / (H - Horizon);
                c = mix(Colour{70, 20, 90}, Colour{14, 6, 30}, std::pow(depth, 0.5));
                // Perspective grid: horizontal lines closer together near the horizon,
                // vertical lines running to a vanishing point.
                const double z = 60.0 / (y + 0.5 - Horizon + 6);  // distance along the ground
                const double lineZ = std::fabs(std::fmod(z * 8, 1.0) - 0.5);
                const double pxPerUnit = std::fabs(-60.0 / std::pow(y + 0.5 - Horizon + 6, 2) * 8);
                const double hLine = coverage(lineZ / std::max(pxPerUnit, 1e-6) - 0.5);
                const double lateral = (x + 0.5 - W / 2.0) / (y + 0.5 - Horizon + 6) * 6;
                const double lineX = std::fabs(std::fmod(lateral + 1000.5, 1.0) - 0.5);
                const double dLateral = 6.0 / (y + 0.5 - Horizon + 6);
                const double vLine = coverage(lineX / dLateral - 0.6);
                // Lines fade out towards the horizon, where they would crowd into moire.
                const double fade = std::pow(std::clamp(depth / 0.22, 0.0, 1.0), 1.6);
                const double glow = std::max(hLine, vLine) * (0.35 + 0.65 * depth) * fade;
                c = over(c, Colour{80, 230, 255}, glow);
            }
            image[y * W + x] = c;
        }
    }
    // Stars in the upper sky, some brighter with a little cross.
    Random random;
    for (int i = 0; i < 260; ++i) {
        const int x = static_cast<int>(random.next() * W), y = static_cast<int>(random.next() * (Horizon - 140));
        const double bright = 0.35 + 0.65 * random.next() * random.next();
        image[y * W + x] = over(image[y * W + x], Colour{255, 250, 235}, bright);
        if (bright > 0.7)
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (x + dx >= 0 && x + dx < W && y + dy >= 0)
                    image[(y + dy) * W + x + dx] = over(image[(y + dy) * W + x + dx], Colour{255, 250, 235}, bright * 0.35);
    }
    // A glow along the horizon line.
    for (int y = Horizon - 3; y < Horizon + 3; ++y)
        for (int x = 0; x < W; ++x)
            image[y * W + x] = over(image[y * W + x], Colour{255, 160, 220}, 0.5 * (1 - std::abs(y - Horizon + 0.5) / 3));

    std::vector<std::uint32_t> rgb(W * H);
    for (int i = 0; i < W * H; ++i) {
        auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        rgb[i] = channel(image[i].r) << 16 | channel(image[i].g) << 8 | channel(image[i].b);
    }
    if (!gridfont::writePngRgb(argv[1], W, H, rgb)) {
        std::fprintf(stderr, "make_background: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", argv[1], W, H);
    return 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("make_background", [&] { return runProgram(argc, argv); });
}
