// Random and glyph-like pictures for the blit benchmarks.
//
// A glyph is built stroke by stroke (bars, diagonals, rings, as letters are) on a
// boolean cell until its inked share reaches a target drawn from 40-60 %, then written
// out as random ink on the runtime's own mask fill.
#include "bench/bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gridfont/colour.h>

namespace gridfont::bench {

namespace {

using Rng = std::mt19937;

// What imageCreate fills with under ImageFillMask: mask colour, alpha byte zero.
constexpr std::uint32_t MaskPixel = MaskColour32;

int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

std::uint32_t inkPixel(Rng& rng) {
    auto v = static_cast<std::uint32_t>(rng());
    if ((v & 0xFFFFFF) == MaskColour32) v ^= 1;  // ink must never read as mask
    return v;
}

// One glyph cell as ink flags; strokes are tested per pixel, the cell is tiny.
class GlyphCell {
public:
    GlyphCell(int width, int height) : w_(width), h_(height), ink_(width * height, false) {}

    double inkShare() const {
        return static_cast<double>(std::count(ink_.begin(), ink_.end(), true)) / ink_.size();
    }
    bool inked(int x, int y) const { return ink_[y * w_ + x]; }

    void addRandomStroke(Rng& rng) {
        // A one-pixel margin keeps neighbouring glyphs apart, as a font's bearings do.
        const int x0 = 1, y0 = 1, x1 = w_ - 2, y1 = h_ - 2;
        const double t = uniform(rng, 2, 4);
        switch (uniform(rng, 0, 3)) {
        case 0: {  // horizontal bar
            const int len = uniform(rng, 6, x1 - x0 + 1), x = uniform(rng, x0, x1 - len + 1);
            const int y = uniform(rng, y0, y1 - static_cast<int>(t) + 1);
            paint([&](int px, int py) { return px >= x && px < x + len && py >= y && py < y + t; });
            break;
        }
        case 1: {  // vertical bar
            const int len = uniform(rng, 8, y1 - y0 + 1), y = uniform(rng, y0, y1 - len + 1);
            const int x = uniform(rng, x0, x1 - static_cast<int>(t) + 1);
            paint([&](int px, int py) { return py >= y && py < y + len && px >= x && px < x + t; });
            break;
        }
        case 2: {  // diagonal from one edge region to another
            const double ax = uniform(rng, x0, x1), ay = uniform(rng, y0, y0 + 6);
            const double bx = uniform(rng, x0, x1), by = uniform(rng, y1 - 6, y1);
            paint([&](int px, int py) { return segmentDistance(px, py, ax, ay, bx, by) <= t / 2; });
            break;
        }
        default: {  // ring, as in o, e, a
            const double rx = uniform(rng, 4, 9), ry = uniform(rng, 5, 12);
            const double cx = uniform(rng, static_cast<int>(x0 + rx), static_cast<int>(x1 - rx));
            const double cy = uniform(rng, static_cast<int>(y0 + ry), static_cast<int>(y1 - ry));
            paint([&](int px, int py) {
                const double dx = (px - cx) / rx, dy = (py - cy) / ry;
                return std::abs(std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry) <= t / 2;
            });
            break;
        }
        }
    }

private:
    template <typename Inside>
    void paint(Inside inside) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (inside(x, y)) ink_[y * w_ + x] = true;
    }

    static double segmentDistance(double px, double py, double ax, double ay, double bx,
                                  double by) {
        const double vx = bx - ax, vy = by - ay;
        const double len2 = vx * vx + vy * vy;
        const double along = len2 == 0 ? 0 : ((px - ax) * vx + (py - ay) * vy) / len2;
        const double u = std::clamp(along, 0.0, 1.0);
        return std::hypot(px - (ax + u * vx), py - (ay + u * vy));
    }

    int w_, h_;
    std::vector<bool> ink_;
};

}  // namespace

Picture randomPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Rng rng(seed);
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (auto& px : p.pixels) px = static_cast<std::uint32_t>(rng());
    return p;
}

Picture glyphPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Rng rng(seed);
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::int32_t cy = 0; cy < height; cy += GlyphHeight) {
        for (std::int32_t cx = 0; cx < width; cx += GlyphWidth) {
            GlyphCell cell(GlyphWidth, GlyphHeight);
            const double target = std::uniform_real_distribution<double>(0.40, 0.60)(rng);
            // Bounded: a run of strokes that keep overlapping must still end.
            for (int strokes = 0; strokes < 40 && cell.inkShare() < target; ++strokes)
                cell.addRandomStroke(rng);
            for (std::int32_t y = 0; y < GlyphHeight && cy + y < height; ++y)
                for (std::int32_t x = 0; x < GlyphWidth && cx + x < width; ++x)
                    p.pixels[static_cast<std::size_t>(cy + y) * width + cx + x] =
                        cell.inked(x, y) ? inkPixel(rng) : MaskPixel;
        }
    }
    return p;
}

namespace {

std::size_t maskedPixels(const Picture& picture) {
    const auto isMask = [](std::uint32_t v) { return (v & 0xFFFFFF) == MaskColour32; };
    return static_cast<std::size_t>(
        std::count_if(picture.pixels.begin(), picture.pixels.end(), isMask));
}

}  // namespace

double maskShare(const Picture& picture) {
    return static_cast<double>(maskedPixels(picture)) / static_cast<double>(picture.pixels.size());
}

double maskShare(const std::vector<Picture>& pictures) {
    std::size_t masked = 0, all = 0;
    for (const Picture& p : pictures) {
        masked += maskedPixels(p);
        all += p.pixels.size();
    }
    return static_cast<double>(masked) / static_cast<double>(all);
}

}  // namespace gridfont::bench
