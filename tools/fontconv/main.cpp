// fontconv: converts fonts between the formats the library reads. Loads the input the way
// loadFont does, without a screen (any format the library reads, a description at its own
// colour depth, the others at 32 bits), then writes it in the asked format: a BMFont text
// file with its pages, an extended description with one picture, or a one-bit BDF file.
// Exit status 0 written, 1 failed,
// 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gridfont/font_format.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include "tools/fontconv/bdf_writer.h"
#include "tools/fontconv/bmfont_writer.h"
#include "tools/fontconv/description_writer.h"
#include "programs/options/guarded_main.h"

namespace {

// Goes to stdout for --help and to stderr below the message of a usage error.
constexpr const char* Usage =
    "Usage: fontconv INPUT --bmfont OUT.fnt [--page-size N]\n"
    "       fontconv INPUT --description OUT.ini\n"
    "       fontconv INPUT --bdf OUT.bdf\n"
    "Loads INPUT (a gridfont description, a BMFont file in any encoding, a BDF, PCF or\n"
    "PSF file, all three also gzip-compressed) without a screen, as the font\n"
    "library does and writes it again:\n"
    "  --bmfont OUT.fnt   a BMFont text file and its PNG page OUT_0.png beside it,\n"
    "                     with every glyph's pixels, offsets, advance and the kerning\n"
    "  --page-size N      pages of N x N pixels, as many as needed (OUT_1.png, ...);\n"
    "                     without it one page as wide as the widest glyph needs, 256 at least\n"
    "  --description OUT.ini  an extended gridfont description (version 2) and its one\n"
    "                     PNG picture OUT.png beside it: rectangles, then each glyph's code\n"
    "                     point, offsets and advance, the line height, base line and kerning\n"
    "                     (load it from its own folder: it names the picture by file name)\n"
    "  --bdf OUT.bdf      a BDF 2.1 file, one bit a pixel (ink: not the mask colour, and\n"
    "                     for fonts drawn with alpha, alpha 128 or more), Unicode code\n"
    "                     points, every glyph's box, offsets and advance as they are\n"
    "  --help             this text\n"
    "A description's pictures are found from the current directory, as when a program\n"
    "loads it; a BMFont file's pages beside it, and a page that lies outside the BMFont\n"
    "file's folder (an absolute path, .. steps or a symbolic link out of it) is refused\n"
    "as the library refuses it: exit status 1, nothing written.\n"
    "Exit status: 0 written, 1 the input did not load or the output cannot be written,\n"
    "2 bad arguments.\n";

// Hands back the exit status for bad arguments, so that callers can report and leave in one return
// statement.
int usageError(const std::string& text) {
    std::fprintf(stderr, "fontconv: %s\n%s", text.c_str(), Usage);
    return 2;
}

}  // namespace

