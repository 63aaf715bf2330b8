// The font library's process-wide state, its start-up step and setFontMode.
#include <gridfont/records.h>

#include <algorithm>
#include <utility>
#include <gridfont/screen.h>

namespace gridfont {

BitmapFont defaultFont;
TextBox defaultBox;
BitmapFont* currentFont = &defaultFont;
TextBox* currentBox = &defaultBox;
std::int32_t cursorX = 0;
std::int32_t cursorY = 0;

void initFontLibrary() {
    defaultFont.status = FontStatus::BuiltIn;
    defaultFont.fontFile = "%DEFAULT%";
    defaultFont.cellHeight = 9;
    defaultFont.cellWidth = 8;
    defaultFont.spacing = 0;
    defaultFont.firstCode = 0;
    defaultFont.drawMode = 0;
    defaultFont.version = -1;

    const ScreenInfo info = screenInfo();
    defaultBox.x = 0;
    defaultBox.y = 0;
    defaultBox.width = info.width;
    defaultBox.height = info.height;
    defaultBox.savedCursorX = 0;
    defaultBox.savedCursorY = 0;
    defaultBox.font = &defaultFont;
    defaultBox.alignment = 0;
}

void setFontMode(BitmapFont& font, std::int32_t value) {
    if (value != 0) font.drawMode = value;
    else if (font.status == FontStatus::BuiltIn) font.drawMode = 0;
}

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

void resetFontLibrary() {
    defaultFont = BitmapFont{};
    defaultBox = TextBox{};
    currentFont = &defaultFont;
    currentBox = &defaultBox;
    cursorX = 0;
    cursorY = 0;
}

}  // namespace gridfont
