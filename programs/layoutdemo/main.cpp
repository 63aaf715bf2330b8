// layoutdemo: the text layout layer's showcase on a 1024x768 32-bit screen. Six panels,
// each a TextBox: paragraphs in English, Greek, Cyrillic and Czech/Polish wrapped with
// every line alignment, kerning on and off, an ellipsis at the end of a box too short for
// its text, the missing-glyph fallback and blended translucency. Its fonts (sans17,
// serif26: version 2 descriptions baked from DejaVu with code points and kerning) are
// read from the program's own folder. Any key ends it.
#include <cstdint>

#include <gridfont/gridfont.h>
#include <gridfont/layout.h>
#include "programs/options/command_line.h"
#include "programs/options/unread_files.h"
#include "programs/options/guarded_main.h"

namespace {

using namespace gridfont;

BitmapFont sans;
BitmapFont serif;

void fillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t colour) {
    OwnedImage block(imageCreate(width, height, colour));
    putImage(nullptr, x, y, block.get(), BlitMode::PSet);
}

TextBox boxAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    TextBox box;
    box.x = x;
    box.y = y;
    box.width = width;
    box.height = height;
    box.clip = -1;
    return box;
}

// A panel: a darker card with a heading; returns the box for its text below the heading.
TextBox panel(std::int32_t x, std::int32_t y, const char* heading) {
    constexpr std::int32_t Width = 312, Height = 300, Margin = 12;
    fillRect(x, y, Width, Height, 0x1C2638);
    fillRect(x, y, Width, 2, 0xFFD54F);
    TextBox head = boxAt(x + Margin, y + 8, Width - 2 * Margin, 24);
    LayoutStyle style;
    style.overflow = Overflow::Ellipsis;
    style.wrap = false;
    drawLayout(heading, sans, head, style);
    return boxAt(x + Margin, y + 38, Width - 2 * Margin, Height - 38 - Margin);
}

// The box's own area, a shade lighter, so that alignment inside it shows.
void shade(const TextBox& box) { fillRect(box.x, box.y, box.width, box.height, 0x263450); }

void paragraph(TextBox box, const char* text, LineAlign align, BlockAlign block = BlockAlign::Top) {
    shade(box);
    LayoutStyle style;
    style.lineAlign = align;
    style.blockAlign = block;
    drawLayout(text, sans, box, style);
}

void kerningPanel(TextBox box) {
    const char* sample = "AVATAR WAVE\nTo Ty Yo \u00D6V";
    LayoutStyle style;
    for (int on = 1; on >= 0; --on) {
        TextBox label = boxAt(box.x, box.y, box.width, 22);
        drawLayout(on ? "kerning on (default):" : "kerning off:", sans, label);
        TextBox text = boxAt(box.x, box.y + 24, box.width, 90);
        shade(text);
        style.kerning = on == 1;
        drawLayout(sample, serif, text, style);
        box.y += 124;
    }
}

void overflowPanel(TextBox box) {
    // Three lines of room for a longer text: the last line that fits ends with "…".
    TextBox short3 = boxAt(box.x, box.y, box.width, 3 * sans.lineHeight);
    shade(short3);
    LayoutStyle style;
    style.overflow = Overflow::Ellipsis;
    drawLayout("A box too short for its text keeps the lines that fit whole and ends the last of "
               "them with an ellipsis, so nothing is cut in half.",
               sans, short3, style);
    // Missing glyphs: the serif font lacks Latin Extended-A and the euro sign, so those
    // come from the sans font, on the same baseline; what neither has is a box.
    TextBox missing = boxAt(box.x, box.y + 80, box.width, 64);
    shade(missing);
    LayoutStyle fallback;
    fallback.fallbacks = {&sans};
    fallback.builtinColour = 0x9FE870;
    drawLayout("\u0141\u00F3d\u017A \u20AC5 \u4E2D\u2603", serif, missing, fallback);
    // Blended translucency: the same call as drawTextBlended, with alpha.
    TextBox blended = boxAt(box.x, box.y + 156, box.width, 96);
    fillRect(blended.x, blended.y + 30, blended.width, 36, 0xC8891A);
    LayoutStyle half;
    half.blended = true;
    half.alpha = 140;
    half.lineAlign = LineAlign::Centre;
    half.blockAlign = BlockAlign::Middle;
    drawLayout("Translucent text, alpha 140, over a bar of colour", sans, blended, half);
}

}  // namespace

