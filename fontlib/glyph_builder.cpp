// The glyph builder (see glyph_builder.h): charge, make, describe, collect.
#include "fontlib/detail/glyph_builder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <array>
#include <cstring>
#include <numeric>

#include <gridfont/colour.h>
#include <gridfont/limits.h>
#include "fontlib/detail/glyph_blit.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/span_blit.h"
#include "runtime/detail/surface_draw.h"

namespace gridfont::detail {

namespace {

void storePixel(std::uint8_t* at, std::uint32_t value, std::int32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1: *at = static_cast<std::uint8_t>(value); break;
    case 2: {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    default: std::memcpy(at, &value, 4); break;
    }
}

// For each half byte of a glyph row (its high bit the leftmost pixel), four lanes: all
// ones where the bit is set.
constexpr std::array<std::array<std::uint32_t, 4>, 16> NibbleLanes = [] {
    std::array<std::array<std::uint32_t, 4>, 16> lanes{};
    for (unsigned n = 0; n < 16; ++n)
        for (unsigned k = 0; k < 4; ++k) lanes[n][k] = ((n >> (3 - k)) & 1u) != 0 ? 0xFFFFFFFFu : 0u;
    return lanes;
}();

// Rows of bits into an image's rows: every pixel of the width written, ink or clear, eight
// from each byte, so the loop has no branch on the bits and one move a pixel (fonts such
// as Unifont make tens of thousands of glyphs in one load). The pitch's padding past the
// width is the mask colour, as imageCreate would fill it.
template <std::int32_t Bpp>
void oneBitRows(const std::uint8_t* bits, std::size_t rowBytes, std::int32_t width, std::int32_t height,
                std::uint32_t ink, std::uint32_t clear, const ImageLayout& l) {
    const std::uint32_t padding = maskColour(Bpp);
    const auto w = static_cast<std::size_t>(width);
    // clear ^ (ink ^ clear) & -bit: the bit picks the colour without a jump (the bits of
    // a glyph are no pattern a branch predictor learns).
    const std::uint32_t differ = ink ^ clear;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* out = l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch);
        std::size_t x = 0;
        if constexpr (Bpp == 4) {
#if defined(__SSE2__)
            // Eight pixels from each byte: the byte in every lane, each lane's bit tested
            // into all ones or zeros, the colour picked from it (no table, no jump).
            const __m128i clearV = _mm_set1_epi32(static_cast<int>(clear));
            const __m128i differV = _mm_set1_epi32(static_cast<int>(differ));
            const __m128i high = _mm_set_epi32(0x10, 0x20, 0x40, 0x80);
            const __m128i low = _mm_set_epi32(0x01, 0x02, 0x04, 0x08);
            for (; x + 8 <= w; x += 8) {
                const __m128i byte = _mm_set1_epi32(row[x >> 3]);
                const __m128i left = _mm_cmpeq_epi32(_mm_and_si128(byte, high), high);
                const __m128i right = _mm_cmpeq_epi32(_mm_and_si128(byte, low), low);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4),
                                 _mm_xor_si128(clearV, _mm_and_si128(differV, left)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4 + 16),
                                 _mm_xor_si128(clearV, _mm_and_si128(differV, right)));
            }
#endif
            // Four pixels from each half byte, through its lanes of all ones or zeros.
            for (; x + 4 <= w; x += 4) {
                const unsigned nibble = (row[x >> 3] >> (4 - (x & 4))) & 0xFu;
                std::uint32_t four[4];
                for (std::size_t k = 0; k < 4; ++k) four[k] = clear ^ (differ & NibbleLanes[nibble][k]);
                std::memcpy(out + x * 4, four, sizeof four);
            }
        }
        for (; x < w; ++x) {
            const std::uint32_t bit = (row[x >> 3] >> (7 - (x & 7))) & 1u;
            storePixel(out + x * Bpp, clear ^ (differ & (0u - bit)), Bpp);
        }
        // The pitch's padding: the mask colour, as imageCreate fills it (the block is not
        // filled first; every byte of it is written here).
        const std::size_t pitchPixels = static_cast<std::size_t>(l.pitch) / Bpp;
        for (; x < pitchPixels; ++x) storePixel(out + x * Bpp, padding, Bpp);
    }
}

