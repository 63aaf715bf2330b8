// charset_sheet: a review sheet of the built-in character set. The 256 shapes are drawn as
// a 16x16 grid (code = row label + column label, in hex), followed by sample lines, with
// the runtime's own text drawing on a headless 1024x768 screen. The page is then read back
// as RGB, the used part cut out, optionally enlarged, and written as a PNG.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gridfont/charset.h>
#include <gridfont/screen.h>
#include "runtime/detail/png_writer.h"
#include "programs/options/guarded_main.h"

namespace {

using gridfont::BuiltinCharHeight;
using gridfont::BuiltinCharWidth;

constexpr std::uint32_t InkColour = 0xFFFFFF;
constexpr std::uint32_t LabelColour = 0x80C0FF;
// Behind each grid cell, so a shape's position inside its 8x16 box can be judged.
constexpr std::uint32_t CellColour = 0x202838;

constexpr std::int32_t Margin = 8;
constexpr std::int32_t CellPitchX = BuiltinCharWidth + 8;
constexpr std::int32_t CellPitchY = BuiltinCharHeight + 6;
constexpr std::int32_t GridLeft = Margin + 3 * BuiltinCharWidth;
constexpr std::int32_t GridTop = Margin + BuiltinCharHeight + 6;
constexpr std::int32_t SamplesTop = GridTop + 16 * CellPitchY + 12;
constexpr std::int32_t LineStep = BuiltinCharHeight;  // lines set solid, as text would be

struct Options {
    std::string output;
    std::int32_t scale = 1;
    bool cells = true;
};

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: charset_sheet [--scale N] [--plain] OUTPUT.png\n"
                 "Draws all 256 built-in characters (16x16 grid, labelled in hex) and sample\n"
                 "lines, and writes them as a PNG.\n"
                 "  --scale N   enlarge every pixel to NxN (1-16, default 1)\n"
                 "  --plain     no shaded box behind each grid cell\n"
                 "  --help      show this text\n");
}

// 0 = run, 1 = bad arguments, 2 = help shown.
int parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return 2;
        if (arg == "--plain") {
            options.cells = false;
        } else if (arg == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 16) return 1;
            options.scale = static_cast<std::int32_t>(value);
        } else if (!arg.empty() && arg[0] != '-' && options.output.empty()) {
            options.output = arg;
        } else {
            return 1;
        }
    }
    return options.output.empty() ? 1 : 0;
}

std::string hexDigit(std::int32_t v) { return std::string(1, "0123456789ABCDEF"[v & 15]); }

void drawGrid() {
    for (std::int32_t column = 0; column < 16; ++column)
        gridfont::drawBuiltinText(nullptr, GridLeft + column * CellPitchX, Margin,
                                  hexDigit(column), LabelColour);
    for (std::int32_t row = 0; row < 16; ++row) {
        const std::int32_t y = GridTop + row * CellPitchY;
        gridfont::drawBuiltinText(nullptr, Margin, y, hexDigit(row) + "0", LabelColour);
        for (std::int32_t column = 0; column < 16; ++column) {
            const char code = static_cast<char>(row * 16 + column);
            gridfont::drawBuiltinText(nullptr, GridLeft + column * CellPitchX, y,
                                      std::string_view(&code, 1), InkColour);
        }
    }
}

