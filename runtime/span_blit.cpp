// Glyph blits: putImage's results with the per-call work done once and the per-glyph work
// only where pixels change (see glyph_blit.h).
#include "runtime/detail/span_blit.h"

#include "runtime/detail/cpu_features.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include <gridfont/colour.h>
#include "runtime/detail/blit_kernels.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/pixel_lanes.h"
#include "runtime/detail/surface_draw.h"
#include "runtime/detail/target_bytes.h"

#if defined(__SSE2__) && !defined(GRIDFONT_REFERENCE_BLITS)
#define GRIDFONT_GLYPH_VECTORS 1
#endif
// The target attribute and __builtin_cpu_supports are GCC and Clang extensions; the build
// targets plain x86-64, so AVX2 is asked for once, at run time, as the row kernels do.
#if GRIDFONT_GLYPH_VECTORS && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GRIDFONT_GLYPH_AVX2 1
#define GRIDFONT_AVX2 __attribute__((target("avx2")))
#endif

namespace gridfont::detail {

namespace {

// The padding of the vector copy: the mask colour with alpha 0, which Trans and Blend
// skip and Alpha mixes by 0 (that is, leaves as it is).
constexpr std::uint32_t InertPixel = 0x00FF00FF;

template <std::int32_t Bpp>
std::uint32_t loadPixel(const std::uint8_t* at) {
    if constexpr (Bpp == 1) {
        return *at;
    } else if constexpr (Bpp == 2) {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    } else {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
}

// Each row is looked at from both ends, up to the first pixel that matters from the left
// and the last from the right: a glyph's rows are mostly ink between two margins, so the
// pixels between are never read. The pixel size is fixed per instance, so every load is
// one move (a font of tens of thousands of glyphs is described at load).
template <std::int32_t Bpp, typename Matters>
PixelSpans spansOf(const ImageLayout& l, Matters matters, RowSpan* rows) {
    PixelSpans s;
    s.rows = rows;
    s.top = l.height;
    s.bottom = -1;
    s.left = l.width;
    s.right = -1;
    for (std::int32_t y = 0; y < l.height; ++y) {
        const std::uint8_t* row = l.pixels + static_cast<std::int64_t>(y) * l.pitch;
        std::int32_t first = 0, last = -1;
        while (first < l.width && !matters(loadPixel<Bpp>(row + static_cast<std::size_t>(first) * Bpp))) ++first;
        if (first < l.width) {
            last = l.width - 1;
            while (!matters(loadPixel<Bpp>(row + static_cast<std::size_t>(last) * Bpp))) --last;
        }
        rows[y] = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
        if (last >= 0) {
            s.top = std::min(s.top, y);
            s.bottom = y;
            s.left = std::min(s.left, first);
            s.right = std::max(s.right, last);
        }
    }
    return s;
}

// Pixels that are not the mask colour (at 32 bits its colour bits; alpha is not looked at).
PixelSpans opaqueSpans(const ImageLayout& l, RowSpan* rows) {
    switch (l.bytesPerPixel) {
    case 1: {
        const std::uint32_t mask = maskColour(1);
        return spansOf<1>(l, [mask](std::uint32_t p) { return p != mask; }, rows);
    }
    case 2: {
        const std::uint32_t mask = maskColour(2);
        return spansOf<2>(l, [mask](std::uint32_t p) { return p != mask; }, rows);
    }
    default: return spansOf<4>(l, [](std::uint32_t p) { return (p & 0xFFFFFF) != MaskColour32; }, rows);
    }
}

// Pixels whose alpha is not 0 (32 bits).
PixelSpans visibleSpans(const ImageLayout& l, RowSpan* rows) {
    return spansOf<4>(l, [](std::uint32_t p) { return (p >> 24) != 0; }, rows);
}

#if GRIDFONT_GLYPH_VECTORS

// Both kinds of spans of a 32-bit image in one pass, four pixels at a time (a glyph row is
// a few groups of four); the lanes of the last group past the width are left out. The
// pitch must hold whole groups, as imageCreate's always does. The same spans as spansOf.
void bothSpans32(const ImageLayout& l, PixelSpans& opaque, RowSpan* opaqueRows, PixelSpans& visible,
                 RowSpan* visibleRows) {
    opaque.rows = opaqueRows;
    visible.rows = visibleRows;
    for (PixelSpans* s : {&opaque, &visible}) {
        s->top = l.height;
        s->bottom = -1;
        s->left = l.width;
        s->right = -1;
    }
    const auto note = [&l](PixelSpans& s, RowSpan* rows, std::int32_t y, std::int32_t first, std::int32_t last) {
        if (last < 0) {
            rows[y] = {static_cast<std::int16_t>(l.width), -1};
            return;
        }
        rows[y] = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
        s.top = std::min(s.top, y);
        s.bottom = y;
        s.left = std::min(s.left, first);
        s.right = std::max(s.right, last);
    };
    const __m128i rgbOnly = _mm_set1_epi32(0x00FFFFFF);
    const __m128i maskRgb = _mm_set1_epi32(static_cast<int>(MaskColour32));
    const __m128i zero = _mm_setzero_si128();
    const std::int32_t groups = (l.width + 3) / 4;
    const unsigned lastValid = (1u << (l.width - (groups - 1) * 4)) - 1;
    for (std::int32_t y = 0; y < l.height; ++y) {
        const std::uint8_t* row = l.pixels + static_cast<std::int64_t>(y) * l.pitch;
        std::int32_t firstO = -1, lastO = -1, firstV = -1, lastV = -1;
        for (std::int32_t g = 0; g < groups; ++g) {
            const __m128i p = lanes::loadPixels(row + static_cast<std::size_t>(g) * 16);
            const unsigned valid = g == groups - 1 ? lastValid : 0xFu;
            const unsigned o = ~static_cast<unsigned>(_mm_movemask_ps(
                                   _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(p, rgbOnly), maskRgb)))) & valid;
            const unsigned v = ~static_cast<unsigned>(_mm_movemask_ps(
                                   _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero)))) & valid;
            if (o != 0) {
                if (firstO < 0) firstO = g * 4 + std::countr_zero(o);
                lastO = g * 4 + 31 - std::countl_zero(o);
            }
            if (v != 0) {
                if (firstV < 0) firstV = g * 4 + std::countr_zero(v);
                lastV = g * 4 + 31 - std::countl_zero(v);
            }
        }
        note(opaque, opaqueRows, y, firstO, lastO);
        note(visible, visibleRows, y, firstV, lastV);
    }
}

