// Picture synthesis: per-column and per-row tables carry the smooth part (gradient plus slow
// waves, different for each channel); value noise shared by the channels carries texture
// (fine grain) and objects (large blobs with hard edges), as the channels of a photo move
// together; a hash of the sample position adds sensor noise whose strength changes from
// tile to tile, so there are calm areas and busy ones. Without the correlated parts the
// encoder would pick the Average filter for nearly every row, which photos do not do.
// A clean band at the top (varying along x only: Sub territory) and one at the bottom
// (vertical bars: Up territory) stand in for sky and for drawn, screenshot-like areas.
#include "bench/png_bench_pixels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gridfont::bench {

namespace {

constexpr int TileShift = 7;  // noise strength is chosen per 128 x 128 tile
constexpr std::array<std::uint32_t, 4> NoiseMasks8 = {0, 1, 3, 7};
constexpr int GrainShift = 3;   // texture lattice every 8 pixels
constexpr int ObjectShift = 6;  // object lattice every 64 pixels
constexpr std::int32_t GrainAmplitude = 28;
constexpr std::int32_t ObjectStep = 36;  // brightness jump at an object's edge
constexpr std::array<std::uint32_t, 4> NoiseMasks16 = {63, 255, 511, 1023};

struct ChannelShape {
    double gradientX, gradientY;  // share of the full range crossed left->right, top->bottom
    double wavesX, wavesY;        // wave periods across the picture
    double phase;
};

constexpr std::array<ChannelShape, 3> ChannelShapes = {{
    {0.45, 0.10, 1.5, 2.0, 0.3},
    {0.15, 0.40, 2.5, 1.0, 1.7},
    {-0.30, 0.25, 1.0, 3.0, 4.1},
}};

constexpr double WaveAmplitude = 28.0;

std::uint32_t hashPosition(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
    std::uint32_t h = x * 0x9E3779B1u + y * 0x85EBCA77u + salt * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

std::uint32_t sampleHash(std::int32_t x, std::int32_t y, std::uint32_t salt) {
    return hashPosition(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), salt);
}

// Sum of two uniform values: a triangular spread around zero, closer to sensor noise than a
// flat one.
std::int32_t noise(std::uint32_t h, std::uint32_t mask, int secondShift) {
    return static_cast<std::int32_t>((h & mask) + ((h >> secondShift) & mask)) -
           static_cast<std::int32_t>(mask);
}

// Bilinear interpolation between hashed lattice values, in -256..255.
std::int32_t valueNoise(std::int32_t x, std::int32_t y, int shift, std::uint32_t salt) {
    const std::int32_t cell = 1 << shift;
    const auto cx = static_cast<std::uint32_t>(x >> shift),
               cy = static_cast<std::uint32_t>(y >> shift);
    const std::int32_t fx = x & (cell - 1), fy = y & (cell - 1);
    auto lattice = [&](std::uint32_t dx, std::uint32_t dy) {
        return static_cast<std::int32_t>(hashPosition(cx + dx, cy + dy, salt) & 511) - 256;
    };
    const std::int32_t top = lattice(0, 0) * (cell - fx) + lattice(1, 0) * fx;
    const std::int32_t bottom = lattice(0, 1) * (cell - fx) + lattice(1, 1) * fx;
    return (top * (cell - fy) + bottom * fy) >> (2 * shift);
}

// What the channels share: grain plus objects, in 8-bit sample units.
std::int32_t sharedDetail(std::int32_t x, std::int32_t y) {
    const std::int32_t grain = valueNoise(x, y, GrainShift, 11) * GrainAmplitude / 256;
    const std::int32_t object = valueNoise(x, y, ObjectShift, 13) > 40 ? ObjectStep : 0;
    return grain + object;
}

enum class Band { Photo, AlongX, Bars };

Band bandOf(std::int32_t y, std::int32_t height) {
    if (y < height / 16) return Band::AlongX;
    if (y >= height - height / 16) return Band::Bars;
    return Band::Photo;
}

std::uint32_t tileMaskIndex(std::int32_t x, std::int32_t y) {
    return sampleHash(x >> TileShift, y >> TileShift, 99) & 3;
}

// The smooth part of one channel along one axis, in 8-bit sample units.
std::vector<std::int32_t> axisTable(std::int32_t length, double gradient, double waves,
                                    double phase) {
    std::vector<std::int32_t> table(static_cast<std::size_t>(length));
    const double span = std::max(1, length - 1);
    for (std::int32_t i = 0; i < length; ++i) {
        const double t = i / span;
        const double ramp = gradient >= 0 ? gradient * t : -gradient * (1 - t);
        table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(
            255 * ramp + WaveAmplitude * std::sin(2 * std::numbers::pi * waves * t + phase)));
    }
    return table;
}

