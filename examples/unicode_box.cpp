// Example 5: UTF-8 text wrapped and centred in a box with the text layout layer.
//
// The font, data/unicode30, was baked by fontbake with --ranges (Latin-1, Greek,
// Cyrillic, dashes, the euro sign): a version 2 description, whose characters carry
// their code points, advances, a line height, a baseline and the font's kerning pairs.
//
// drawLayout reads the text as UTF-8, wraps it at the box's width (breaking at spaces),
// centres every line across the box and the block of lines down it, and applies the
// kerning. measureLayout gives the rectangle the same call covers, without drawing.
//
// Run it from the examples folder (or give the font's folder as the argument):
//   GRIDFONT_VIDEO=headless GRIDFONT_KEYS="1:+1" GRIDFONT_SHOT=shot.png ./unicode_box
#include <cstdio>

#include <gridfont/gridfont.h>
#include <gridfont/layout.h>

namespace {

void fillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::uint32_t colour) {
    gridfont::OwnedImage block(gridfont::imageCreate(width, height, colour));
    gridfont::putImage(nullptr, x, y, block.get(), gridfont::BlitMode::PSet);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gridfont;
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32)) return 1;

    const char* folder = argc > 1 ? argv[1] : "data";
    BitmapFont font;
    if (changeDirectory(folder)) loadFont("unicode30.ini", font);
    if (font.status != FontStatus::Loaded) {
        std::fprintf(stderr, "unicode_box: %s/unicode30.ini: %s\n", folder,
                     std::string(describeFontStatus(font.status)).c_str());
        endProgram(1);
    }

    // The box: 300 pixels wide, so the text takes three lines.
    TextBox box;
    box.x = 250;
    box.y = 170;
    box.width = 300;
    box.height = 260;
    box.clip = -1;     // nothing drawn outside the box
    box.lineSpacing = 4;  // pixels added to the font's line height
    fillRect(box.x, box.y, box.width, box.height, 0x283850);

    LayoutStyle style;
    style.lineAlign = LineAlign::Centre;
    style.blockAlign = BlockAlign::Middle;
    const char* text = "Ünïcödé €100 — Ωμέγα Привет";
    const LayoutResult covered = drawLayout(text, font, box, style);

    // A thin frame around what the text covers, from the result's rectangle.
    const TextRect r = covered.bounds;
    fillRect(box.x + r.x - 2, box.y + r.y - 2, r.width + 4, 1, 0x6080A0);
    fillRect(box.x + r.x - 2, box.y + r.y + r.height + 1, r.width + 4, 1, 0x6080A0);

    sleepMs(-1);
    freeFont(font);
    endProgram(0);
}