#endif

// One row of a glyph copied, n bytes: glyph rows are short, so a few overlapping
// fixed-size moves in place of a library call. Every load comes before any store, so a
// row copied onto itself (or overlapping) ends as memmove leaves it.
inline void copyRowBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        const std::size_t mid = n > 32 ? 16 : n - 16, end = n - 16;
        const __m128i a = lanes::loadPixels(src), b = lanes::loadPixels(src + mid);
        const __m128i c = lanes::loadPixels(src + (n > 32 ? n - 32 : 0)), d = lanes::loadPixels(src + end);
        lanes::storePixels(dst, a);
        lanes::storePixels(dst + mid, b);
        lanes::storePixels(dst + (n > 32 ? n - 32 : 0), c);
        lanes::storePixels(dst + end, d);
        return;
    }
#endif
    std::memmove(dst, src, n);
}

// The pixels a masked or alpha blit changes (the modes that do not copy whole rows).
const PixelSpans& spansFor(const GlyphPixels& g, BlitMode mode) {
    return mode == BlitMode::Alpha ? g.visible : g.opaque;
}

// Near an edge, or at 8 and 16 bits: each row's span, clipped, through the row kernel.
void clippedRows(const GlyphTarget& t, std::int64_t x, std::int64_t y, const GlyphPixels& g,
                 const PixelSpans& spans) {
    const ImageLayout& src = g.layout;
    const std::int64_t bpp = src.bytesPerPixel;
    const RowKernel kernel = fastRowKernel(t.mode, src.bytesPerPixel);
    const std::int64_t rowTop = std::max<std::int64_t>(y + spans.top, t.clipY1);
    const std::int64_t rowBottom = std::min<std::int64_t>(y + spans.bottom, t.clipY2);
    for (std::int64_t ty = rowTop; ty <= rowBottom; ++ty) {
        const std::int64_t r = ty - y;
        const RowSpan span = spans.rows[static_cast<std::size_t>(r)];
        const std::int64_t left = std::max<std::int64_t>(x + span.first, t.clipX1);
        const std::int64_t right = std::min<std::int64_t>(x + span.last, t.clipX2);
        if (left > right) continue;
        kernel(t.layout.pixels + ty * t.layout.pitch + left * bpp, src.pixels + r * src.pitch + (left - x) * bpp,
               static_cast<std::int32_t>(right - left + 1), t.alpha);
    }
}

