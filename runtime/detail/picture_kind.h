// What kind of picture a file holds, told by its first bytes (never by its name), and the
// cap <gridfont/limits.h> puts on reading such a file whole. Every reader of pictures
// (the font loader, BMFont pages, fontlint, the wizard's grid detection) asks here.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <gridfont/limits.h>

namespace gridfont::detail {

enum class PictureKind { Bmp, Png, Unknown };

// The PNG standard's eight-byte signature.
constexpr std::array<std::uint8_t, 8> PngSignatureBytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Bytes pictureKindOf needs to tell every kind.
constexpr std::size_t PictureHeadBytes = 8;

inline PictureKind pictureKindOf(std::span<const std::uint8_t> head) {
    if (head.size() >= PngSignatureBytes.size()) {
        bool png = true;
        for (std::size_t i = 0; i < PngSignatureBytes.size(); ++i) png = png && head[i] == PngSignatureBytes[i];
        if (png) return PictureKind::Png;
    }
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// The largest file of that kind read whole: bmpFileBytes, pngFileBytes; for a file of
// no known kind, the larger of the two (it is read only to be refused).
inline std::uint64_t pictureFileCap(PictureKind kind, const ResourceLimits& limits) {
    switch (kind) {
    case PictureKind::Bmp: return limits.bmpFileBytes;
    case PictureKind::Png: return limits.pngFileBytes;
    case PictureKind::Unknown: break;
    }
    if (limits.bmpFileBytes == 0 || limits.pngFileBytes == 0) return 0;
    return limits.bmpFileBytes > limits.pngFileBytes ? limits.bmpFileBytes : limits.pngFileBytes;
}

}  // namespace gridfont::detail
