// Reading fontbake's arguments into BakeOptions: "--name VALUE" or "--name=VALUE", two
// positional names, then the checks that involve several options at once.
#include "tools/fontbake/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace gridfont::fontbake {

namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12px" fails the end test, and empty text or a value too big for 32 bits fails with an error
// code. A leading plus sign or space is refused too.
std::optional<std::int32_t> integer(std::string_view text, std::int32_t low, std::int32_t high) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The # is dropped only when exactly six characters follow it, and short forms such as FFF are
// refused. Parsing into an unsigned value rejects a minus sign, and "0x1234" fails because reading
// stops at the x.
std::optional<std::uint32_t> colour(std::string_view text) {
    if (text.size() == 7 && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The result always has at least one part, which lets callers read parts[0] unchecked. Empty
// pieces are kept, so "a," gives "a" and an empty part that the callers' parsers then refuse. The
// parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> commaParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

// One option's value, read into the options; false when the value is not acceptable.
// The error names what was expected.
bool readValue(std::string_view name, std::string_view value, BakeOptions& o, std::string& expected) {
    // The expectation is set before parsing so that a failure already has its message; the field
    // changes only on success.
    auto setInt = [&](std::int32_t& field, std::int32_t low, std::int32_t high) {
        expected = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        const auto v = integer(value, low, high);
        if (v) field = *v;
        return v.has_value();
    };
    auto setColour = [&](std::uint32_t& field) {
        expected = "a colour RRGGBB";
        const auto c = colour(value);
        if (c) field = *c;
        return c.has_value();
    };
    if (name == "size") return setInt(o.size, 1, 400);
    if (name == "first") return setInt(o.first, 0, 255);
    if (name == "last") return setInt(o.last, 0, 255);
    // parseRanges words its own message, which becomes the expectation in the caller's "--ranges
    // wants ..." sentence.
    if (name == "ranges") {
        std::string why;
        if (parseRanges(value, o.codes, why)) return true;
        expected = why;
        return false;
    }
    if (name == "columns") return setInt(o.columns, 1, 256);
    if (name == "padding") return setInt(o.padding, 0, 64);
    // Read through a local because the field is optional: an explicit 0 must stay distinct from
    // unset, which means automatic spacing.
    if (name == "spacing") {
        std::int32_t spacing = 0;
        if (!setInt(spacing, -1000, 1000)) return false;
        o.spacing = spacing;
        return true;
    }
    if (name == "outline") return setInt(o.outline, 0, 32);
    if (name == "shadow-blur") return setInt(o.shadowBlur, 0, 32);
    if (name == "threshold") return setInt(o.threshold, 1, 255);
    if (name == "outline-colour") return setColour(o.outlineColour);
    if (name == "depth") {
        expected = "16 or 32";
        if (value != "16" && value != "32") return false;
        o.depth = value == "16" ? 16 : 32;
        return true;
    }
    if (name == "mode") {
        expected = "alpha or trans";
        if (value != "alpha" && value != "trans") return false;
        o.kind = value == "alpha" ? PictureKind::Alpha : PictureKind::Trans;
        return true;
    }
    if (name == "hinting") {
        expected = "none, light or normal";
        if (value == "none") o.hinting = Hinting::None;
        else if (value == "light") o.hinting = Hinting::Light;
        else if (value == "normal") o.hinting = Hinting::Normal;
        else return false;
        return true;
    }
    if (name == "background") {
        std::uint32_t c = 0;
        if (!setColour(c)) return false;
        o.background = c;
        return true;
    }
    // Both names write the same field, so whichever comes last on the command line wins. A fill
    // takes exactly one colour and a gradient at least two.
    if (name == "fill" || name == "gradient") {
        const auto parts = commaParts(value);
        const std::size_t fewest = name == "fill" ? 1 : 2;
        expected = name == "fill" ? "a colour RRGGBB" : "two or more colours RRGGBB,RRGGBB";
        if (parts.size() < fewest || (name == "fill" && parts.size() != 1)) return false;
        // Stops are gathered aside, so one bad colour leaves the earlier fill as it was.
        std::vector<std::uint32_t> stops;
        for (std::string_view part : parts) {
            const auto c = colour(part);
            if (!c) return false;
            stops.push_back(*c);
        }
        o.fill = stops;
        return true;
    }
    if (name == "shadow") {
        expected = "an offset DX,DY, each from -64 to 64";
        const auto parts = commaParts(value);
        if (parts.size() != 2) return false;
        const auto dx = integer(parts[0], -64, 64), dy = integer(parts[1], -64, 64);
        if (!dx || !dy) return false;
        // Giving an offset is what turns the shadow on, so even "0,0" enables it.
        o.shadow = true, o.shadowDx = *dx, o.shadowDy = *dy;
        return true;
    }
    if (name == "shadow-colour") {
        expected = "a colour RRGGBB or RRGGBB,ALPHA with ALPHA from 0 to 255";
        const auto parts = commaParts(value);
        if (parts.size() > 2) return false;
        const auto c = colour(parts[0]);
        // Without a second part alpha becomes 255 again, even if an earlier --shadow-colour had
        // set another value.
        const auto a = parts.size() == 2 ? integer(parts[1], 0, 255) : std::optional<std::int32_t>(255);
        if (!c || !a) return false;
        o.shadowColour = *c, o.shadowAlpha = *a;
        return true;
    }
    expected.clear();  // not an option that takes a value
    return false;
}

// Each name here needs a branch in readValue, and a new option needs both. The array size must
// match the list too: spare elements would be empty names, and an argument such as "--=5" would
// then match one. The bare --bmp and --help are absent because parseArguments handles them itself.
constexpr std::array<std::string_view, 19> ValueOptions = {
    "ranges", "size",       "first",     "last",           "columns",       "padding",    "spacing",
    "outline",    "depth",     "mode",           "hinting",       "background", "fill",
    "gradient",   "shadow",    "threshold",      "outline-colour", "shadow-colour", "shadow-blur"};

// Asked before a value is fetched, so an unknown option is reported as unknown and does not
// swallow the argument after it.
bool takesValue(std::string_view name) {
    for (std::string_view n : ValueOptions)
        if (n == name) return true;
    return false;
}

// American spellings are read as the same options.
std::string canonicalName(std::string_view name) {
    std::string n(name);
    // Cuts the five letters of "color" and appends the other spelling. Later comparisons and the
    // list of given options therefore see one name only.
    for (const char* american : {"outline-color", "shadow-color"})
        if (n == american) n = n.substr(0, n.size() - 5) + "colour";
    return n;
}

// The combinations a bake cannot honour, as one sentence; empty when all is well.
std::string combinationError(const BakeOptions& o, const std::vector<std::string>& given) {
    // Looks at what was typed and not at the field's value, since "--threshold 128" equals the
    // default and must still count as given.
    auto was = [&](const char* name) {
        for (const std::string& g : given)
            if (g == name) return true;
        return false;
    };
    // Also applies when --ranges is used, because the two fields are compared whether or not a
    // code list is set.
    if (o.first > o.last) return "--first " + std::to_string(o.first) + " is after --last " + std::to_string(o.last);
    // Both conditions are needed: trans without --bmp is refused at 16 bits just as alpha is.
    if (o.depth == 16 && (o.kind != PictureKind::Trans || !o.bmp))
        return "--depth 16 needs --mode trans --bmp (alpha fonts and PNG fonts load at 32 bits only)";
    if (o.kind == PictureKind::Alpha && (was("background") || was("threshold")))
        return "--background and --threshold are for --mode trans";
    if (o.background && was("threshold"))
        return "--threshold has no effect with --background (every touched pixel is kept)";
    if (!o.shadow && (was("shadow-colour") || was("shadow-blur")))
        return "--shadow-colour and --shadow-blur need --shadow DX,DY";
    if (o.outline == 0 && was("outline-colour")) return "--outline-colour needs --outline N";
    return {};
}

}  // namespace

// Reads the arguments from left to right and stops at the first problem, so --help wins only over
// mistakes that come after it. The outcome starts as Error and becomes Run only once every check
// has passed.
ParsedArguments parseArguments(const std::vector<std::string>& args) {
    ParsedArguments result;
    BakeOptions& o = result.options;
    std::vector<std::string> positional, given;
    // Fills in the shared result and returns a copy of it, which lets each failure be a single
    // return statement.
    auto fail = [&](std::string message) {
        result.outcome = ParsedArguments::Outcome::Error;
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.outcome = ParsedArguments::Outcome::Help;
            return result;
        }
        // A lone "-" counts as a positional name, while "-x" and a bare "--" are unknown options.
        // Negative values such as "--spacing -2" do not come through here, because the option
        // before them has already consumed them.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            if (arg.size() > 1 && arg[0] == '-') return fail("unknown option " + arg);
            positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the length is huge and substr clamps it to the rest of the
        // argument. With one, "--size=20" has equals at 6 and takes four characters, "size".
        const std::string name = canonicalName(std::string_view(arg).substr(2, equals - 2));
        // Only the bare form is a switch; "--bmp=1" falls through and is reported as an unknown
        // option.
        if (name == "bmp" && equals == std::string::npos) {
            o.bmp = true;
            continue;
        }
        if (!takesValue(name)) return fail("unknown option " + arg);
        std::string value;
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        else if (i + 1 < args.size()) value = args[++i];
        else return fail("--" + name + " needs a value");
        std::string expected;
        if (!readValue(name, value, o, expected))
            return fail("--" + name + " wants " + expected + ", not \"" + value + "\"");
        // Stores the canonical name, and only after the value was accepted; combinationError looks
        // options up by these names.
        given.push_back(name);
    }
    if (positional.size() != 2)
        return fail(positional.size() < 2 ? "a font file and an output base name are needed"
                                          : "unexpected argument " + positional[2]);
    o.fontFile = positional[0];
    o.outBase = positional[1];
    // Runs after the loop so that the order of options does not matter: --shadow-blur may come
    // before the --shadow it depends on.
    if (std::string problem = combinationError(o, given); !problem.empty()) return fail(problem);
    result.outcome = ParsedArguments::Outcome::Run;
    return result;
}

