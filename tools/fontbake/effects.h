// The styling of one glyph rectangle: coverage layers (the shape, its outline grown out
// of it, the shadow cast from both) and their composition, shadow under outline under
// fill, into premultiplied colour. Plain arithmetic on small float planes; no FreeType.
#pragma once

#include <cstdint>
#include <vector>

namespace gridfont::fontbake {

// Coverage 0-1 per pixel, row by row.
struct Plane {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<float> value;

    Plane() = default;
    Plane(std::int32_t w, std::int32_t h) : width(w), height(h), value(static_cast<std::size_t>(w) * h, 0.0f) {}
    float at(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return value[static_cast<std::size_t>(y) * width + x];
    }
    float& operator()(std::int32_t x, std::int32_t y) { return value[static_cast<std::size_t>(y) * width + x]; }
};

// The shape grown by radius pixels with a round pen: a pixel's coverage is the best over
// the shape's pixels q of (coverage of q + radius - distance to q), held to 0-1, so a
// full pixel covers everything within radius and fades out over the next pixel.
Plane grown(const Plane& shape, std::int32_t radius);

// Moved by (dx, dy); what leaves the plane is lost.
Plane shifted(const Plane& plane, std::int32_t dx, std::int32_t dy);

// A Gaussian of standard deviation radius / 2, cut off at radius pixels; 0 leaves it.
Plane blurred(const Plane& plane, std::int32_t radius);

// Premultiplied colour, channels 0-1.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

struct CellStyle {
    std::vector<std::uint32_t> fill;  // 0xRRGGBB; two or more: a gradient, top first
    std::int32_t gradientTop = 0;     // the rows the gradient runs over, bottom exclusive
    std::int32_t gradientBottom = 1;
    std::int32_t outline = 0;
    std::uint32_t outlineColour = 0;
    bool shadow = false;
    std::int32_t shadowDx = 0;
    std::int32_t shadowDy = 0;
    std::int32_t shadowBlur = 0;
    std::uint32_t shadowColour = 0;
    float shadowAlpha = 1.0f;
};

// The fill colour of a row: the gradient's stops spread evenly from gradientTop to
// gradientBottom, sampled at the row's centre and mixed linearly per channel.
std::uint32_t fillColourAt(const CellStyle& style, std::int32_t row);

// The styled rectangle from the shape's coverage, same size.
std::vector<Premultiplied> compose(const Plane& shape, const CellStyle& style);

}  // namespace gridfont::fontbake
