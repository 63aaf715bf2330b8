// Synthesised picture content for the PNG decoding benchmark, made reproducibly from the
// picture's size alone.
//
// Each kind is a smooth gradient with slow waves plus per-sample noise, so zlib meets the
// kind of redundancy a photo has rather than flat colour (too easy) or white noise (no
// redundancy at all). The rows come out in PNG sample layout (16-bit samples big-endian,
// palette indices one byte), ready to hand to a PNG writer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace gridfont::bench {

// FontSheet is not one of the sized kinds: a 512x512 RGBA picture of anti-aliased
// characters on a grid over the transparent mask colour, the kind a font picture is.
enum class PictureKind { Rgba, Rgb, Palette, Grey16, RgbaAdam7, FontSheet };

constexpr std::array<PictureKind, 5> PictureKinds = {PictureKind::Rgba, PictureKind::Rgb,
                                                     PictureKind::Palette, PictureKind::Grey16,
                                                     PictureKind::RgbaAdam7};

struct PaletteEntry {
    std::uint8_t red, green, blue;
};

struct PictureSamples {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowBytes = 0;
    std::vector<std::uint8_t> rows;     // height x rowBytes, no padding
    std::vector<PaletteEntry> palette;  // 256 entries for Palette, else empty
};

const char* pictureKindName(PictureKind kind);

PictureSamples synthesisePicture(PictureKind kind, std::int32_t width, std::int32_t height);

}  // namespace gridfont::bench
