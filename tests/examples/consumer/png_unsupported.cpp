// png_unsupported FONT-FOLDER DESCRIPTION: built against gridfont::fontlib (BMP pictures
// only), loads a description whose picture is PNG on a 32-bit screen. The load must end
// with PngUnsupported, and describeFontStatus must say that PNG is what is missing.
// Prints the status text; exit 0 when both hold, 1 otherwise.
#include <cstdio>
#include <string>

#include <gridfont/gridfont.h>

int main(int argc, char** argv) {
    using namespace gridfont;
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_unsupported FONT-FOLDER DESCRIPTION.ini\n");
        return 2;
    }
    initFontLibrary();
    if (!setScreenMode(ScreenMode800x600, 32) || !changeDirectory(argv[1])) return 1;
    BitmapFont font;
    loadFont(argv[2], font);
    const std::string text(describeFontStatus(font.status));
    std::printf("status %d: %s\n", static_cast<int>(font.status), text.c_str());
    const bool told = font.status == FontStatus::PngUnsupported && text.find("PNG") != std::string::npos &&
                      font.glyphs.empty();
    endProgram(told ? 0 : 1);
}