#if GRIDFONT_GLYPH_VECTORS

// Wholly inside the clipping rectangle at 32 bits: four-pixel steps over the padded copy.
template <BlitMode Mode>
void vectorRowsFrom(const GlyphTarget& t, std::int64_t x, std::int64_t y, const GlyphPixels& g,
                    const PixelSpans& spans, std::int32_t top, std::int32_t bottom) {
    const __m128i weight = _mm_set1_epi16(static_cast<short>(t.alpha + 1));
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t r = top; r <= bottom; ++r) {
        const RowSpan span = spans.rows[static_cast<std::size_t>(r)];
        if (span.first > span.last) continue;
        const std::int32_t first = span.first & ~3, last = span.last;
        [[maybe_unused]] const auto* src =
            reinterpret_cast<const std::uint8_t*>(g.rows + static_cast<std::size_t>(r) * g.rowStride + first);
        std::uint8_t* dst = t.layout.pixels + (y + r) * t.layout.pitch + (x + first) * 4;
        for (std::int32_t c = first; c <= last; c += 4, src += 16, dst += 16) {
            if constexpr (Mode == BlitMode::Alpha) {
                // The terms worked out at load time: one multiply per channel is left.
                const auto* terms = reinterpret_cast<const std::uint8_t*>(
                    g.alphaTerms + (static_cast<std::size_t>(r) * static_cast<std::size_t>(g.paddedWidth) +
                                           static_cast<std::size_t>(c)) * 8);
                const __m128i d = lanes::loadPixels(dst);
                const __m128i lo = _mm_srli_epi16(
                    _mm_add_epi16(lanes::loadPixels(terms),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), lanes::loadPixels(terms + 32))), 8);
                const __m128i hi = _mm_srli_epi16(
                    _mm_add_epi16(lanes::loadPixels(terms + 16),
                                  _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), lanes::loadPixels(terms + 48))), 8);
                lanes::storePixels(dst, _mm_packus_epi16(lo, hi));
            } else {
                const __m128i s = lanes::loadPixels(src);
                const __m128i skip = lanes::maskLanes(s);
                if (_mm_movemask_epi8(skip) == 0xFFFF) continue;
                if constexpr (Mode == BlitMode::Trans)
                    lanes::storePixels(dst, lanes::transPick(s, lanes::loadPixels(dst), skip));
                else
                    lanes::storePixels(dst, lanes::blendMix(s, lanes::loadPixels(dst), weight));
            }
        }
    }
}

#if GRIDFONT_GLYPH_AVX2

// Two rows at a time, one per 128-bit half: a glyph row is a few groups of four, so
// eight-pixel steps along a row would mostly run over padding, while two rows share their
// columns. Each pair walks the union of its two spans; the columns outside a row's own
// span hold pixels that change nothing (mask colour, alpha 0), as the padding does.
GRIDFONT_AVX2 inline __m256i loadRows(const std::uint8_t* upper, const std::uint8_t* lower) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower)), 1);
}

GRIDFONT_AVX2 inline void storeRows(std::uint8_t* upper, std::uint8_t* lower, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(upper), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lower), _mm256_extracti128_si256(v, 1));
}

// (s * a + d * (256 - a)) >> 8 in 16-bit lanes.
GRIDFONT_AVX2 inline __m256i mixWide8(__m256i s16, __m256i d16, __m256i a16) {
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), a16);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s16, a16), _mm256_mullo_epi16(d16, inv)), 8);
}

