// lint_fuzzer: one input = a font file's bytes (a description or a BMFont file), checked
// by fontlint's lintFont inside the workspace that holds the pictures it may name; the
// last byte decides whether the overlay picture is drawn too. Whatever the bytes: no
// crash, leak or read outside a buffer; every message names a line of the file (or none)
// and has a text; a file with errors is never reported clean.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fontlib/detail/bmfont_model.h"
#include "fuzz/fuzz_pictures.h"
#include "fuzz/fuzz_workspace.h"
#include "fontlib/detail/description_walk.h"
#include "tools/fontlint/lint.h"
#include "tools/fontlint/overlay.h"

using namespace gridfont;
using namespace gridfont::fuzz;

namespace {

constexpr std::string_view FontName = "f";

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "lint_fuzzer: check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    keepArtifactsInStartDirectory(argc, argv);
    writeFuzzPictures(Workspace::instance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Every file the lint would open stays inside the workspace.
    if (detail::bmfontEncodingOf(bytes)) {
        detail::RawBmfont raw;
        detail::BmfontProblem problem;
        if (detail::parseBmfont(bytes, raw, problem))
            for (const detail::RawBmfontPage& page : raw.pageList)
                if (page.file && page.file->find('/') != std::string::npos) return -1;
    } else {
        // A name without '/' (anywhere, so a NUL cut cannot hide one) stays in the workspace.
        const detail::DescriptionWalk walk = detail::walkDescriptionText(bytes);
        if (walk.setting(detail::HeaderSetting::Picture).text.find('/') != std::string::npos) return -1;
    }
    Workspace::instance().writeFile(FontName, bytes);
    const std::int64_t lines = std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r') + 1;
    InsideWorkspace inside;
    const lint::LintResult result = lint::lintFont(std::string(FontName));
    for (const lint::LintMessage& m : result.messages) {
        require(m.line >= 0 && m.line <= lines, "a message names a line the file does not have");
        require(!m.text.empty(), "a message without text");
    }
    const bool errors = std::any_of(result.messages.begin(), result.messages.end(),
                                    [](const auto& m) { return m.severity == lint::Severity::Error; });
    require(result.hasErrors() == errors, "errors reported as clean");
    require(result.lines().size() == result.messages.size(), "a message is not printed");
    if (size > 0 && data[size - 1] % 8 == 0) {
        std::string why;
        lint::writeOverlay(result, "o.png", why);
    }
    return 0;
}
