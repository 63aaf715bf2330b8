// libFuzzer target: font description files, through the reader and through loadFont.
//
// Each input is a description's bytes. They go first through the in-memory reader and
// its checks (description_checks.h), then into a file in the workspace, where
// probeFontDepth and loadFont read them on a fresh 800 x 600 headless screen; whatever
// the load's outcome, the font draws a short text with drawText and drawTextBlended into
// the default box, and freeFont releases it. The last input byte (most often the end of
// the last line) picks the drawing mode, alignment, position and alpha, so that those
// vary with no input format of their own.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <gridfont/blend.h>
#include <gridfont/description.h>
#include <gridfont/draw.h>
#include <gridfont/limits.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
#include <gridfont/screen.h>
#include "fuzz/description_checks.h"
#include "fuzz/fuzz_pictures.h"
#include "fuzz/fuzz_workspace.h"
#include "fontlib/detail/bmfont_model.h"
#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"

using namespace gridfont;
using namespace gridfont::fuzz;

namespace {

constexpr std::string_view DescriptionName = "f";

struct Point {
    std::int32_t x, y;
};
// Inside the screen, across its edges and far outside.
constexpr std::array<Point, 4> Positions{{{3, 2}, {-5, -7}, {790, 594}, {400, -30000}}};

// The screen the description asks for, so most inputs get past the depth check; any
// other depth meets a 32-bit screen.
std::int32_t screenDepthFor(std::int32_t depth) {
    return (depth == 8 || depth == 16) ? depth : 32;
}

// Opening a screen fills it pixel by pixel, which takes milliseconds under coverage
// instrumentation; copying the runtime's state as it was just after opening one takes
// microseconds and leaves exactly the same screen, pages, view and palette.
void openFreshScreen(std::int32_t depth) {
    static std::array<std::optional<state::Screen>, 3> opened;
    std::optional<state::Screen>& fresh = opened[depth == 8 ? 0 : depth == 16 ? 1 : 2];
    if (!fresh) {
        state::resetRuntime();
        require(setScreenMode(ScreenMode800x600, depth, 1), "the fuzzer's screen mode is refused");
        fresh = state::screen();
    }
    state::screen() = *fresh;
    state::input() = state::Input{};
}

// The font's first characters, one it may lack, both line breaks and a high byte.
std::string sampleText(std::int32_t firstCode) {
    std::string text;
    for (std::uint32_t k = 0; k < 4; ++k)
        text.push_back(static_cast<char>((static_cast<std::uint32_t>(firstCode) + k) & 0xFF));
    text += "A\r\nb\n";
    text.push_back(static_cast<char>(0xFF));
    return text;
}

// The depth setting, read as loadFont reads it: the fourth setting line.
std::int32_t depthSetting(std::string_view description) {
    SettingFile file = SettingFile::fromText(description);
    for (int i = 0; i < 3; ++i) readSettingLine(file);
    return readSettingNumber(file);
}

void checkLoadedFont(const BitmapFont& font, std::int32_t depth) {
    require(font.status != FontStatus::Empty, "loadFont leaves a fresh font empty");
    if (depth != screenInfo().depth)
        require(font.status == FontStatus::DepthMismatch, "a font of another depth is not refused");
    const std::int64_t expectedEntries = font.glyphCount > 0 ? font.glyphCount : 0;
    require(static_cast<std::int64_t>(font.glyphs.size()) == expectedEntries,
            "the glyph table does not match glyphCount");
    // Past a limit the load stops before the entry: every entry there has a readable image.
    std::uint64_t held = 0;
    for (const GlyphEntry& glyph : font.glyphs) {
        ImageLayout layout;
        require(glyph.image != nullptr && describeImage(glyph.image.get(), layout),
                "a glyph entry without a readable image");
        held += imageBlockBytes(layout.width, layout.height, layout.bytesPerPixel) + sizeof(GlyphEntry);
    }
    require(held <= resourceLimits().fontGlyphBytes, "the glyphs pass the font's budget");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    keepArtifactsInStartDirectory(argc, argv);
    // A run must not wait for scripted keys, stop at a timeout or write screenshots.
    for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "GRIDFONT_SHOT"})
        unsetenv(name);
    installBackend(makeHeadlessBackend());
    writeFuzzPictures(Workspace::instance());
    // Tight limits keep every run quick (a rectangle may ask for 2^31 pixels) and put the
    // limit branches in reach of short inputs; nothing is skipped.
    ResourceLimits limits = DefaultResourceLimits;
    limits.imageBytes = 4u << 20;
    limits.fontGlyphBytes = 16u << 20;
    limits.bmpFileBytes = 1u << 20;  // a fuzzed picture name may be any file on the machine
    limits.pngFileBytes = 1u << 20;
    setResourceLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Workspace& workspace = Workspace::instance();
    workspace.writeFile(DescriptionName, bytes);
    const std::string fileName = workspace.path() + "/" + std::string(DescriptionName);

    checkLines(bytes, fileName);
    checkSettings(bytes);
    const std::int32_t depth = depthSetting(bytes);
    {
        InsideWorkspace inside;
        require(probeFontDepth(std::string(DescriptionName)) == (size == 0 ? -5 : depth),
                "probeFontDepth differs from the depth setting");
    }

    // A BMFont file names pages of its own choosing; bmfont_fuzzer loads those.
    if (detail::bmfontEncodingOf(bytes)) return -1;

    // A fresh runtime and font library every time, so a crash replays from its input alone.
    openFreshScreen(screenDepthFor(depth));
    resetFontLibrary();
    initFontLibrary();

    BitmapFont font;
    {
        InsideWorkspace inside;
        loadFont(std::string(DescriptionName), font);
    }
    checkLoadedFont(font, depth);

    const std::uint8_t knob = size == 0 ? 0 : data[size - 1];
    initTextBox(defaultBox, defaultFont);
    defaultBox.alignment = knob >> 4;
    const Point at = Positions[knob >> 2 & 3];
    const std::string text = sampleText(font.firstCode);
    drawText(at.x, at.y, text, font, knob % 5, defaultBox);
    drawTextBlended(at.x, at.y, text, font, knob, defaultBox);

    freeFont(font);
    require(font.status == FontStatus::Empty && font.glyphs.empty(), "freeFont leaves glyphs behind");
    return 0;
}