template <BlitMode Mode>
GRIDFONT_AVX2 void vectorRowPairs(const GlyphTarget& t, std::int64_t x, std::int64_t y, const GlyphPixels& g,
                                  const PixelSpans& spans) {
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(t.alpha + 1));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rgbOnly = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i maskRgb = _mm256_set1_epi32(static_cast<int>(MaskColour32));
    const auto paddedWidth = static_cast<std::size_t>(g.paddedWidth);
    const std::int64_t pitch = t.layout.pitch;
    std::int32_t r = spans.top;
    for (; r + 1 <= spans.bottom; r += 2) {
        const RowSpan a = spans.rows[static_cast<std::size_t>(r)], b = spans.rows[static_cast<std::size_t>(r) + 1];
        const std::int32_t first = std::min(a.first, b.first) & ~3, last = std::max(a.last, b.last);
        if (first > last) continue;
        std::uint8_t* dst = t.layout.pixels + (y + r) * pitch + (x + first) * 4;
        for (std::int32_t c = first; c <= last; c += 4, dst += 16) {
            const std::size_t at = static_cast<std::size_t>(r) * paddedWidth + static_cast<std::size_t>(c);
            if constexpr (Mode == BlitMode::Alpha) {
                const auto* terms = reinterpret_cast<const std::uint8_t*>(g.alphaTerms + at * 8);
                const auto* below = terms + paddedWidth * 16;
                const __m256i d = loadRows(dst, dst + pitch);
                const __m256i lo = _mm256_srli_epi16(
                    _mm256_add_epi16(loadRows(terms, below),
                                     _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), loadRows(terms + 32, below + 32))),
                    8);
                const __m256i hi = _mm256_srli_epi16(
                    _mm256_add_epi16(loadRows(terms + 16, below + 16),
                                     _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), loadRows(terms + 48, below + 48))),
                    8);
                storeRows(dst, dst + pitch, _mm256_packus_epi16(lo, hi));
            } else {
                const auto* src = reinterpret_cast<const std::uint8_t*>(
                    g.rows + static_cast<std::size_t>(r) * g.rowStride + static_cast<std::size_t>(c));
                const __m256i s = loadRows(src, src + g.rowStride * 4);
                const __m256i skip = _mm256_cmpeq_epi32(_mm256_and_si256(s, rgbOnly), maskRgb);
                if (_mm256_movemask_epi8(skip) == -1) continue;
                const __m256i d = loadRows(dst, dst + pitch);
                if constexpr (Mode == BlitMode::Trans) {
                    storeRows(dst, dst + pitch, _mm256_blendv_epi8(_mm256_and_si256(s, rgbOnly), d, skip));
                } else {
                    const __m256i lo = mixWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), weight);
                    const __m256i hi = mixWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), weight);
                    storeRows(dst, dst + pitch, _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, skip));
                }
            }
        }
    }
    _mm256_zeroupper();
    // An odd row left: the four-pixel steps.
    if (r == spans.bottom) {
        vectorRowsFrom<Mode>(t, x, y, g, spans, r, r);
    }
}

#endif

#endif

// The steps chosen for this process: the widest the CPU has, unless a test forced others.
GlyphSteps& chosenSteps() {
    static GlyphSteps steps = [] {
#if GRIDFONT_GLYPH_AVX2
        if (cpuHasAvx2()) return GlyphSteps::Avx2;
#endif
#if GRIDFONT_GLYPH_VECTORS
        return GlyphSteps::Sse2;
#else
        return GlyphSteps::Rows;
#endif
    }();
    return steps;
}

}  // namespace

GlyphSteps glyphStepsInUse() { return chosenSteps(); }

bool forceGlyphSteps(GlyphSteps steps) {
    switch (steps) {
    case GlyphSteps::Rows: break;
    case GlyphSteps::Sse2:
#if !GRIDFONT_GLYPH_VECTORS
        return false;
#endif
        break;
    case GlyphSteps::Avx2:
#if GRIDFONT_GLYPH_AVX2
        if (!cpuHasAvx2()) return false;
#else
        return false;
#endif
        break;
    default: return false;
    }
    chosenSteps() = steps;
    return true;
}