static int runProgram(int argc, char** argv) {
    programs::handleCommandLine(
        argc, argv, "layoutdemo",
        "Shows the text layout layer on a 1024x768 32-bit screen: wrapped paragraphs in\n"
        "several scripts with every alignment, kerning on and off, an ellipsis, fallback\n"
        "fonts and translucency. Reads the fonts sans17.ini and serif26.ini (and their\n"
        "pictures sans17.png, serif26.png) from the program's own folder, now\n" +
            programDirectory() + ". A file it cannot read is named on stderr. Any key ends it.\n");
    initFontLibrary();
    if (!setScreenMode(ScreenMode1024x768, 32, 1)) return 1;
    // A folder that cannot be entered leaves the fonts unread, which is reported below.
    (void)changeDirectory(programDirectory());
    loadFont("sans17.ini", sans);
    programs::reportUnreadFont("layoutdemo", "", "sans17.ini", sans);
    loadFont("serif26.ini", serif);
    programs::reportUnreadFont("layoutdemo", "", "serif26.ini", serif);
    fillRect(0, 0, 1024, 768, 0x101621);

    TextBox title = boxAt(0, 14, 1024, 40);
    LayoutStyle centred;
    centred.lineAlign = LineAlign::Centre;
    drawLayout("Text layout \u2014 \u0420\u0430\u0437\u043C\u0435\u0442\u043A\u0430 \u2014 \u0394\u03B9\u03AC\u03C4\u03B1\u03BE\u03B7",
               serif, title, centred);

    paragraph(panel(24, 64, "Left \u00B7 English"),
              "The quick brown fox jumps over the lazy dog. Lines wrap at the box's width, "
              "breaking at spaces.\nA line break returns to the left edge, and a word too long "
              "for one line, like Donaudampfschifffahrtsgesellschaft, is broken inside.",
              LineAlign::Left);
    paragraph(panel(356, 64, "Centre \u00B7 \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"),
              "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD "
              "\u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1. "
              "\u0397 \u03B3\u03C1\u03AE\u03B3\u03BF\u03C1\u03B7 \u03BA\u03B1\u03C6\u03AD "
              "\u03B1\u03BB\u03B5\u03C0\u03BF\u03CD \u03C0\u03B7\u03B4\u03AC \u03C0\u03AC\u03BD\u03C9 "
              "\u03B1\u03C0\u03CC \u03C4\u03BF\u03BD \u03C4\u03B5\u03BC\u03C0\u03AD\u03BB\u03B7 "
              "\u03C3\u03BA\u03CD\u03BB\u03BF. Centred lines, centred block.",
              LineAlign::Centre, BlockAlign::Middle);
    paragraph(panel(688, 64, "Right \u00B7 \u0420\u0443\u0441\u0441\u043A\u0438\u0439"),
              "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
              "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 "
              "\u0431\u0443\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F\u0435\u0439 \u0447\u0430\u044E. "
              "Right-aligned lines, the block at the bottom of its box.   ",
              LineAlign::Right, BlockAlign::Bottom);
    paragraph(panel(24, 392, "Justify \u00B7 \u010Ce\u0161tina, Polski"),
              "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl "
              "\u010F\u00E1belsk\u00E9 \u00F3dy. Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 "
              "ja\u017A\u0144. Justified lines fill the width of the box; the last line of a "
              "paragraph stays at the left.",
              LineAlign::Justify);
    kerningPanel(panel(356, 392, "Kerning from the font's kern table"));
    overflowPanel(panel(688, 392, "Ellipsis, fallback, translucency"));

    sleepMs(-1);
    endProgram(0);
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("layoutdemo", [&] { return runProgram(argc, argv); });
}
