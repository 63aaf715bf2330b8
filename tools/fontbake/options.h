// fontbake's command line: what a bake is asked for (BakeOptions), read from the
// arguments by parseArguments, which also checks every value and combination so that the
// bake itself only meets file and font errors. The usage text lives here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gridfont::fontbake {

enum class PictureKind { Alpha, Trans };
enum class Hinting { None, Light, Normal };

struct BakeOptions {
    std::string fontFile;
    std::string outBase;  // OUT_BASENAME: the picture and description get their endings
    std::int32_t size = 16;  // FreeType's pixel size: the em square, in pixels
    std::int32_t first = 32;
    std::int32_t last = 126;
    // --ranges: the code points to bake (ascending, each once); set, the description is
    // written as version 2 with the extended data, and absent characters are left out.
    std::vector<std::uint32_t> codes;
    std::int32_t columns = 16;
    std::int32_t padding = 1;  // empty pixels right of and below every cell
    std::optional<std::int32_t> spacing;  // the description's spacing line; unset: automatic
    std::int32_t depth = 32;
    PictureKind kind = PictureKind::Alpha;
    bool bmp = false;
    Hinting hinting = Hinting::Light;
    std::vector<std::uint32_t> fill = {0xFFFFFF};  // 0xRRGGBB; two or more: a gradient, top first
    std::int32_t outline = 0;
    std::uint32_t outlineColour = 0x000000;
    bool shadow = false;
    std::int32_t shadowDx = 0;
    std::int32_t shadowDy = 0;
    std::uint32_t shadowColour = 0x000000;
    std::int32_t shadowAlpha = 255;
    std::int32_t shadowBlur = 0;
    std::optional<std::uint32_t> background;  // Trans: composite onto this, keep every touched pixel
    std::int32_t threshold = 128;              // Trans without a background: coverage kept from here
};

struct ParsedArguments {
    enum class Outcome { Run, Help, Error } outcome = Outcome::Error;
    BakeOptions options;
    std::string error;  // for Error: one sentence, without the program's name
};

// args: the arguments after the program's name.
ParsedArguments parseArguments(const std::vector<std::string>& args);

const char* usageText();

// A --ranges list: items separated by commas, each a named set (ascii, latin1,
// latin-ext-a, greek, cyrillic, punctuation, currency), U+XXXX, or U+XXXX-U+YYYY. False with a
// sentence naming the bad item.
bool parseRanges(std::string_view list, std::vector<std::uint32_t>& codes, std::string& error);

}  // namespace gridfont::fontbake