namespace {

// True when the image's own rows can serve as the padded rows: a pitch of whole groups of
// four pixels, and every pixel past the width the inert pixel a padded copy would hold.
bool rowsArePadded(const ImageLayout& l, std::int32_t paddedWidth) {
    if (l.pitch % 4 != 0 || l.pitch / 4 < paddedWidth) return false;
    for (std::int32_t y = 0; y < l.height; ++y) {
        const std::uint8_t* row = l.pixels + static_cast<std::int64_t>(y) * l.pitch;
        for (std::int32_t x = l.width; x < paddedWidth; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);
            if (p != InertPixel) return false;
        }
    }
    return true;
}

}  // namespace

std::uint64_t glyphPixelsBytes(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                               bool alphaTerms) {
    if (width < 1 || height < 1) return sizeof(GlyphPixels) + 64;
    const std::uint64_t h = static_cast<std::uint64_t>(height);
    const std::uint64_t padded = (static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
    // The record and its shared block, the spans of each row (two kinds at 32 bits).
    std::uint64_t bytes = sizeof(GlyphPixels) + 64 + h * sizeof(RowSpan) * (bytesPerPixel == 4 ? 2 : 1);
    if (bytesPerPixel == 4) {
        bytes += padded * h * 4;                   // a padded copy (when the rows cannot serve)
        if (alphaTerms) bytes += padded * h * 16;  // eight 16-bit terms a pixel
    }
    return bytes;
}

namespace {

std::uint32_t pixelOrInert(const GlyphPixels& g, std::int32_t x, std::int32_t y) {
    if (x >= g.layout.width) return InertPixel;
    return g.rows[static_cast<std::size_t>(y) * g.rowStride + static_cast<std::size_t>(x)];
}

}  // namespace

std::size_t glyphPixelsRowCount(const ImageBuffer* image) {
    ImageLayout l;
    // A compact header of pixel size 0 is not described: its size is the surface's, known
    // only at the blit, which then is putImage's own.
    if (!readImageLayout(image, l, 0)) return 0;
    return static_cast<std::size_t>(l.height) * (l.bytesPerPixel == 4 ? 2 : 1);
}

namespace {

// Spans given rather than read: their extents.
PixelSpans spansFromRows(const RowSpan* given, RowSpan* rows, std::int32_t height, std::int32_t width) {
    PixelSpans s;
    s.rows = rows;
    s.top = height;
    s.bottom = -1;
    s.left = width;
    s.right = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        const RowSpan r = given[y];
        if (rows != given) rows[y] = r;
        if (r.first > r.last) continue;
        s.top = std::min(s.top, y);
        s.bottom = y;
        s.left = std::min<std::int32_t>(s.left, r.first);
        s.right = std::max<std::int32_t>(s.right, r.last);
    }
    return s;
}

}  // namespace

