// The plain reference kernels: one pixel at a time, each formula written as stated.
// The fast kernels (blit_kernels.cpp) must give exactly these results; the tests compare
// them over every mode and pixel size, and GRIDFONT_REFERENCE_BLITS builds with these only.
//
// Formulas (d = target, s = source, per byte at 32 bits, per 5:6:5 field at 16 bits):
//   PSet  d = s                         Xor   d = d ^ s
//   Trans skip s == mask, else d = s (32 bits: alpha byte written as 0)
//   Alpha 32 bits: d + floor((s - d) * a / 256), a = the source pixel's alpha; else PSet
//   Blend 32 bits: as Alpha with a = alpha + 1, mask skipped
//         16 bits: d + floor((s - d) * w / 32), w = (alpha + 7) >> 3, mask skipped
//          8 bits: as Trans
#pragma once

#include <cstdint>
#include <cstring>

#include <gridfont/blit.h>
#include <gridfont/colour.h>

namespace gridfont::reference {

template <int Bpp>
inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return v;
}

template <int Bpp>
inline void store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, Bpp);
}

// d + floor((s - d) * a / divisor) for one channel; the shift floors negative values.
inline std::uint32_t mixChannel(std::uint32_t d, std::uint32_t s, std::int32_t a, int shift) {
    const std::int32_t diff = static_cast<std::int32_t>(s) - static_cast<std::int32_t>(d);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(d) + ((diff * a) >> shift));
}

inline std::uint32_t mix32(std::uint32_t d, std::uint32_t s, std::int32_t a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= mixChannel((d >> shift) & 0xFF, (s >> shift) & 0xFF, a, 8) << shift;
    return out;
}

inline std::uint32_t mix565(std::uint32_t d, std::uint32_t s, std::int32_t w) {
    const std::uint32_t r = mixChannel(d >> 11, s >> 11, w, 5);
    const std::uint32_t g = mixChannel((d >> 5) & 63, (s >> 5) & 63, w, 5);
    const std::uint32_t b = mixChannel(d & 31, s & 31, w, 5);
    return (r << 11) | (g << 5) | b;
}

inline bool isMask32(std::uint32_t s) { return (s & 0xFFFFFF) == MaskColour32; }

// One row of n pixels; alpha is the Blend argument, already clamped to 0-255.
template <int Bpp>
void row(BlitMode mode, std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
         std::int32_t alpha) {
    for (std::int32_t i = 0; i < n; ++i, dst += Bpp, src += Bpp) {
        const std::uint32_t s = load<Bpp>(src);
        const std::uint32_t d = load<Bpp>(dst);
        std::uint32_t out = d;
        switch (mode) {
        case BlitMode::PSet: out = s; break;
        case BlitMode::Xor: out = d ^ s; break;
        case BlitMode::Trans:
            if constexpr (Bpp == 4) out = isMask32(s) ? d : (s & 0x00FFFFFF);
            else out = s == maskColour(Bpp) ? d : s;
            break;
        case BlitMode::Alpha:
            if constexpr (Bpp == 4) out = mix32(d, s, static_cast<std::int32_t>(s >> 24));
            else out = s;
            break;
        case BlitMode::Blend:
            if constexpr (Bpp == 4) out = isMask32(s) ? d : mix32(d, s, alpha + 1);
            else if constexpr (Bpp == 2) out = s == MaskColour16 ? d : mix565(d, s, (alpha + 7) >> 3);
            else out = s == MaskColour8 ? d : s;
            break;
        }
        store<Bpp>(dst, out);
    }
}

}  // namespace gridfont::reference
