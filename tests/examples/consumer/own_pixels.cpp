// own_pixels FONT-FOLDER DESCRIPTION: built against gridfont::fontcore_png (fonts without
// a screen: no runtime, no SDL2), loads a PNG font at 32 bits without any screen and draws
// a line into a buffer of its own (ARGB8888, straight alpha). Prints how many pixels the
// text covered and a hash of the buffer, so that two builds can be held to the same
// pixels; exit 0 when the text drew something and a refused target was left alone.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gridfont/draw_target.h>
#include <gridfont/loader.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    if (argc != 3) {
        std::fprintf(stderr, "usage: own_pixels FONT-FOLDER DESCRIPTION.ini\n");
        return 2;
    }
    BitmapFont font;
    FontLoadOptions options;
    options.depth = 32;
    loadFont(std::string(argv[1]) + "/" + argv[2], font, options);
    if (font.status != FontStatus::Loaded) {
        std::printf("the font did not load: %s\n", std::string(describeFontStatus(font.status)).c_str());
        return 1;
    }
    constexpr std::int32_t Width = 240, Height = 40;
    std::vector<std::uint32_t> pixels(Width * Height, 0);
    PixelTarget target;
    target.pixels = pixels.data();
    target.width = Width;
    target.height = Height;
    target.pitch = Width * 4;
    target.format = PixelFormat::Argb8888;
    const TargetDrawResult drawn = drawTextInto(target, 4, 4, "Your own pixels", font);

    PixelTarget refused = target;
    refused.pitch = Width * 4 - 1;
    std::vector<std::uint32_t> before = pixels;
    const TargetDrawResult refusal = drawTextInto(refused, 4, 4, "Your own pixels", font);

    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the pixels' values
    std::int32_t covered = 0;
    for (const std::uint32_t p : pixels) {
        covered += (p >> 24) != 0 ? 1 : 0;
        for (int k = 0; k < 4; ++k) hash = (hash ^ ((p >> (8 * k)) & 0xFF)) * 1099511628211ull;
    }
    std::printf("covered %d pixels, hash %016llx\n", covered, static_cast<unsigned long long>(hash));
    freeFont(font);
    const bool ok = drawn.status == TargetStatus::Ready && covered > 0 && refusal.status == TargetStatus::ShortPitch &&
                    pixels == before;
    if (!ok) std::printf("status %s; refused: %s\n", targetStatusText(drawn.status), targetStatusText(refusal.status));
    return ok ? 0 : 1;
}