// The first and last set bit of a row of bits (MSB first, bits past width ignored); first >
// last when none is set.
RowSpan inkSpan(const std::uint8_t* row, std::int32_t width) {
    const std::int32_t bytes = (width + 7) / 8;
    if (bytes <= 8) {
        // Rows of up to 64 pixels (nearly every font's): the row as one big-endian word,
        // bits past the width cleared, its first and last set bit counted without a loop.
        std::uint64_t word = 0;
        if (bytes == 2) word = (std::uint64_t{row[0]} << 56) | (std::uint64_t{row[1]} << 48);  // 16 pixels
        else if (bytes == 1) word = std::uint64_t{row[0]} << 56;                                // 8 pixels
        else
            for (std::int32_t i = 0; i < bytes; ++i) word |= std::uint64_t{row[i]} << (56 - 8 * i);
        word &= ~std::uint64_t{0} << (64 - width);
        if (word == 0) return {static_cast<std::int16_t>(width), -1};
        return {static_cast<std::int16_t>(std::countl_zero(word)), static_cast<std::int16_t>(63 - std::countr_zero(word))};
    }
    const auto byteAt = [&](std::int32_t i) {
        std::uint8_t b = row[i];
        if (i == bytes - 1 && (width & 7) != 0) b = static_cast<std::uint8_t>(b & (0xFF00u >> (width & 7)));
        return b;
    };
    std::int32_t first = 0;
    while (first < bytes && byteAt(first) == 0) ++first;
    if (first == bytes) return {static_cast<std::int16_t>(width), -1};
    std::int32_t last = bytes - 1;
    while (byteAt(last) == 0) --last;
    const std::int32_t from = first * 8 + std::countl_zero(byteAt(first));
    const std::int32_t to = last * 8 + 7 - std::countr_zero(byteAt(last));
    return {static_cast<std::int16_t>(from), static_cast<std::int16_t>(to)};
}

}  // namespace

GlyphBuilder::GlyphBuilder(std::int32_t depth, std::int32_t drawMode, bool withCodePoints)
    : bytesPerPixel_(bytesPerPixelForDepth(depth)),
      alphaTerms_(drawMode == modeNumber(FontDrawMode::Alpha)),
      withCodePoints_(withCodePoints),
      limit_(resourceLimits().fontGlyphBytes) {}

bool GlyphBuilder::charge(std::uint64_t bytes) {
    if (limit_ != 0 && (bytes > limit_ || used_ > limit_ - bytes)) return false;
    used_ += bytes;
    return true;
}

FontStatus GlyphBuilder::reserve(std::size_t count) {
    // The table itself is charged glyph by glyph; here only the room is made, when the
    // glyphs it would hold could be afforded at all.
    const std::uint64_t least =
        std::uint64_t{count} * (GlyphEntryBytes + (withCodePoints_ ? GlyphCodePointBytes : 0));
    if (limit_ != 0 && least > limit_ - std::min(used_, limit_)) return FontStatus::OverBudget;
    glyphs_.reserve(count);
    if (withCodePoints_) codePoints_.reserve(count);
    return FontStatus::Loaded;
}

FontStatus GlyphBuilder::cut(const Surface& picture, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                             std::int32_t y2, std::int32_t imageWidth, std::int32_t imageHeight, GlyphEntry entry,
                             char32_t codePoint, const std::function<void(ImageBuffer*)>& adjust) {
    const std::uint64_t cost = glyphCost(imageWidth, imageHeight, bytesPerPixel_, alphaTerms_, withCodePoints_);
    if (cost == 0) return FontStatus::TooLarge;
    if (!charge(cost)) return FontStatus::OverBudget;
    entry.image.reset(createImage(imageWidth, imageHeight, 0, bytesPerPixel_, ImageFillMask));
    if (!entry.image) return FontStatus::TooLarge;
    // A rectangle outside the picture leaves the glyph filled with the mask colour.
    (void)getRectFrom(picture, x1, y1, x2, y2, entry.image.get());
    if (adjust) adjust(entry.image.get());
    add(std::move(entry), codePoint);
    return FontStatus::Loaded;
}

FontStatus GlyphBuilder::cutApart(const Surface& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, GlyphEntry& entry,
                                  const std::function<void(ImageBuffer*)>& adjust) {
    const std::uint64_t cost = glyphCost(width, height, bytesPerPixel_, alphaTerms_, false);
    if (cost == 0) return FontStatus::TooLarge;
    if (!charge(cost)) return FontStatus::OverBudget;
    if (width < 1 || height < 1) return FontStatus::Loaded;
    entry.image.reset(createImage(width, height, 0, bytesPerPixel_, ImageFillMask));
    if (!entry.image) return FontStatus::TooLarge;
    (void)getRectFrom(picture, x, y, x + width - 1, y + height - 1, entry.image.get());
    if (adjust) adjust(entry.image.get());
    entry.drawPixels = describeGlyphPixels(entry.image.get(), alphaTerms_);
    return FontStatus::Loaded;
}

