// Looking glyphs and kerning up in a font record: by byte, by code point (firstCode's
// offset, or the sorted code points of fonts that carry them) and by pair. Pure reads of
// the record, shared by every drawing and layout call, on the screen or not.
#include <gridfont/records.h>

#include <algorithm>
#include <utility>

namespace gridfont {

const GlyphEntry* glyphFor(const BitmapFont& font, unsigned char code) {
    return glyphForCodePoint(font, code);
}

const GlyphEntry* glyphForCodePoint(const BitmapFont& font, char32_t code) {
    const std::int64_t entries =
        std::min<std::int64_t>(font.glyphCount, static_cast<std::int64_t>(font.glyphs.size()));
    std::int64_t k = -1;
    if (font.codePoints.empty()) {
        k = std::int64_t{code} - font.firstCode;
    } else {
        const auto at = std::lower_bound(font.codePoints.begin(), font.codePoints.end(), code);
        if (at != font.codePoints.end() && *at == code) k = at - font.codePoints.begin();
    }
    if (k < 0 || k >= entries) return nullptr;
    return &font.glyphs[static_cast<std::size_t>(k)];
}

std::int32_t kerningBetween(const BitmapFont& font, char32_t first, char32_t second) {
    const auto before = [](const KerningPair& pair, std::pair<char32_t, char32_t> key) {
        return std::pair{pair.first, pair.second} < key;
    };
    const auto at = std::lower_bound(font.kerning.begin(), font.kerning.end(),
                                     std::pair{first, second}, before);
    if (at == font.kerning.end() || at->first != first || at->second != second) return 0;
    return at->amount;
}

}  // namespace gridfont