bool describeGlyphPixelsInto(const ImageBuffer* image, bool alphaTerms, GlyphPixels& out, RowSpan* rows,
                             std::size_t& rowsUsed, const RowSpan* knownRows) {
    rowsUsed = 0;
    ImageLayout l;
    if (!readImageLayout(image, l, 0)) return false;  // as glyphPixelsRowCount
    // Spans hold 16-bit columns.
    if (l.width > std::numeric_limits<std::int16_t>::max()) return false;
    GlyphPixels* g = &out;
    g->image = image;
    g->layout = l;
    const std::int32_t bpp = l.bytesPerPixel;
    const auto height = static_cast<std::size_t>(l.height);
    if (knownRows != nullptr) {
        g->opaque = spansFromRows(knownRows, rows, l.height, l.width);
        g->visible = g->opaque;
        rowsUsed = height;
    } else if (bpp == 4) {
        // Both kinds worked out side by side, then kept once when they are the same.
        RowSpan* scratch = rows;
#if GRIDFONT_GLYPH_VECTORS
        if (l.pitch / 16 >= (static_cast<std::int64_t>(l.width) + 3) / 4) {
            bothSpans32(l, g->opaque, scratch, g->visible, scratch + height);
        } else
#endif
        {
            g->opaque = opaqueSpans(l, scratch);
            g->visible = visibleSpans(l, scratch + height);
        }
        const auto sameRow = [](RowSpan a, RowSpan b) { return a.first == b.first && a.last == b.last; };
        const bool same = g->opaque.top == g->visible.top && g->opaque.bottom == g->visible.bottom &&
                          g->opaque.left == g->visible.left && g->opaque.right == g->visible.right &&
                          std::equal(scratch, scratch + height, scratch + height, sameRow);
        rowsUsed = same ? height : 2 * height;
        g->opaque.rows = rows;
        g->visible.rows = rows + (same ? 0 : height);
    } else {
        g->opaque = opaqueSpans(l, rows);
        rowsUsed = height;
    }
    if (bpp == 4) {
        g->paddedWidth = (l.width + 3) & ~3;
        if (rowsArePadded(l, g->paddedWidth)) {
            g->rows = reinterpret_cast<const std::uint32_t*>(l.pixels);
            g->rowStride = static_cast<std::size_t>(l.pitch / 4);
        } else {
            if (!g->store) g->store = std::make_unique<GlyphPixelsStore>();
            std::vector<std::uint32_t>& padded = g->store->padded;
            padded.assign(static_cast<std::size_t>(g->paddedWidth) * static_cast<std::size_t>(l.height),
                             InertPixel);
            for (std::int32_t y = 0; y < l.height; ++y)
                std::memcpy(padded.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g->paddedWidth),
                            l.pixels + static_cast<std::int64_t>(y) * l.pitch, static_cast<std::size_t>(l.width) * 4);
            g->rows = padded.data();
            g->rowStride = static_cast<std::size_t>(g->paddedWidth);
        }
        if (!alphaTerms) return true;
        const std::size_t groupsPerRow = static_cast<std::size_t>(g->paddedWidth) / 4;
        if (!g->store) g->store = std::make_unique<GlyphPixelsStore>();
        std::vector<std::uint16_t>& terms = g->store->alphaTerms;
        terms.resize(static_cast<std::size_t>(g->paddedWidth) * static_cast<std::size_t>(l.height) * 8);
        g->alphaTerms = terms.data();
        for (std::int32_t y = 0; y < l.height; ++y) {
            for (std::size_t column = 0; column < groupsPerRow; ++column) {
                const std::size_t group = static_cast<std::size_t>(y) * groupsPerRow + column;
                std::uint16_t* out = terms.data() + group * 32;
                for (std::size_t k = 0; k < 4; ++k) {
                    const std::uint32_t pixel =
                        pixelOrInert(*g, static_cast<std::int32_t>(column * 4 + k), y);
                    const std::uint32_t a = pixel >> 24;
                    for (std::size_t channel = 0; channel < 4; ++channel) {
                        const std::uint32_t value = pixel >> (8 * channel) & 0xFF;
                        out[k * 4 + channel] = static_cast<std::uint16_t>(value * a);
                        out[16 + k * 4 + channel] = static_cast<std::uint16_t>(256 - a);
                    }
                }
            }
        }
    }
    return true;
}

std::shared_ptr<const GlyphPixels> describeGlyphPixels(const ImageBuffer* image, bool alphaTerms) {
    auto g = std::make_shared<GlyphPixels>();
    g->store = std::make_unique<GlyphPixelsStore>();
    std::vector<RowSpan>& rows = g->store->spanRows;
    rows.resize(glyphPixelsRowCount(image));
    std::size_t used = 0;
    if (!describeGlyphPixelsInto(image, alphaTerms, *g, rows.data(), used)) return nullptr;
    rows.resize(used);  // shrinking keeps the rows where the spans point
    return g;
}

bool prepareGlyphTarget(const Surface& surface, BlitMode mode, std::int32_t alpha, GlyphTarget& out) {
    if (static_cast<std::uint32_t>(mode) > static_cast<std::uint32_t>(BlitMode::Xor)) return false;
    if (!surface.drawable()) return false;
    static_cast<Surface&>(out) = surface;  // its rectangle already lies inside its pixels
    out.mode = mode;
    out.alpha = std::clamp(alpha, 0, 255);
    return true;
}