FontStatus GlyphBuilder::addOneBit(const std::uint8_t* bits, std::size_t rowBytes, std::int32_t width,
                                   std::int32_t height, std::uint32_t ink, std::uint32_t clear,
                                   const GlyphPlacement& placement, char32_t codePoint) {
    GlyphEntry entry;
    entry.width = width;
    entry.height = height;
    entry.offsetX = placement.offsetX;
    entry.offsetY = placement.offsetY;
    entry.advance = placement.advance;
    const bool hasImage = width > 0 && height > 0;
    const std::uint64_t cost = glyphCost(width, height, bytesPerPixel_, alphaTerms_, withCodePoints_);
    if (cost == 0) return FontStatus::TooLarge;
    if (!charge(cost)) return FontStatus::OverBudget;
    if (hasImage) {
        // imageCreate's image (its size held to the image limit), but not filled first:
        // every pixel and the padding are written below.
        const std::uint64_t block = imageBlockBytes(width, height, bytesPerPixel_);
        const std::int64_t pitch = fullHeaderPitch(width, bytesPerPixel_);
        if (block == 0 || pitch < 0) return FontStatus::TooLarge;
        entry.image.reset(static_cast<ImageBuffer*>(reallocateBytes(nullptr, static_cast<std::size_t>(block))));
        if (!entry.image) return FontStatus::TooLarge;
        writeFullHeader(entry.image.get(), bytesPerPixel_, width, height, static_cast<std::int32_t>(pitch));
        // The layout describeImage would read back from the header just written.
        ImageLayout l;
        l.bytesPerPixel = bytesPerPixel_;
        l.width = width;
        l.height = height;
        l.pitch = static_cast<std::int32_t>(pitch);
        l.pixels = reinterpret_cast<std::uint8_t*>(entry.image.get()) + FullHeaderBytes;
        switch (bytesPerPixel_) {
        case 1: oneBitRows<1>(bits, rowBytes, width, height, ink, clear, l); break;
        case 2: oneBitRows<2>(bits, rowBytes, width, height, ink, clear, l); break;
        default: oneBitRows<4>(bits, rowBytes, width, height, ink, clear, l); break;
        }
        // Clear pixels of the mask colour (alpha 0 at 32 bits) and opaque ink that is not:
        // both kinds of spans are the ink's, read from the bits instead of the pixels.
        const bool inkIsVisible = bytesPerPixel_ != 4 || (ink >> 24) == 0xFF;
        if (clear == maskColour(bytesPerPixel_) && ink != clear && inkIsVisible &&
            (bytesPerPixel_ != 4 || (ink & 0xFFFFFF) != (clear & 0xFFFFFF))) {
            // Straight into the pool's rows, which then are the description's own.
            if (!pool_) pool_ = std::make_shared<GlyphPixelsPool>();
            RowSpan* rows = pool_->takeRows(static_cast<std::size_t>(height));
            for (std::int32_t y = 0; y < height; ++y)
                rows[y] = inkSpan(bits + static_cast<std::size_t>(y) * rowBytes, width);
            GlyphPixels& record = pool_->newRecord();
            std::size_t used = 0;
            if (describeGlyphPixelsInto(entry.image.get(), alphaTerms_, record, rows, used, rows))
                entry.drawPixels = std::shared_ptr<const GlyphPixels>(pool_, &record);
            else
                pool_->giveBack(static_cast<std::size_t>(height));
        }
    }
    if (!entry.drawPixels) describe(entry);
    glyphs_.push_back(std::move(entry));
    if (withCodePoints_) codePoints_.push_back(codePoint);
    return FontStatus::Loaded;
}

GlyphPixels& GlyphPixelsPool::newRecord() {
    if (records_.empty() || used_ == RecordsPerChunk) {
        records_.push_back(std::make_unique<GlyphPixels[]>(RecordsPerChunk));
        used_ = 0;
    }
    return records_.back()[used_++];
}

