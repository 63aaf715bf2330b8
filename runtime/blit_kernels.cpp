// Fast row kernels. Each gives exactly the result of its reference kernel.
//
// The 32-bit mixes use d + floor((s - d) * a / 256) = (s * a + d * (256 - a)) >> 8, whose
// terms are never negative and never pass 255 * 256, so four pixels go through 16-bit
// SSE2 lanes at a time (pixel_lanes.h); the 16-bit Blend uses the same identity with 32 in place of 256.
// The 32-bit mixes are bound by vector arithmetic, not memory, so where the CPU has AVX2
// (asked once, at run time: the build targets plain x86-64) eight pixels go at a time,
// and the SSE2 kernels finish each row.
//
// Sections: 1. scalar helpers  2. SSE2 32-bit kernels  3. AVX2 32-bit kernels
//           4. other sizes  5. the tables
#include "runtime/detail/blit_kernels.h"

#include "runtime/detail/cpu_features.h"

#include <array>
#include <cstring>

#include "runtime/detail/blit_reference.h"

#include "runtime/detail/pixel_lanes.h"
#if defined(__SSE2__)
#define GRIDFONT_HAVE_SSE2 1
#endif

// The target attribute and __builtin_cpu_supports are GCC and Clang extensions.
#if GRIDFONT_HAVE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(GRIDFONT_REFERENCE_BLITS)
#include <immintrin.h>
#define GRIDFONT_HAVE_AVX2 1
#define GRIDFONT_AVX2 __attribute__((target("avx2")))
#endif

namespace gridfont {

namespace {

// ---- 1. scalar helpers ------------------------------------------------------------------

template <int Bpp, BlitMode Mode>
void referenceKernel(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
                     std::int32_t alpha) {
    reference::row<Bpp>(Mode, dst, src, n, alpha);
}

template <int Bpp>
void copyRow(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t) {
    // memmove: an image may be blitted onto itself.
    std::memmove(dst, src, static_cast<std::size_t>(n) * Bpp);
}

template <int Bpp>
void xorRow(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t) {
    const std::size_t bytes = static_cast<std::size_t>(n) * Bpp;
    for (std::size_t i = 0; i < bytes; ++i) dst[i] ^= src[i];
}

// ---- 2. SSE2 32-bit kernels -------------------------------------------------------------

#if GRIDFONT_HAVE_SSE2

using lanes::loadPixels;
using lanes::maskLanes;
using lanes::storePixels;

void alphaRow32(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t) {
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4, dst += 16, src += 16)
        storePixels(dst, lanes::alphaMix(loadPixels(src), loadPixels(dst)));
    reference::row<4>(BlitMode::Alpha, dst, src, n - i, 0);
}

void blendRow32(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t alpha) {
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha + 1));
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4, dst += 16, src += 16)
        storePixels(dst, lanes::blendMix(loadPixels(src), loadPixels(dst), a16));
    reference::row<4>(BlitMode::Blend, dst, src, n - i, alpha);
}

void transRow32(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t) {
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4, dst += 16, src += 16) {
        const __m128i s = loadPixels(src);
        const __m128i skip = maskLanes(s);
        if (_mm_movemask_epi8(skip) == 0xFFFF) continue;  // all mask: common around glyphs
        storePixels(dst, lanes::transPick(s, loadPixels(dst), skip));
    }
    reference::row<4>(BlitMode::Trans, dst, src, n - i, 0);
}

#else

void alphaRow32(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t a) {
    reference::row<4>(BlitMode::Alpha, d, s, n, a);
}
void blendRow32(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t a) {
    reference::row<4>(BlitMode::Blend, d, s, n, a);
}
void transRow32(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t a) {
    reference::row<4>(BlitMode::Trans, d, s, n, a);
}

#endif

// ---- 3. AVX2 32-bit kernels -------------------------------------------------------------
//
// The same lane arithmetic as section 2 on 256-bit registers. Unpack and pack both work
// within each 128-bit half, so pixels come back out in the order they went in.

#if GRIDFONT_HAVE_AVX2

// Clears the upper register halves before SSE code runs again (the SSE2 tail here, then the
// caller's). GCC put no vzeroupper before the tail call, and with the halves left dirty
// the SSE code that ran next - SDL's blitters in the benchmark - went several times slower.
GRIDFONT_AVX2 inline void leaveAvx() { _mm256_zeroupper(); }

GRIDFONT_AVX2 inline __m256i loadPixels8(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
GRIDFONT_AVX2 inline void storePixels8(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

GRIDFONT_AVX2 inline __m256i maskLanes8(__m256i s) {
    const __m256i rgb = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
    return _mm256_cmpeq_epi32(rgb, _mm256_set1_epi32(static_cast<int>(MaskColour32)));
}

GRIDFONT_AVX2 inline __m256i mixWide8(__m256i s16, __m256i d16, __m256i a16) {
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), a16);
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(s16, a16), _mm256_mullo_epi16(d16, inv));
    return _mm256_srli_epi16(sum, 8);
}

GRIDFONT_AVX2 void alphaRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
                                  std::int32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    // One byte shuffle takes each pixel's alpha straight from the packed source into the
    // four 16-bit lanes of its unpacked channels (high bytes zeroed by the -1 entries).
    const __m256i alphaLo =
        _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                         3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i alphaHi =
        _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                         11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8, dst += 32, src += 32) {
        const __m256i s = loadPixels8(src), d = loadPixels8(dst);
        const __m256i lo = mixWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                    _mm256_shuffle_epi8(s, alphaLo));
        const __m256i hi = mixWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                    _mm256_shuffle_epi8(s, alphaHi));
        storePixels8(dst, _mm256_packus_epi16(lo, hi));
    }
    leaveAvx();
    alphaRow32(dst, src, n - i, alpha);
}