namespace {

// A blit onto a target with bytes of its own: the glyph's rectangle through them, the
// blit itself the one the screen would get.
void blitThroughTargetBytes(const GlyphTarget& t, std::int32_t x, std::int32_t y, const ImageBuffer* image,
                            const GlyphPixels* pixels) {
    ImageLayout l;
    if (pixels != nullptr && pixels->image == image && image != nullptr) l = pixels->layout;
    else if (!readImageLayout(image, l, t.compactBytesPerPixel)) return;
    if (l.bytesPerPixel != 4 || t.layout.bytesPerPixel != 4) return;  // only 32-bit targets have bytes
    const PixelRect r = clippedRect(t, x, y, l.width, l.height);
    drawThroughTargetBytes(
        t, r,
        [&](std::int64_t px, std::int64_t py) { return blitCoverage(t.mode, t.alpha, sourcePixelAt(l, x, y, px, py)); },
        [&](const Surface& plain) {
            GlyphTarget screenLike = t;
            static_cast<Surface&>(screenLike) = plain;
            blitSpans(screenLike, x, y, image, pixels);
        });
}

}  // namespace

void blitSpans(const GlyphTarget& t, std::int32_t x, std::int32_t y, const ImageBuffer* image,
               const GlyphPixels* pixels) {
    if (t.bytes != nullptr) {
        blitThroughTargetBytes(t, x, y, image, pixels);
        return;
    }
    if (pixels == nullptr || pixels->image != image || image == nullptr) {
        putImageOn(t, x, y, image, t.mode, t.alpha);
        return;
    }
    const GlyphPixels& g = *pixels;
    if (g.layout.bytesPerPixel != t.layout.bytesPerPixel) return;
    const bool whole = t.mode == BlitMode::PSet || t.mode == BlitMode::Xor ||
                       (t.mode == BlitMode::Alpha && g.layout.bytesPerPixel != 4);
    const std::int64_t x0 = x, y0 = y;
    if (whole) {
        const bool inside = x0 >= t.clipX1 && y0 >= t.clipY1 && x0 + g.layout.width - 1 <= t.clipX2 &&
                            y0 + g.layout.height - 1 <= t.clipY2;
        if (inside && t.mode == BlitMode::PSet) {
            const auto rowBytes = static_cast<std::size_t>(g.layout.width) * static_cast<std::size_t>(g.layout.bytesPerPixel);
            const std::int64_t dstPitch = t.layout.pitch, srcPitch = g.layout.pitch;
            const std::int32_t height = g.layout.height;
            std::uint8_t* dst = t.layout.pixels + y0 * dstPitch + x0 * g.layout.bytesPerPixel;
            const std::uint8_t* src = g.layout.pixels;
            for (std::int32_t r = 0; r < height; ++r, dst += dstPitch, src += srcPitch)
                copyRowBytes(dst, src, rowBytes);  // as memmove: a glyph may be drawn onto itself
            return;
        }
        // Whole rows, clipped: the same kernel calls as putImage.
        putImageOn(t, x, y, image, t.mode, t.alpha);
        return;
    }
    const PixelSpans& spans = spansFor(g, t.mode);
    if (spans.top > spans.bottom) return;  // nothing this mode changes
#if GRIDFONT_GLYPH_VECTORS
    if (g.layout.bytesPerPixel == 4 && glyphStepsInUse() != GlyphSteps::Rows &&
        (t.mode != BlitMode::Alpha || g.alphaTerms != nullptr)) {
        const std::int64_t vectorRight = (spans.right | 3);  // the last column a step touches
        const bool inside = x0 + (spans.left & ~3) >= t.clipX1 && x0 + vectorRight <= t.clipX2 &&
                            y0 + spans.top >= t.clipY1 && y0 + spans.bottom <= t.clipY2;
        if (inside) {
#if GRIDFONT_GLYPH_AVX2
            if (glyphStepsInUse() == GlyphSteps::Avx2) {
                switch (t.mode) {
                case BlitMode::Trans: vectorRowPairs<BlitMode::Trans>(t, x0, y0, g, spans); return;
                case BlitMode::Alpha: vectorRowPairs<BlitMode::Alpha>(t, x0, y0, g, spans); return;
                case BlitMode::Blend: vectorRowPairs<BlitMode::Blend>(t, x0, y0, g, spans); return;
                default: break;
                }
            }
#endif
            switch (t.mode) {
            case BlitMode::Trans: vectorRowsFrom<BlitMode::Trans>(t, x0, y0, g, spans, spans.top, spans.bottom); return;
            case BlitMode::Alpha: vectorRowsFrom<BlitMode::Alpha>(t, x0, y0, g, spans, spans.top, spans.bottom); return;
            case BlitMode::Blend: vectorRowsFrom<BlitMode::Blend>(t, x0, y0, g, spans, spans.top, spans.bottom); return;
            default: break;
            }
        }
    }
#endif
    clippedRows(t, x0, y0, g, spans);
}

