// bmfont_fuzzer: one input = the bytes of one BMFont file (text, XML or binary). They go
// through the parser and the validation in memory, then through loadFont with a report
// on a fresh 32-bit headless screen, inside the workspace that holds the pictures a page
// may name (fuzz_pictures.h). Whatever the bytes: no crash, leak or read outside a buffer;
// a validated font has its characters in ascending order once each and its kerning sorted
// between characters it has; a load has a sentence for its report, and a Loaded record
// matches what validation said; freeFont leaves it empty.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <gridfont/draw.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
#include <gridfont/screen.h>
#include "fontlib/detail/bmfont_model.h"
#include "fuzz/fuzz_pictures.h"
#include "fuzz/fuzz_workspace.h"
#include "runtime/detail/backend.h"
#include "runtime/detail/runtime_state.h"

using namespace gridfont;
using namespace gridfont::fuzz;

namespace {

constexpr std::string_view FontName = "f.fnt";

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "bmfont_fuzzer: check failed: %s\n", what);
    std::abort();
}

void openFreshScreen() {
    static std::optional<state::Screen> fresh;
    if (!fresh) {
        state::resetRuntime();
        require(setScreenMode(ScreenMode800x600, 32, 1), "the fuzzer's screen mode is refused");
        fresh = state::screen();
    }
    state::screen() = *fresh;
    state::input() = state::Input{};
}

void checkValidated(const detail::BmfontFont& font) {
    for (std::size_t i = 1; i < font.glyphs.size(); ++i)
        require(font.glyphs[i - 1].id < font.glyphs[i].id, "characters not ascending once each");
    for (const detail::BmfontGlyph& g : font.glyphs) {
        require(g.page >= 0 && static_cast<std::size_t>(g.page) < font.pages.size(), "a character's page is not listed");
        require(g.width >= 0 && g.height >= 0 && g.x >= 0 && g.y >= 0, "a negative rectangle passed");
    }
    const auto has = [&](char32_t c) {
        return std::any_of(font.glyphs.begin(), font.glyphs.end(), [&](const auto& g) { return g.id == c; });
    };
    for (std::size_t i = 0; i < font.kerning.size(); ++i) {
        require(has(font.kerning[i].first) && has(font.kerning[i].second), "kerning names an absent character");
        if (i > 0)
            require(std::pair{font.kerning[i - 1].first, font.kerning[i - 1].second} <
                        std::pair{font.kerning[i].first, font.kerning[i].second},
                    "kerning not sorted or given twice");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    keepArtifactsInStartDirectory(argc, argv);
    for (const char* name : {"GRIDFONT_KEYS", "GRIDFONT_SHOTS", "GRIDFONT_TIMEOUT", "GRIDFONT_SHOT"})
        unsetenv(name);
    installBackend(makeHeadlessBackend());
    writeFuzzPictures(Workspace::instance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    detail::RawBmfont raw;
    detail::BmfontProblem problem;
    detail::BmfontFont validated;
    const bool parsed = detail::parseBmfont(bytes, raw, problem);
    const bool valid = parsed && detail::validateBmfont(raw, validated, problem);
    if (!parsed || !valid) require(!problem.sentence.empty(), "a refusal without a sentence");
    if (valid) checkValidated(validated);
    if (!parsed) return 0;
    // Page names stay inside the workspace (a name with '/' could be /dev/stdin).
    for (const detail::RawBmfontPage& page : raw.pageList)
        if (page.file && page.file->find('/') != std::string::npos) return -1;

    Workspace::instance().writeFile(FontName, bytes);
    openFreshScreen();
    resetFontLibrary();
    initFontLibrary();
    BitmapFont font;
    LoadReport report;
    {
        InsideWorkspace inside;
        loadFont(std::string(FontName), font, report);
    }
    require(!report.sentence.empty(), "a load without a sentence");
    require(report.status == font.status, "the report's status is not the record's");
    if (!valid) require(font.status == FontStatus::FontFileInvalid, "an invalid file loaded");
    if (font.status == FontStatus::Loaded) {
        require(font.glyphs.size() == validated.glyphs.size() && font.glyphCount == static_cast<std::int32_t>(font.glyphs.size()),
                "the record does not hold every character");
        require(font.codePoints.size() == font.glyphs.size(), "a code point per glyph");
        require(font.kerning.size() == validated.kerning.size(), "kerning lost");
        TextBox box;
        drawText(5, 5, "AB\nab", font, 0, box);
    } else {
        require(font.glyphs.empty() && font.glyphCount == 0, "a failed load keeps glyphs");
    }
    freeFont(font);
    require(font.status == FontStatus::Empty && font.glyphs.empty() && font.kerning.empty(),
            "freeFont leaves something behind");
    return 0;
}