GRIDFONT_AVX2 void blendRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
                                  std::int32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(alpha + 1));
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8, dst += 32, src += 32) {
        const __m256i s = loadPixels8(src), d = loadPixels8(dst);
        const __m256i lo =
            mixWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), a16);
        const __m256i hi =
            mixWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), a16);
        storePixels8(dst, _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, maskLanes8(s)));
    }
    leaveAvx();
    blendRow32(dst, src, n - i, alpha);
}

GRIDFONT_AVX2 void transRow32Avx2(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n,
                                  std::int32_t alpha) {
    const __m256i rgbOnly = _mm256_set1_epi32(0x00FFFFFF);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8, dst += 32, src += 32) {
        const __m256i s = loadPixels8(src);
        const __m256i skip = maskLanes8(s);
        // All mask: common around glyphs, and then the target row is not even read.
        if (_mm256_movemask_epi8(skip) == -1) continue;
        const __m256i d = loadPixels8(dst);
        storePixels8(dst, _mm256_blendv_epi8(_mm256_and_si256(s, rgbOnly), d, skip));
    }
    leaveAvx();
    transRow32(dst, src, n - i, alpha);
}

#endif

// ---- 4. other sizes ---------------------------------------------------------------------

template <int Bpp>
void transRowSmall(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t) {
    const std::uint32_t mask = maskColour(Bpp);
    for (std::int32_t i = 0; i < n; ++i, dst += Bpp, src += Bpp) {
        const std::uint32_t s = reference::load<Bpp>(src);
        if (s != mask) reference::store<Bpp>(dst, s);
    }
}

void blendRow16(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n, std::int32_t alpha) {
    const std::uint32_t w = static_cast<std::uint32_t>(alpha + 7) >> 3, inv = 32 - w;
    for (std::int32_t i = 0; i < n; ++i, dst += 2, src += 2) {
        std::uint16_t s, d;
        std::memcpy(&s, src, 2);
        if (s == MaskColour16) continue;
        std::memcpy(&d, dst, 2);
        const std::uint32_t r = ((s >> 11) * w + (d >> 11) * inv) >> 5;
        const std::uint32_t g = (((s >> 5) & 63u) * w + ((d >> 5) & 63u) * inv) >> 5;
        const std::uint32_t b = ((s & 31u) * w + (d & 31u) * inv) >> 5;
        const auto out = static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
        std::memcpy(dst, &out, 2);
    }
}

// ---- 5. the tables ----------------------------------------------------------------------

constexpr int modeIndex(BlitMode m) { return static_cast<int>(m); }
constexpr int sizeIndex(std::int32_t bpp) { return bpp == 1 ? 0 : bpp == 2 ? 1 : 2; }

using KernelTable = std::array<std::array<RowKernel, 3>, 5>;  // [mode][size]

constexpr KernelTable FastKernels = {{
    /* PSet  */ {copyRow<1>, copyRow<2>, copyRow<4>},
    /* Trans */ {transRowSmall<1>, transRowSmall<2>, transRow32},
    /* Alpha */ {copyRow<1>, copyRow<2>, alphaRow32},
    /* Blend */ {transRowSmall<1>, blendRow16, blendRow32},
    /* Xor   */ {xorRow<1>, xorRow<2>, xorRow<4>},
}};

#if GRIDFONT_HAVE_AVX2
constexpr KernelTable Avx2Kernels = [] {
    KernelTable t = FastKernels;
    t[modeIndex(BlitMode::Trans)][sizeIndex(4)] = transRow32Avx2;
    t[modeIndex(BlitMode::Alpha)][sizeIndex(4)] = alphaRow32Avx2;
    t[modeIndex(BlitMode::Blend)][sizeIndex(4)] = blendRow32Avx2;
    return t;
}();
#endif

template <BlitMode M>
constexpr std::array<RowKernel, 3> referenceRow() {
    return {referenceKernel<1, M>, referenceKernel<2, M>, referenceKernel<4, M>};
}

constexpr KernelTable ReferenceKernels = {{
    referenceRow<BlitMode::PSet>(),
    referenceRow<BlitMode::Trans>(),
    referenceRow<BlitMode::Alpha>(),
    referenceRow<BlitMode::Blend>(),
    referenceRow<BlitMode::Xor>(),
}};

}  // namespace

RowKernel referenceRowKernel(BlitMode mode, std::int32_t bytesPerPixel) {
    return ReferenceKernels[static_cast<std::size_t>(modeIndex(mode))]
                           [static_cast<std::size_t>(sizeIndex(bytesPerPixel))];
}

RowKernel fastRowKernel(BlitMode mode, std::int32_t bytesPerPixel) {
#if defined(GRIDFONT_REFERENCE_BLITS)
    return referenceRowKernel(mode, bytesPerPixel);
#else
#if GRIDFONT_HAVE_AVX2
    const KernelTable& table = detail::cpuHasAvx2() ? Avx2Kernels : FastKernels;
#else
    const KernelTable& table = FastKernels;
#endif
    return table[static_cast<std::size_t>(modeIndex(mode))]
                [static_cast<std::size_t>(sizeIndex(bytesPerPixel))];
#endif
}

}  // namespace gridfont
