// Outline growth, shadow offset and blur on coverage planes, and the "over" composition
// of the three layers into premultiplied colour.
#include "tools/fontbake/effects.h"

#include <algorithm>
#include <cmath>

namespace gridfont::fontbake {

namespace {

float channel(std::uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; }

// Lays one colour at coverage a over what the pixel already holds.
void over(Premultiplied& dst, float r, float g, float b, float a) {
    // The incoming colour is plain and is multiplied by its coverage here, while dst is already
    // premultiplied. White at 0.5 over opaque black gives r = 0.5 and a = 0.5 + 1 * 0.5 = 1.
    const float keep = 1.0f - a;
    dst.r = r * a + dst.r * keep;
    dst.g = g * a + dst.g * keep;
    dst.b = b * a + dst.b * keep;
    dst.a = a + dst.a * keep;
}

void over(Premultiplied& dst, std::uint32_t colour, float a) {
    if (a > 0.0f) over(dst, channel(colour, 16), channel(colour, 8), channel(colour, 0), a);
}

}  // namespace

Plane grown(const Plane& shape, std::int32_t radius) {
    // Starting from a copy means growth can only raise coverage, never lower it.
    Plane out = shape;
    if (radius <= 0) return out;
    // Offsets within radius + 1 with what a full pixel there gives: radius + 1 - distance.
    struct Offset {
        std::int32_t dx, dy;
        float reach;
    };
    std::vector<Offset> offsets;
    const std::int32_t span = radius + 1;
    for (std::int32_t dy = -span; dy <= span; ++dy)
        for (std::int32_t dx = -span; dx <= span; ++dx) {
            // With radius 2, offset (2, 0) has reach 0 and passes coverage on unchanged; (2, 1) is
            // 2.236 away, reach -0.236, so a full pixel gives 0.764. At -1 or less even a full
            // pixel gives nothing, so the offset is dropped.
            const float reach = static_cast<float>(radius) - std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (reach > -1.0f) offsets.push_back({dx, dy, reach});
        }
    for (std::int32_t y = 0; y < shape.height; ++y)
        for (std::int32_t x = 0; x < shape.width; ++x) {
            const float c = shape.at(x, y);
            // Needed for the result, not only for speed: near offsets have a positive reach, so an
            // empty pixel would otherwise grow ink out of nothing.
            if (c <= 0.0f) continue;
            for (const Offset& o : offsets) {
                const std::int32_t tx = x + o.dx, ty = y + o.dy;
                // Growth stops at the plane's edge, so the rectangle needs the margin that
                // effectReach asks for.
                if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                const float v = std::min(1.0f, c + o.reach);
                float& target = out(tx, ty);
                // Keeping the maximum makes the result independent of the order in which pixels
                // are visited.
                if (v > target) target = v;
            }
        }
    return out;
}

Plane shifted(const Plane& plane, std::int32_t dx, std::int32_t dy) {
    Plane out(plane.width, plane.height);
    // Each target pixel fetches its source: with dx = 3, column 5 reads column 2. Reads outside
    // the plane give 0, which clears the columns and rows moved away from.
    for (std::int32_t y = 0; y < plane.height; ++y)
        for (std::int32_t x = 0; x < plane.width; ++x) out(x, y) = plane.at(x - dx, y - dy);
    return out;
}

Plane blurred(const Plane& plane, std::int32_t radius) {
    // Radius 0 must leave here, since sigma would be 0 and the kernel would divide by it.
    if (radius <= 0) return plane;
    const float sigma = static_cast<float>(radius) / 2.0f;
    std::vector<float> kernel;
    float total = 0.0f;
    for (std::int32_t i = -radius; i <= radius; ++i) {
        kernel.push_back(std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma)));
        total += kernel.back();
    }
    // Weights that sum to 1 keep an evenly covered area at its level. For radius 2, sigma is 1,
    // the total about 2.484 and the centre weight about 0.403.
    for (float& k : kernel) k /= total;
    // A Gaussian splits into a horizontal and a vertical pass: radius 4 costs 9 + 9 reads a pixel
    // instead of 81. The second pass must read across, not plane.
    Plane across(plane.width, plane.height), out(plane.width, plane.height);
    for (std::int32_t y = 0; y < plane.height; ++y)
        for (std::int32_t x = 0; x < plane.width; ++x) {
            float sum = 0.0f;
            for (std::int32_t i = -radius; i <= radius; ++i) sum += kernel[static_cast<std::size_t>(i + radius)] * plane.at(x + i, y);
            across(x, y) = sum;
        }
    for (std::int32_t y = 0; y < plane.height; ++y)
        for (std::int32_t x = 0; x < plane.width; ++x) {
            float sum = 0.0f;
            for (std::int32_t i = -radius; i <= radius; ++i) sum += kernel[static_cast<std::size_t>(i + radius)] * across.at(x, y + i);
            out(x, y) = sum;
        }
    return out;
}

std::uint32_t fillColourAt(const CellStyle& style, std::int32_t row) {
    if (style.fill.size() < 2) return style.fill.empty() ? 0xFFFFFF : style.fill.front();
    const float span = static_cast<float>(std::max(1, style.gradientBottom - style.gradientTop));
    // The half takes the row's centre. Over rows 4 to 24, row 14 gives 10.5 / 20 = 0.525; rows
    // outside the span take the end colours.
    const float t = std::clamp((static_cast<float>(row - style.gradientTop) + 0.5f) / span, 0.0f, 1.0f);
    const float at = t * static_cast<float>(style.fill.size() - 1);
    // Capped so that below + 1 is still a stop: with three stops and t = 1, at is 2, below 1 and f
    // 1, which yields the last stop.
    const auto below = std::min(static_cast<std::size_t>(at), style.fill.size() - 2);
    const float f = at - static_cast<float>(below);
    std::uint32_t colour = 0;
    for (int shift : {16, 8, 0}) {
        const float a = static_cast<float>((style.fill[below] >> shift) & 0xFF);
        const float b = static_cast<float>((style.fill[below + 1] >> shift) & 0xFF);
        colour |= static_cast<std::uint32_t>(std::lround(a + (b - a) * f)) << shift;
    }
    return colour;
}

std::vector<Premultiplied> compose(const Plane& shape, const CellStyle& style) {
    std::vector<Premultiplied> out(shape.value.size());
    const Plane outline = style.outline > 0 ? grown(shape, style.outline) : Plane();
    // The shadow falls from the outlined shape when there is an outline, otherwise from the bare
    // glyph. The planes left empty here are not read, as the loop tests the same conditions.
    const Plane& silhouette = style.outline > 0 ? outline : shape;
    const Plane shadow =
        style.shadow ? blurred(shifted(silhouette, style.shadowDx, style.shadowDy), style.shadowBlur) : Plane();
    for (std::int32_t y = 0; y < shape.height; ++y) {
        const std::uint32_t fill = fillColourAt(style, y);
        for (std::int32_t x = 0; x < shape.width; ++x) {
            Premultiplied& p = out[static_cast<std::size_t>(y) * shape.width + x];
            // Layers go on from the back forwards, so these three calls must keep their order. The
            // min absorbs rounding in the blur's sum that could pass 1.
            if (style.shadow) over(p, style.shadowColour, std::min(1.0f, shadow.at(x, y)) * style.shadowAlpha);
            if (style.outline > 0) over(p, style.outlineColour, outline.at(x, y));
            over(p, fill, shape.at(x, y));
        }
    }
    return out;
}

}  // namespace gridfont::fontbake
