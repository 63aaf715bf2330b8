// What the caller-owned target tests share: a target over a buffer of the test's own with
// guard bytes past every row (and a pitch larger than a row), fonts of random patterned
// glyphs made here (mask pixels among coloured ones, every alpha for Alpha fonts, offsets,
// advances, kerning, a replacement glyph) at 8, 16 and 32 bits, and random UTF-8 texts.
// The fonts are made in memory, so these tests need no file and no screen of their own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/image.h>
#include <gridfont/pixel_target.h>
#include <gridfont/records.h>

namespace gridfont::testing {

// The byte every guard holds: the bytes past each row's pixels up to the pitch, and a
// whole row's worth before the first row and after the last.
constexpr std::uint8_t GuardByte = 0xA5;

// A caller-owned target over a buffer the test owns.
class OwnTarget {
public:
    OwnTarget(PixelFormat format, std::int32_t width, std::int32_t height, std::int32_t extraPitch = 0)
        : bytesPerPixel_(targetBytesPerPixel(format)), rowBytes_(width * bytesPerPixel_),
          pitch_(rowBytes_ + extraPitch), height_(height),
          bytes_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height + 2), GuardByte) {
        target.pixels = bytes_.data() + pitch_;
        target.width = width;
        target.height = height;
        target.pitch = pitch_;
        target.format = format;
        for (std::int32_t y = 0; y < height; ++y) std::memset(row(y), 0, static_cast<std::size_t>(rowBytes_));
    }
    OwnTarget(const OwnTarget&) = delete;
    OwnTarget& operator=(const OwnTarget&) = delete;

    std::uint8_t* row(std::int32_t y) { return bytes_.data() + static_cast<std::size_t>(pitch_) * (y + 1); }
    const std::uint8_t* row(std::int32_t y) const {
        return bytes_.data() + static_cast<std::size_t>(pitch_) * (y + 1);
    }
    std::int32_t rowBytes() const { return rowBytes_; }
    std::int32_t bytesPerPixel() const { return bytesPerPixel_; }

    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        std::uint32_t v = 0;
        std::memcpy(&v, row(y) + static_cast<std::size_t>(x) * bytesPerPixel_, static_cast<std::size_t>(bytesPerPixel_));
        return v;
    }

    // Rows copied in from a layout of the same pixel size (a screen page's).
    void fillFrom(const ImageLayout& l) {
        for (std::int32_t y = 0; y < height_; ++y)
            std::memcpy(row(y), l.pixels + static_cast<std::size_t>(y) * l.pitch, static_cast<std::size_t>(rowBytes_));
    }

    // The first row that differs from the layout's, or -1.
    std::int32_t firstRowUnlike(const ImageLayout& l) const {
        for (std::int32_t y = 0; y < height_; ++y)
            if (std::memcmp(row(y), l.pixels + static_cast<std::size_t>(y) * l.pitch,
                            static_cast<std::size_t>(rowBytes_)) != 0)
                return y;
        return -1;
    }

    // True when no byte outside the rows' pixels was written.
    bool guardsIntact() const {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            const std::size_t inRow = i % static_cast<std::size_t>(pitch_);
            const std::size_t rowIndex = i / static_cast<std::size_t>(pitch_);
            const bool pixel = rowIndex >= 1 && rowIndex <= static_cast<std::size_t>(height_) &&
                               inRow < static_cast<std::size_t>(rowBytes_);
            if (!pixel && bytes_[i] != GuardByte) return false;
        }
        return true;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    PixelTarget target;

private:
    std::int32_t bytesPerPixel_;
    std::int32_t rowBytes_;
    std::int32_t pitch_;
    std::int32_t height_;
    std::vector<std::uint8_t> bytes_;
};

inline void storePixel(const ImageLayout& l, std::int32_t x, std::int32_t y, std::uint32_t value) {
    std::memcpy(l.pixels + static_cast<std::size_t>(y) * l.pitch + static_cast<std::size_t>(x) * l.bytesPerPixel,
                &value, static_cast<std::size_t>(l.bytesPerPixel));
}

// A random pixel value at a pixel size (every value, alpha included).
inline std::uint32_t randomValue(std::mt19937& random, std::int32_t bytesPerPixel) {
    const std::uint32_t v = static_cast<std::uint32_t>(random());
    return bytesPerPixel == 4 ? v : v & ((1u << (8 * bytesPerPixel)) - 1);
}