// Reads all arguments before touching a file, then loads the font once and passes it to exactly
// one writer. Bad arguments return 2; a failed load or write returns 1. Warnings about glyphs left
// out do not change the status 0.
static int runProgram(int argc, char** argv) {
    using namespace gridfont;
    std::string input, bmfont, description, bdf;
    std::int32_t pageSize = 0;
    // An option with a value takes the next argument by ++i, whatever that argument looks like.
    // Given twice, the later value replaces the earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Acts as soon as it is reached: arguments after it are not looked at, but a mistake
        // before it has already ended the program with status 2.
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == "--bmfont") {
            if (i + 1 >= argc) return usageError("--bmfont needs a file name");
            bmfont = argv[++i];
        } else if (a == "--description") {
            if (i + 1 >= argc) return usageError("--description needs a file name");
            description = argv[++i];
        } else if (a == "--bdf") {
            if (i + 1 >= argc) return usageError("--bdf needs a file name");
            bdf = argv[++i];
        } else if (a == "--page-size") {
            if (i + 1 >= argc) return usageError("--page-size needs a number");
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // The test of *end refuses trailing text such as "64x". An empty argument reads as 0
            // and falls to the lower bound, and a number too large for long is held at the limit
            // of long and falls to the upper one, so the cast below cannot lose digits.
            if (*end != '\0' || n < 8 || n > 8192) return usageError("--page-size takes a number from 8 to 8192");
            pageSize = static_cast<std::int32_t>(n);
        } else if (!a.empty() && a[0] == '-') {
            return usageError("unknown option " + a);
        } else if (!input.empty()) {
            // A second plain argument is refused instead of replacing the first, so a forgotten
            // option name does not silently change which font is read.
            return usageError("give one input font");
        } else {
            input = a;
        }
    }
    if (input.empty()) return usageError("no input font given");
    gridfont::programs::setProgramFile(input.c_str());
    // Each bool counts as 0 or 1, so the sum is the number of outputs asked for: --bmfont with
    // --bdf gives 2, none gives 0, and both are refused. An output with an empty name counts as
    // not given. The branches below rely on exactly one name being set.
    if (int{!bmfont.empty()} + int{!description.empty()} + int{!bdf.empty()} != 1)
        return usageError("give one output: --bmfont OUT.fnt, --description OUT.ini or --bdf OUT.bdf");

    // No screen: a description loads at its own depth (so that its depth check passes),
    // every other format at 32 bits.
    const std::int32_t depth = fontFormatOf(input) == FontFormat::Description ? probeFontDepth(input) : 32;
    FontLoadOptions options;
    // A depth other than 8 or 16 becomes 32, which covers a description of 24 bits as well as any
    // probe result that is no usable depth.
    options.depth = depth == 8 || depth == 16 ? depth : 32;
    BitmapFont font;
    LoadReport report;
    loadFont(input, font, options, report);
    // The font's status decides whether loading worked; the report supplies the text for the user.
    if (font.status != FontStatus::Loaded) {
        std::fprintf(stderr, "fontconv: %s\n", report.message().c_str());
        return 1;
    }
    // One name is set, so the order of these branches does not matter, and BMFont is what remains
    // after the other two. The page size is passed to the BMFont writer alone; with the other
    // outputs it has no effect.
    if (!bdf.empty()) {
        const fontconv::BdfWriteResult written = fontconv::writeBdf(font, bdf);
        if (!written.ok) {
            std::fprintf(stderr, "fontconv: %s: %s\n", bdf.c_str(), written.why.c_str());
            return 1;
        }
        std::printf("fontconv: %s: %d characters\n", bdf.c_str(), written.characters);
        // Characters left out are a warning on stderr after the result line on stdout: the file
        // was written, so the status stays 0.
        if (written.skipped > 0)
            std::fprintf(stderr,
                         "fontconv: warning: %d characters were left out (a negative size, a code that is not "
                         "Unicode, or a size or offset BDF readers refuse)\n",
                         written.skipped);
        // Reported apart from the skipped count, because no character is lost here, just the glyph
        // shown in place of missing ones.
        if (written.replacementLeftOut)
            std::fprintf(stderr, "fontconv: warning: the replacement glyph is no character's glyph, so BDF cannot "
                                 "name it as DEFAULT_CHAR: left out\n");
        return 0;
    }
    if (!description.empty()) {
        const fontconv::DescriptionWriteResult written = fontconv::writeDescription(font, description);
        if (!written.ok) {
            std::fprintf(stderr, "fontconv: %s: %s\n", description.c_str(), written.why.c_str());
            return 1;
        }
        // The kerning count comes from the loaded font, since the writer copies every pair, while
        // the character count comes from the writer, which may have skipped some.
        std::printf("fontconv: %s: %d characters, %zu kerning pairs, picture %s (%d x %d)\n", description.c_str(),
                    written.characters, font.kerning.size(), written.pictureFile.c_str(), written.pictureWidth,
                    written.pictureHeight);
        if (written.skipped > 0)
            std::fprintf(stderr, "fontconv: warning: %d characters with a negative size were left out\n",
                         written.skipped);
        return 0;
    }
    // pageSize is still 0 when --page-size was not given, which asks the writer for one page of
    // the width it needs.
    const fontconv::BmfontWriteResult written = fontconv::writeBmfont(font, bmfont, pageSize);
    if (!written.ok) {
        std::fprintf(stderr, "fontconv: %s: %s\n", bmfont.c_str(), written.why.c_str());
        return 1;
    }
    // Names the first page's file; the dots stand for further pages, numbered on from _0.
    std::printf("fontconv: %s: %d characters on %d page%s of %d x %d (%s ...)\n", bmfont.c_str(), written.characters,
                written.pages, written.pages == 1 ? "" : "s", written.pageWidth, written.pageHeight,
                written.pageFile.c_str());
    if (written.skipped > 0)
        std::fprintf(stderr, "fontconv: warning: %d characters with a negative size were left out\n", written.skipped);
    return 0;
}

// The exit status is what guardedMain returns. The whole program runs inside the lambda, so that
// nothing of it, argument reading included, happens outside the guard.
int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("fontconv", [&] { return runProgram(argc, argv); });
}