struct SmoothField {
    std::array<std::vector<std::int32_t>, 3> columns, rows;

    SmoothField(std::int32_t width, std::int32_t height) {
        for (std::size_t c = 0; c < 3; ++c) {
            const ChannelShape& s = ChannelShapes[c];
            columns[c] = axisTable(width, s.gradientX, s.wavesX, s.phase);
            rows[c] = axisTable(height, s.gradientY, s.wavesY, s.phase * 0.5);
        }
    }
    std::int32_t at(std::size_t channel, std::int32_t x, std::int32_t y) const {
        return 64 + columns[channel][static_cast<std::size_t>(x)] +
               rows[channel][static_cast<std::size_t>(y)];
    }
    // The clean bands, no noise: the column table slid sideways by a different amount on
    // every row (so neither the row above nor Paeth predict it), or 16-pixel bars.
    std::int32_t inBand(Band band, std::size_t channel, std::int32_t x, std::int32_t y) const {
        const auto c = static_cast<std::uint32_t>(channel);
        if (band == Band::AlongX) {
            const std::uint32_t slide = sampleHash(0, y, 20 + c);
            const auto at = (static_cast<std::uint32_t>(x) + slide) % columns[channel].size();
            return 64 + columns[channel][at];
        }
        return 64 + static_cast<std::int32_t>(sampleHash(x >> 4, 0, 30 + c) & 127);
    }
};

std::uint8_t clamp8(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Opaque in the middle, a wide soft edge, clear in the corners: a cut-out photo.
std::uint8_t cutOutAlpha(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         std::uint32_t h, std::uint32_t mask) {
    const double dx = (x + 0.5) / width - 0.5, dy = (y + 0.5) / height - 0.5;
    const double d = (dx * dx + dy * dy) / 0.2;  // 1 at about 0.45 of the picture from its centre
    if (d < 0.5) return 255;
    if (d > 1.0) return 0;
    const double ramp = 255 * (1.0 - d) / 0.5;
    return clamp8(static_cast<std::int32_t>(ramp) + noise(h >> 8, mask, 4));
}

void fillColour(PictureSamples& p, bool withAlpha) {
    const SmoothField field(p.width, p.height);
    const std::size_t channels = withAlpha ? 4 : 3;
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* out = p.rows.data() + static_cast<std::size_t>(y) * p.rowBytes;
        const Band band = bandOf(y, p.height);
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t mask = NoiseMasks8[tileMaskIndex(x, y)];
            const std::int32_t detail = sharedDetail(x, y);
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint32_t h = sampleHash(x, y, static_cast<std::uint32_t>(c));
                out[c] = clamp8(band == Band::Photo ? field.at(c, x, y) + detail + noise(h, mask, 4)
                                                    : field.inBand(band, c, x, y));
            }
            if (withAlpha) {
                const std::uint32_t h = sampleHash(x, y, 3);
                out[3] = cutOutAlpha(x, y, p.width, p.height, h, mask);
            }
            out += channels;
        }
    }
}

// Indices follow the smooth field with a little dither, as a quantised photo's do.
void fillPalette(PictureSamples& p) {
    const SmoothField field(p.width, p.height);
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* out = p.rows.data() + static_cast<std::size_t>(y) * p.rowBytes;
        const Band band = bandOf(y, p.height);
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t mask = NoiseMasks8[1 + (tileMaskIndex(x, y) & 1)];
            const std::uint32_t h = sampleHash(x, y, 7);
            out[x] = clamp8(band == Band::Photo ? field.at(0, x, y) + field.at(1, x, y) - 128 +
                                                      sharedDetail(x, y) + noise(h, mask, 4)
                                                : field.inBand(band, 0, x, y));
        }
    }
    p.palette.resize(256);
    for (std::size_t i = 0; i < 256; ++i) {
        const double t = static_cast<double>(i) / 255;
        p.palette[i] = {static_cast<std::uint8_t>(i),
                        clamp8(static_cast<std::int32_t>(128 + 127 * std::sin(6.2832 * t))),
                        static_cast<std::uint8_t>(255 - i)};
    }
}