// Every pixel of the layout random.
inline void fillRandom(std::mt19937& random, const ImageLayout& l) {
    for (std::int32_t y = 0; y < l.height; ++y)
        for (std::int32_t x = 0; x < l.width; ++x) storePixel(l, x, y, randomValue(random, l.bytesPerPixel));
}

// A glyph pixel: the mask colour about one time in three, else a random colour (opaque
// unless the font draws in Alpha, which gets every alpha, 0 and 255 among them).
inline std::uint32_t glyphValue(std::mt19937& random, std::int32_t bytesPerPixel, FontDrawMode mode) {
    if (random() % 3 == 0) return maskColour(bytesPerPixel);
    std::uint32_t v = randomValue(random, bytesPerPixel);
    if (bytesPerPixel < 4) return v == maskColour(bytesPerPixel) ? 0 : v;
    if ((v & 0xFFFFFF) == MaskColour32) v ^= 1;
    if (mode != FontDrawMode::Alpha) return v | 0xFF000000u;
    const std::uint32_t alpha = random() % 4 == 0 ? (random() % 2) * 255 : random() & 0xFF;
    return (v & 0xFFFFFF) | alpha << 24;
}

inline GlyphEntry patternGlyph(std::mt19937& random, std::int32_t depth, FontDrawMode mode, std::int32_t w,
                               std::int32_t h) {
    GlyphEntry g;
    g.width = w;
    g.height = h;
    g.image.reset(imageCreate(w, h, 0, depth));
    ImageLayout l;
    if (!describeImage(g.image.get(), l)) {
        ADD_FAILURE() << "a " << w << " x " << h << " glyph at " << depth << " bits was refused";
        return g;
    }
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) storePixel(l, x, y, glyphValue(random, l.bytesPerPixel, mode));
    return g;
}

// A font of the code points (made ascending), glyphs of 2-9 x 3-14 pixels with random
// offsets and advances, spacing -1 to 1, a few kerning pairs, and (when asked) a
// replacement glyph.
inline BitmapFont patternFont(std::mt19937& random, std::u32string codes, std::int32_t depth, FontDrawMode mode,
                              bool replacement = false) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    BitmapFont font;
    font.status = FontStatus::Loaded;
    font.depth = depth;
    font.drawMode = modeNumber(mode);
    font.version = 2;
    font.spacing = static_cast<std::int32_t>(random() % 3) - 1;
    font.cellHeight = 14;
    font.lineHeight = 15;
    font.baseline = 11;
    for (const char32_t c : codes) {
        GlyphEntry g = patternGlyph(random, depth, mode, 2 + static_cast<std::int32_t>(random() % 8),
                                    3 + static_cast<std::int32_t>(random() % 12));
        g.offsetX = static_cast<std::int32_t>(random() % 3) - 1;
        g.offsetY = static_cast<std::int32_t>(random() % 4);
        g.advance = g.width + static_cast<std::int32_t>(random() % 3) - 1;
        font.cellWidth = std::max(font.cellWidth, g.width);
        font.glyphs.push_back(std::move(g));
        font.codePoints.push_back(c);
    }
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    font.firstCode = codes.empty() ? 0 : static_cast<std::int32_t>(codes.front());
    for (std::size_t k = 0; k + 1 < codes.size(); k += 3)
        font.kerning.push_back(KerningPair{codes[k], codes[k + 1], static_cast<std::int32_t>(random() % 5) - 2});
    if (replacement)
        font.replacement = std::make_unique<GlyphEntry>(patternGlyph(random, depth, mode, 6, 9));
    return font;
}

// The built-in font as loadFont("%DEFAULT%") makes it at a depth (its colour the
// drawMode, as the byte-string calls draw it).
inline BitmapFont builtinFont(std::int32_t depth) {
    BitmapFont font;
    font.status = FontStatus::BuiltIn;
    font.cellHeight = 9;
    font.cellWidth = 8;
    font.drawMode = depth == 8 ? 15 : 0xFFFFFF;
    return font;
}

inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A text of `length` characters drawn from `alphabet` (UTF-8).
inline std::string randomText(std::mt19937& random, const std::u32string& alphabet, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) appendUtf8(out, alphabet[random() % alphabet.size()]);
    return out;
}

}  // namespace gridfont::testing