RowSpan* GlyphPixelsPool::takeRows(std::size_t count) {
    lastOwn_ = count > RowsPerChunk;
    if (lastOwn_) {  // a glyph taller than a chunk: rows of its own
        own_.push_back(std::make_unique<RowSpan[]>(count));
        return own_.back().get();
    }
    if (rows_.empty() || rowsUsed_ + count > RowsPerChunk) {
        rows_.push_back(std::make_unique<RowSpan[]>(RowsPerChunk));
        rowsUsed_ = 0;
    }
    RowSpan* at = rows_.back().get() + rowsUsed_;
    rowsUsed_ += count;
    return at;
}

void GlyphPixelsPool::giveBack(std::size_t count) {
    if (!lastOwn_) rowsUsed_ -= std::min(count, rowsUsed_);
}

void GlyphBuilder::describe(GlyphEntry& entry) {
    if (!entry.image || entry.drawPixels) return;
    if (!pool_) pool_ = std::make_shared<GlyphPixelsPool>();
    const std::size_t room = glyphPixelsRowCount(entry.image.get());
    RowSpan* rows = pool_->takeRows(room);
    GlyphPixels& record = pool_->newRecord();
    std::size_t used = 0;
    if (!describeGlyphPixelsInto(entry.image.get(), alphaTerms_, record, rows, used)) {
        pool_->giveBack(room);
        return;  // drawn as putImage draws it
    }
    if (room > used) pool_->giveBack(room - used);
    entry.drawPixels = std::shared_ptr<const GlyphPixels>(pool_, &record);
}

void GlyphBuilder::add(GlyphEntry entry, char32_t codePoint) {
    describe(entry);
    glyphs_.push_back(std::move(entry));
    if (withCodePoints_) codePoints_.push_back(codePoint);
}

void GlyphBuilder::finish(BitmapFont& font) {
    std::int32_t widest = font.cellWidth, tallest = font.cellHeight;
    for (const GlyphEntry& g : glyphs_) {
        widest = std::max(widest, g.width);
        tallest = std::max(tallest, g.height);
    }
    if (withCodePoints_ && !std::is_sorted(codePoints_.begin(), codePoints_.end())) {
        // Sorted by code point, the first of equal code points kept (a stable sort keeps
        // file order among them).
        std::vector<std::size_t> order(glyphs_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return codePoints_[a] < codePoints_[b]; });
        std::vector<GlyphEntry> sorted;
        std::vector<char32_t> codes;
        sorted.reserve(order.size());
        codes.reserve(order.size());
        for (const std::size_t i : order) {
            if (!codes.empty() && codes.back() == codePoints_[i]) continue;  // released with glyphs_
            sorted.push_back(std::move(glyphs_[i]));
            codes.push_back(codePoints_[i]);
        }
        glyphs_ = std::move(sorted);
        codePoints_ = std::move(codes);
    } else if (withCodePoints_) {
        // Already ascending: only repeats to drop.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < glyphs_.size(); ++i) {
            if (kept > 0 && codePoints_[kept - 1] == codePoints_[i]) continue;
            if (kept != i) {
                glyphs_[kept] = std::move(glyphs_[i]);
                codePoints_[kept] = codePoints_[i];
            }
            ++kept;
        }
        glyphs_.resize(kept);
        codePoints_.resize(kept);
    }
    font.glyphs = std::move(glyphs_);
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    if (withCodePoints_) {
        font.codePoints = std::move(codePoints_);
        font.firstCode = font.codePoints.empty() ? 0 : static_cast<std::int32_t>(font.codePoints.front());
    }
    font.cellWidth = widest;
    font.cellHeight = tallest;
    glyphs_.clear();
    codePoints_.clear();
}

OneBitColours oneBitColours(std::int32_t depth, std::int32_t drawMode, std::optional<std::uint32_t> colour) {
    const std::int32_t bpp = bytesPerPixelForDepth(depth);
    OneBitColours c;
    c.clear = maskColour(bpp);
    switch (bpp) {
    case 1: c.ink = colour ? (*colour & 0xFF) : 15; break;
    case 2: c.ink = rgbTo565(colour.value_or(0xFFFFFF)); break;
    default:
        c.ink = 0xFF000000u | (colour.value_or(0xFFFFFF) & 0xFFFFFF);
        if (drawMode == modeNumber(FontDrawMode::Alpha)) c.clear = c.ink & 0x00FFFFFF;
        break;
    }
    return c;
}

}  // namespace gridfont::detail