// The text is a string literal, so the caller does not free it. It repeats the defaults of
// BakeOptions and the names and limits from readValue and NamedRanges, and has to be changed along
// with them.
const char* usageText() {
    return "usage: fontbake [options] FONT.ttf OUT_BASENAME\n"
           "Renders a TrueType/OpenType font's characters into a grid picture and writes the\n"
           "font description beside it: OUT_BASENAME.png (or .bmp) and OUT_BASENAME.ini.\n"
           "The description names the picture by its file name alone; pictures are found\n"
           "from the current directory when a program loads the font.\n"
           "The output is held to the font library's limits (picture and glyph sizes) before\n"
           "it is written: when one picture would pass one, the rows of characters go to\n"
           "several, OUT_BASENAME_0.png and OUT_BASENAME_0.ini, _1, ..., each a font of its\n"
           "own (kerning between characters on different pictures is not kept); when not\n"
           "even one row fits, nothing is written and the message names the limit and what\n"
           "to change.\n"
           "\n"
           "Characters and grid:\n"
           "  --size PX            pixel size (the em square), default 16\n"
           "  --first N --last N   character codes, 0-255 read as Latin-1; default 32-126\n"
           "  --ranges LIST        code points instead of --first/--last, comma separated:\n"
           "                       ascii, latin1, latin-ext-a, greek, cyrillic, punctuation,\n"
           "                       currency, U+20AC or U+0400-U+04FF; writes a version 2\n"
           "                       description with code points, advances, line height,\n"
           "                       baseline and kerning (the font's kern table); characters\n"
           "                       the font lacks are left out\n"
           "  --columns N          cells per row, default 16\n"
           "  --padding N          empty pixels right of and below each cell, default 1\n"
           "  --spacing N          the description's spacing (added to every advance); by\n"
           "                       default the effects widen each advance by the outline\n"
           "                       width alone (0 without effects)\n"
           "  --hinting H          none, light (default) or normal\n"
           "Picture:\n"
           "  --mode alpha         32-bit RGBA, alpha = coverage, drawn with Alpha (default)\n"
           "  --mode trans         opaque shapes on the mask colour FF00FF, drawn with Trans\n"
           "  --threshold N        trans: coverage (1-255) from which a pixel is kept, default 128\n"
           "  --background RRGGBB  trans: composite onto this colour and keep every touched pixel\n"
           "  --bmp                write a BMP (24-bit for trans, 32-bit with alpha for alpha)\n"
           "                       for programs without PNG support\n"
           "  --depth 32|16        the description's colour depth; 16 needs --mode trans --bmp\n"
           "Style:\n"
           "  --fill RRGGBB               glyph colour, default FFFFFF\n"
           "  --gradient TOP,...,BOTTOM   vertical gradient over each cell's text band\n"
           "  --outline N                 an outline N pixels wide around the shapes\n"
           "  --outline-colour RRGGBB     default 000000\n"
           "  --shadow DX,DY              a drop shadow under shape and outline\n"
           "  --shadow-colour RRGGBB[,A]  default 000000 with alpha 255\n"
           "  --shadow-blur R             soften the shadow over R pixels\n"
           "  --help                      show this text\n"
           "\n"
           "Exit status: 0 written, 1 the font or a file failed, 2 bad arguments.\n";
}