// High bytes smooth, low bytes busy: what a 16-bit scan or render looks like.
void fillGrey16(PictureSamples& p) {
    const SmoothField field(p.width, p.height);
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* out = p.rows.data() + static_cast<std::size_t>(y) * p.rowBytes;
        const Band band = bandOf(y, p.height);
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t mask = NoiseMasks16[tileMaskIndex(x, y)];
            const std::uint32_t h = sampleHash(x, y, 5);
            const std::int32_t v =
                std::clamp(band == Band::Photo
                               ? (field.at(1, x, y) + sharedDetail(x, y)) * 256 + noise(h, mask, 16)
                               : field.inBand(band, 1, x, y) * 257,
                           0, 65535);
            out[2 * x] = static_cast<std::uint8_t>(v >> 8);
            out[2 * x + 1] = static_cast<std::uint8_t>(v & 0xFF);
        }
    }
}

// Characters on a 16 x 16 grid of 32-pixel cells: strokes (arcs, bars, slants) whose
// edges are anti-aliased by 4 x 4 supersampling, in a vertical gold gradient with the
// coverage as alpha, and opaque-less magenta (the mask colour, alpha 0) around them, as
// a baked font picture has.
void fillFontSheet(PictureSamples& p) {
    constexpr int Cell = 32, Sub = 4;
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* row = p.rows.data() + static_cast<std::size_t>(y) * p.rowBytes;
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t glyph = hashPosition(static_cast<std::uint32_t>(x / Cell),
                                                     static_cast<std::uint32_t>(y / Cell), 77);
            int covered = 0;
            for (int sy = 0; sy < Sub; ++sy)
                for (int sx = 0; sx < Sub; ++sx) {
                    // Position inside the character's 20 x 24 box, in sixteenths of a pixel.
                    const double u = (x % Cell - 6) + (sx + 0.5) / Sub, v = (y % Cell - 4) + (sy + 0.5) / Sub;
                    if (u < 0 || u > 20 || v < 0 || v > 24) continue;
                    bool on = false;
                    const double dx = u - 10, dy = v - 12;
                    const double ring = std::sqrt(dx * dx + dy * dy);
                    if ((glyph & 1) && std::abs(ring - 8.5) < 1.6) on = true;           // bowl
                    if ((glyph & 2) && std::abs(u - 3.0) < 1.6) on = true;              // left stem
                    if ((glyph & 4) && std::abs(u - 17.0) < 1.6) on = true;             // right stem
                    if ((glyph & 8) && std::abs(v - 12.0) < 1.4) on = true;             // bar
                    if ((glyph & 16) && std::abs(u - v * 20.0 / 24.0) < 1.8) on = true;  // slant
                    if ((glyph & 32) && std::abs(v - 1.5) < 1.4) on = true;             // top
                    covered += on ? 1 : 0;
                }
            std::uint8_t* px = row + 4 * x;
            if (covered == 0) {
                px[0] = 255, px[1] = 0, px[2] = 255, px[3] = 0;
                continue;
            }
            const int t = (y % Cell) * 255 / Cell;
            px[0] = clamp8(255 - t / 8);
            px[1] = clamp8(230 - t / 2);
            px[2] = clamp8(120 - t / 3);
            px[3] = static_cast<std::uint8_t>(covered * 255 / (Sub * Sub));
        }
    }
}

std::int32_t bytesPerPixel(PictureKind kind) {
    switch (kind) {
    case PictureKind::FontSheet:
    case PictureKind::Rgba:
    case PictureKind::RgbaAdam7: return 4;
    case PictureKind::Rgb: return 3;
    case PictureKind::Palette: return 1;
    case PictureKind::Grey16: return 2;
    }
    return 0;
}

}  // namespace

const char* pictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Rgba: return "rgba";
    case PictureKind::Rgb: return "rgb";
    case PictureKind::Palette: return "palette";
    case PictureKind::Grey16: return "grey16";
    case PictureKind::RgbaAdam7: return "rgba_adam7";
    case PictureKind::FontSheet: return "fontsheet";
    }
    return "?";
}

PictureSamples synthesisePicture(PictureKind kind, std::int32_t width, std::int32_t height) {
    PictureSamples p;
    p.width = width;
    p.height = height;
    p.rowBytes = width * bytesPerPixel(kind);
    p.rows.resize(static_cast<std::size_t>(p.rowBytes) * static_cast<std::size_t>(height));
    switch (kind) {
    case PictureKind::Rgba:
    case PictureKind::RgbaAdam7: fillColour(p, true); break;
    case PictureKind::Rgb: fillColour(p, false); break;
    case PictureKind::Palette: fillPalette(p); break;
    case PictureKind::Grey16: fillGrey16(p); break;
    case PictureKind::FontSheet: fillFontSheet(p); break;
    }
    return p;
}

}  // namespace gridfont::bench