// Sample lines: running text, and the box-drawing and block codes (0x80-0x9F) put together
// the way they are used, so joins between neighbouring cells can be checked.
std::int32_t drawSamples() {
    const std::vector<std::string> lines = {
        "The quick brown fox jumps over the lazy dog 0123456789 !?@#$%&*()[]{}<>",
        "Hello, World!",
        "THE FIVE BOXING WIZARDS JUMP QUICKLY. ~`'\",.;:-_+=/\\|^",
        "Il1| O0o 5S 2Z 8B g9q \xC0\xE9\xEE\xF5\xFC \xC7\xE7 \xDF \xC6\xE6 \xD8\xF8 \xA9 \xB0 \xBD \xBF\xA1",
        "",
        "\x82\x80\x80\x88\x80\x80\x83  \x8D\x8B\x8B\x93\x8B\x8B\x8E  \x96\x97\x98\x99\x9A \x9B\x9C\x9D \x9E\x9F",
        "\x81  \x81  \x81  \x8C  \x8C  \x8C  \x96\x96\x96\x96\x96 \x9B\x9C\x9D",
        "\x86\x80\x80\x8A\x80\x80\x87  \x91\x8B\x8B\x95\x8B\x8B\x92  \x9B\x9B\x9C\x9C\x9D\x9D\x96\x96",
        "\x84\x80\x80\x89\x80\x80\x85  \x8F\x8B\x8B\x94\x8B\x8B\x90",
    };
    std::int32_t y = SamplesTop;
    for (const std::string& line : lines) {
        gridfont::drawBuiltinText(nullptr, Margin, y, line, InkColour);
        y += LineStep;
    }
    return y;
}

// Fills the background of every grid cell, leaving the drawn ink alone.
void shadeCells(std::vector<std::uint32_t>& rgb, std::int32_t pageWidth) {
    for (std::int32_t row = 0; row < 16; ++row)
        for (std::int32_t column = 0; column < 16; ++column)
            for (std::int32_t dy = 0; dy < BuiltinCharHeight; ++dy)
                for (std::int32_t dx = 0; dx < BuiltinCharWidth; ++dx) {
                    const std::int32_t x = GridLeft + column * CellPitchX + dx;
                    const std::int32_t y = GridTop + row * CellPitchY + dy;
                    std::uint32_t& pixel = rgb[static_cast<std::size_t>(y) * pageWidth + x];
                    if (pixel != InkColour) pixel = CellColour;
                }
}

// The top-left width x height of the page, every pixel repeated scale x scale times.
std::vector<std::uint32_t> cropAndScale(const std::vector<std::uint32_t>& rgb,
                                        std::int32_t pageWidth, std::int32_t width,
                                        std::int32_t height, std::int32_t scale) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * scale * height * scale);
    const std::size_t outWidth = static_cast<std::size_t>(width) * scale;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height) * scale; ++y)
        for (std::size_t x = 0; x < outWidth; ++x)
            out[y * outWidth + x] = rgb[(y / scale) * pageWidth + x / scale];
    return out;
}

}  // namespace

static int runProgram(int argc, char** argv) {
    Options options;
    const int parsed = parseArguments(argc, argv, options);
    if (parsed == 2) {
        printUsage(stdout);
        return 0;
    }
    if (parsed == 1) {
        printUsage(stderr);
        return 2;  // a usage error
    }

    // The sheet is drawn off screen whatever the caller's environment says.
    setenv("GRIDFONT_VIDEO", "headless", 1);
    if (!gridfont::setScreenMode(gridfont::ScreenMode1024x768, 32, 1)) {
        std::fprintf(stderr, "charset_sheet: cannot open a headless screen\n");
        return 1;
    }
    drawGrid();
    const std::int32_t bottom = drawSamples() + Margin;

    const gridfont::ScreenInfo screen = gridfont::screenInfo();
    std::vector<std::uint32_t> rgb = gridfont::pageAsRgb(gridfont::visiblePage());
    if (rgb.empty()) {
        std::fprintf(stderr, "charset_sheet: cannot read the page back\n");
        return 1;
    }
    if (options.cells) shadeCells(rgb, screen.width);

    const std::int32_t sampleWidth = 72 * BuiltinCharWidth;
    const std::int32_t width = Margin + std::max(GridLeft - Margin + 16 * CellPitchX, sampleWidth) + Margin;
    const std::vector<std::uint32_t> picture =
        cropAndScale(rgb, screen.width, width, bottom, options.scale);
    if (!gridfont::writePngRgb(options.output, width * options.scale, bottom * options.scale,
                               picture)) {
        std::fprintf(stderr, "charset_sheet: cannot write %s\n", options.output.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    return gridfont::programs::guardedMain("charset_sheet", [&] { return runProgram(argc, argv); });
}