namespace {

// Both ends belong to the range.
struct NamedRange {
    std::string_view name;
    std::uint32_t first, last;
};
// A name may have several entries, and all of them are added. latin1 is in two pieces to leave out
// the control codes 0x7F to 0x9F, which lie between them.
constexpr std::array<NamedRange, 9> NamedRanges = {{
    {"ascii", 0x20, 0x7E},        {"latin1", 0x20, 0x7E},       {"latin1", 0xA0, 0xFF},
    {"latin-ext-a", 0x100, 0x17F}, {"greek", 0x370, 0x3FF},      {"cyrillic", 0x400, 0x4FF},
    {"punctuation", 0x2010, 0x2027}, {"punctuation", 0x2030, 0x203A}, {"currency", 0x20A0, 0x20BF},
}};

// Accepts one to six hex digits after "U+", in either case; six digits stay within 24 bits, so the
// sum cannot overflow. "U+20AC" gives 0x20AC. Surrogates and values past 0x10FFFF are refused, and
// code is written only on success.
bool codeWord(std::string_view w, std::uint32_t& code) {
    if (w.size() < 3 || w.size() > 8 || (w[0] != 'U' && w[0] != 'u') || w[1] != '+') return false;
    std::uint32_t v = 0;
    for (char c : w.substr(2)) {
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    code = v;
    return true;
}

}  // namespace

// Collects into a local list and hands it over at the end, so a bad item leaves codes untouched
// and a repeated --ranges replaces the earlier list instead of adding to it. An empty item, as
// after a trailing comma, is an error.
bool parseRanges(std::string_view list, std::vector<std::uint32_t>& codes, std::string& error) {
    std::vector<std::uint32_t> out;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        bool named = false;
        for (const NamedRange& r : NamedRanges)
            if (item == r.name) {
                // The search goes on after a match, because a later entry may carry the same name.
                named = true;
                for (std::uint32_t c = r.first; c <= r.last; ++c) out.push_back(c);
            }
        if (!named) {
            const std::size_t dash = item.find('-');
            std::uint32_t a = 0, b = 0;
            // A single code becomes a range of one: the comma expression copies a into b and
            // yields true. For a real range a <= b is required, which also keeps the unsigned b -
            // a below from wrapping.
            const bool ok = dash == std::string_view::npos
                                ? codeWord(item, a) && (b = a, true)
                                : codeWord(item.substr(0, dash), a) && codeWord(item.substr(dash + 1), b) && a <= b;
            // The difference is one less than the number of codes, so U+0000-U+FFFF, with 65536
            // codes, still passes.
            if (!ok || b - a > 0xFFFF) {
                error = "a list of ascii, latin1, latin-ext-a, greek, cyrillic, punctuation, currency, "
                        "U+XXXX or U+XXXX-U+YYYY (at most 65536 codes a range; \"" +
                        std::string(item) + "\" is none of them)";
                return false;
            }
            for (std::uint32_t c = a; c <= b; ++c) out.push_back(c);
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    // unique removes only neighbouring repeats, so the sort must come first. "ascii,latin1"
    // collects 95 + 95 + 96 = 286 codes and ends with 191, ascending and each once, as BakeOptions
    // promises for codes.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    codes = std::move(out);
    return true;
}

}  // namespace gridfont::fontbake
