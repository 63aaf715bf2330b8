// The font library's process-wide state, its start-up step and setFontMode.
#include <gridfont/records.h>

#include <gridfont/screen.h>

namespace gridfont {

// Holds the font, box and cursor that the print calls share, and fills or clears them in place.
// The two current pointers start at the default records, so they point at real objects even before
// initFontLibrary, which sets fields of those records but leaves the pointers and the cursor
// alone.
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

// Assigning fresh records releases the old glyphs and box buffer; defaultFont is then Empty until
// initFontLibrary runs again.
void resetFontLibrary() {
    defaultFont = BitmapFont{};
    defaultBox = TextBox{};
    currentFont = &defaultFont;
    currentBox = &defaultBox;
    cursorX = 0;
    cursorY = 0;
}

}  // namespace gridfont
