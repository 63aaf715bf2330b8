// The extended data of a description: a marker line, line height, baseline, one line per
// character (code, offsets, advance), then kerning pairs. A fault anywhere leaves the font
// exactly as a version 1 reader loads it.
#include "fontlib/detail/extended_description.h"

#include <algorithm>
#include <string>

namespace gridfont::detail {

namespace {

// The next setting line, or false when the file has nothing left to read.
bool nextLine(SettingFile& file, std::string& line) {
    if (file.atEnd()) return false;
    line = readSettingLine(file);
    return true;
}

bool nextNumber(SettingFile& file, std::int32_t& value) {
    if (file.atEnd()) return false;
    value = readSettingNumber(file);
    return true;
}

}  // namespace

bool readExtendedData(SettingFile& file, std::int32_t glyphCount, ExtendedData& out) {
    std::string line;
    if (!nextLine(file, line) || line != ExtendedMarker) return false;
    std::int32_t count = 0, pairs = 0;
    if (!nextNumber(file, out.lineHeight) || !nextNumber(file, out.baseline) || !nextNumber(file, count))
        return false;
    if (out.lineHeight < 0 || out.baseline < 0 || count != glyphCount) return false;
    out.glyphs.clear();
    out.glyphs.reserve(static_cast<std::size_t>(count));  // count equals the rectangles read
    for (std::int32_t i = 0; i < count; ++i) {
        ExtendedGlyph glyph;
        if (!nextLine(file, line) || !parseGlyphLine(line, glyph) || glyph.code > LastCodePoint)
            return false;
        if (!out.glyphs.empty() && glyph.code <= out.glyphs.back().code) return false;
        out.glyphs.push_back(glyph);
    }
    if (!nextNumber(file, pairs) || pairs < 0 || pairs > MaxKerningPairs) return false;
    out.kerning.clear();
    for (std::int32_t i = 0; i < pairs; ++i) {  // grows as lines are read, not by the count
        ExtendedKerning pair;
        if (!nextLine(file, line) || !parseKerningLine(line, pair) || pair.first > LastCodePoint ||
            pair.second > LastCodePoint)
            return false;
        out.kerning.push_back(pair);
    }
    return true;
}

void applyExtendedData(const ExtendedData& data, BitmapFont& font) {
    const std::size_t n = std::min(data.glyphs.size(), font.glyphs.size());
    font.codePoints.clear();
    font.codePoints.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ExtendedGlyph& g = data.glyphs[i];
        font.codePoints.push_back(g.code);
        font.glyphs[i].offsetX = g.offsetX;
        font.glyphs[i].offsetY = g.offsetY;
        font.glyphs[i].advance = g.advance;
    }
    font.lineHeight = data.lineHeight;
    font.baseline = data.baseline;
    font.kerning.clear();
    for (const ExtendedKerning& k : data.kerning)
        if (glyphForCodePoint(font, k.first) && glyphForCodePoint(font, k.second))
            font.kerning.push_back(KerningPair{k.first, k.second, k.amount});
    std::stable_sort(font.kerning.begin(), font.kerning.end(), [](const KerningPair& a, const KerningPair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    const auto same = [](const KerningPair& a, const KerningPair& b) {
        return a.first == b.first && a.second == b.second;
    };
    font.kerning.erase(std::unique(font.kerning.begin(), font.kerning.end(), same), font.kerning.end());
}

}  // namespace gridfont::detail