void GlyphBatch::add(std::int32_t x, std::int32_t y, const ImageBuffer* image, const GlyphPixels* pixels) {
    const GlyphTarget& t = *target_;
    const bool described = pixels != nullptr && image != nullptr && pixels->image == image &&
                           pixels->layout.bytesPerPixel == t.layout.bytesPerPixel &&
                           t.layout.pixels != pixels->layout.pixels && t.bytes == nullptr;
    const ImageLayout* l = described ? &pixels->layout : nullptr;
    const std::int64_t x0 = x, y0 = y;
    const bool queued = l != nullptr && t.mode == BlitMode::PSet && l->width > 0 && l->height > 0 &&
                        x0 >= t.clipX1 && y0 >= t.clipY1 && x0 + l->width - 1 <= t.clipX2 &&
                        y0 + l->height - 1 <= t.clipY2;
    if (!queued) {
        flush();
        blitSpans(t, x, y, image, pixels);
        return;
    }
    const std::int64_t bottom = y0 + l->height - 1;
    if (count_ == Capacity || (count_ > 0 && std::max(bottom_, bottom) - std::min(top_, y0) >= MaxRows)) flush();
    if (count_ == 0) top_ = y0, bottom_ = bottom;
    top_ = std::min(top_, y0);
    bottom_ = std::max(bottom_, bottom);
    queued_[static_cast<std::size_t>(count_++)] =
        Queued{t.layout.pixels + y0 * t.layout.pitch + x0 * l->bytesPerPixel, l->pixels, y0, l->pitch, l->height,
               l->width * l->bytesPerPixel};
}

void GlyphBatch::flush() {
    if (count_ == 0) return;
    const std::int64_t pitch = target_->layout.pitch;
    // The target rows are asked for a few rows ahead: a text line's rows are far apart in
    // memory and rarely in cache, and the copies would otherwise wait for each line in turn.
    std::uint8_t* left = queued_[0].dst - (queued_[0].top - top_) * pitch;
    std::uint8_t* right = left;
    for (int i = 0; i < count_; ++i) {
        const Queued& q = queued_[static_cast<std::size_t>(i)];
        std::uint8_t* start = q.dst - (q.top - top_) * pitch;
        left = std::min(left, start);
        right = std::max(right, start + q.rowBytes);
    }
    constexpr std::int64_t Ahead = 2;
    const auto ask = [&](std::int64_t row) {
        if (row > bottom_) return;
        for (std::uint8_t* p = left + (row - top_) * pitch; p < right + (row - top_) * pitch; p += 64)
            __builtin_prefetch(p, 1, 3);
    };
    for (std::int64_t row = top_; row < top_ + Ahead; ++row) ask(row);
    for (std::int64_t row = top_; row <= bottom_; ++row) {
        ask(row + Ahead);
        for (int i = 0; i < count_; ++i) {
            const Queued& q = queued_[static_cast<std::size_t>(i)];
            const std::int64_t r = row - q.top;
            if (r < 0 || r >= q.height) continue;
            copyRowBytes(q.dst + r * pitch, q.src + r * q.srcPitch, static_cast<std::size_t>(q.rowBytes));
        }
    }
    count_ = 0;
    top_ = 0, bottom_ = -1;
}

}  // namespace gridfont::detail
