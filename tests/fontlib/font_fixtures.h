// Small fonts built in memory from runtime images, for drawing tests: every glyph is a
// solid block of its own colour, so a pixel tells which glyph was drawn there.
#pragma once

#include <cstring>
#include <vector>

#include <gridfont/records.h>
#include <gridfont/image.h>
#include <gridfont/screen.h>

namespace gridfont::testing {

struct GlyphSpec {
    std::int32_t width, height;
    std::uint32_t colour;  // at the font's depth
};

// The n-th spec, counting from 0, gets code firstCode + n. No file is read, so the fields a load
// would set, such as status and version, are filled in by hand.
inline BitmapFont makeFont(std::int32_t firstCode, const std::vector<GlyphSpec>& specs,
                           std::int32_t depth = 32, std::int32_t drawMode = modeNumber(FontDrawMode::PSet),
                           std::int32_t spacing = 0) {
    BitmapFont font;
    font.firstCode = firstCode;
    font.depth = depth;
    font.drawMode = drawMode;
    font.spacing = spacing;
    font.status = FontStatus::Loaded;
    font.version = 1;
    for (const GlyphSpec& s : specs) {
        GlyphEntry entry;
        entry.width = s.width;
        entry.height = s.height;
        // The entry takes ownership of the image, so the glyph images are released along with the
        // font.
        entry.image.reset(imageCreate(s.width, s.height, 0, depth));
        ImageLayout l;
        if (!describeImage(entry.image.get(), l)) {
            // Marks the test as failed but still returns a font, holding the glyphs built before
            // this one.
            ADD_FAILURE() << "a " << s.width << "x" << s.height << " glyph image was refused";
            break;
        }
        for (std::int32_t y = 0; y < s.height; ++y)
            for (std::int32_t x = 0; x < s.width; ++x)
                std::memcpy(l.pixels + y * l.pitch + x * l.bytesPerPixel, &s.colour,
                            static_cast<std::size_t>(l.bytesPerPixel));
        // The cell grows to the largest width and the largest height separately: 3 x 9 and 7 x 4
        // give 7 x 9.
        font.cellWidth = std::max(font.cellWidth, s.width);
        font.cellHeight = std::max(font.cellHeight, s.height);
        font.glyphs.push_back(std::move(entry));
    }
    // Counted from the table after the loop, so it is right even when the loop stopped early.
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    return font;
}

// Reads the work page with no range check, so x and y must be on the screen. Bytes the depth does
// not use stay 0: an 8-bit pixel of colour 7 reads as 7.
inline std::uint32_t screenPixel(std::int32_t x, std::int32_t y) {
    const ImageLayout l = workPageLayout();
    std::uint32_t v = 0;
    std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel,
                static_cast<std::size_t>(l.bytesPerPixel));
    return v;
}

inline std::uint32_t imagePixel(const ImageBuffer* image, std::int32_t x, std::int32_t y) {
    ImageLayout l;
    // A marker for an image that cannot be described, so a comparison with an expected colour
    // fails instead of reading through an unset layout.
    if (!describeImage(image, l)) return 0xDEADBEEF;
    std::uint32_t v = 0;
    std::memcpy(&v, l.pixels + static_cast<std::size_t>(y) * l.pitch + x * l.bytesPerPixel,
                static_cast<std::size_t>(l.bytesPerPixel));
    return v;
}

// The smallest rectangle holding every work-page pixel that is not `background`; empty
// (x2 < x1) when there is none.
struct Box {
    std::int32_t x1 = 1, y1 = 1, x2 = 0, y2 = 0;
    bool empty() const { return x2 < x1; }
};
inline Box drawnArea(std::uint32_t background) {
    const ScreenInfo s = screenInfo();
    // Starts inside out so that the first pixel found sets both corners: on a 1024 wide screen, x
    // = 10 gives min(1024, 10) and max(-1, 10), both 10.
    Box b{s.width, s.height, -1, -1};
    for (std::int32_t y = 0; y < s.height; ++y)
        for (std::int32_t x = 0; x < s.width; ++x)
            if (screenPixel(x, y) != background) {
                b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
            }
    // x2 is still -1 only if no pixel differed.
    if (b.x2 < 0) return Box{};
    return b;
}

}  // namespace gridfont::testing
