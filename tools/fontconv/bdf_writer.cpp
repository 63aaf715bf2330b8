// The BDF writer (see bdf_writer.h): each glyph image into hex rows and a BBX, the header
// and properties around them once every glyph is known (the bounding box, the default
// character and the average width need them all).
#include "tools/fontconv/bdf_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <gridfont/colour.h>
#include <gridfont/image.h>
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::fontconv {

namespace {

// One glyph as BDF gives it: the box from the baseline and the rows as hex text.
struct BdfGlyph {
    char32_t code = 0;
    std::int64_t width = 0, height = 0, x = 0, y = 0, advance = 0;
    std::string rows;  // "F8\n88\n..." for BITMAP

    bool sameAs(const BdfGlyph& o) const {
        return width == o.width && height == o.height && x == o.x && y == o.y && advance == o.advance &&
               rows == o.rows;
    }
};

bool isInk(const std::uint8_t* p, std::int32_t bytesPerPixel, bool alphaFont) {
    if (bytesPerPixel == 1) return p[0] != MaskColour8;
    if (bytesPerPixel == 2) return static_cast<std::uint32_t>(p[0] | p[1] << 8) != MaskColour16;
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if ((v & 0xFFFFFF) == MaskColour32) return false;
    // Trans and PSet fonts draw every other pixel whole, whatever its alpha byte holds (a
    // 32-bit BMP's is often 0); an Alpha font shows a pixel by its alpha.
    return !alphaFont || (v >> 24) >= 128;
}

bool withinOffset(std::int64_t v) { return v >= -detail::OneBitMaxOffset && v <= detail::OneBitMaxOffset; }

// The BDF form of a glyph, or nullopt when its numbers pass what the reader takes.
std::optional<BdfGlyph> bdfGlyph(const GlyphEntry& g, char32_t code, std::int64_t ascent, std::int32_t spacing,
                                 bool alphaFont) {
    BdfGlyph out;
    out.code = code;
    ImageLayout l;
    if (describeImage(g.image.get(), l)) {
        out.width = std::min(g.width, l.width);
        out.height = std::min(g.height, l.height);
    }
    if (out.width <= 0 || out.height <= 0) out.width = out.height = 0;
    out.x = g.offsetX;
    // Reading back: offsetY = ascent - (y + height).
    out.y = ascent - std::int64_t{g.offsetY} - out.height;
    out.advance = std::int64_t{glyphAdvance(g)} + spacing;
    if (out.width > detail::OneBitMaxSide || out.height > detail::OneBitMaxSide || !withinOffset(out.x) ||
        !withinOffset(out.y) || !withinOffset(g.offsetY) || !withinOffset(out.advance))
        return std::nullopt;
    static constexpr char Hex[] = "0123456789ABCDEF";
    const std::size_t rowBytes = detail::oneBitRowBytes(static_cast<std::int32_t>(out.width));
    out.rows.reserve(static_cast<std::size_t>(out.height) * (2 * rowBytes + 1));
    for (std::int64_t y = 0; y < out.height; ++y) {
        const std::uint8_t* row = l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch);
        for (std::size_t b = 0; b < rowBytes; ++b) {
            unsigned byte = 0;
            for (std::size_t bit = 0; bit < 8; ++bit) {
                const std::size_t x = b * 8 + bit;
                if (x < static_cast<std::size_t>(out.width) &&
                    isInk(row + x * static_cast<std::size_t>(l.bytesPerPixel), l.bytesPerPixel, alphaFont))
                    byte |= 0x80u >> bit;
            }
            out.rows += Hex[byte >> 4];
            out.rows += Hex[byte & 15];
        }
        out.rows += '\n';
    }
    return out;
}

// A file name as an XLFD family: no hyphens (they part the fields) and nothing unprintable.
std::string familyName(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_')) c = '_';
    return name.empty() ? "gridfont" : name;
}

std::string glyphName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(code));
    return name;
}

}  // namespace

BdfWriteResult writeBdf(const BitmapFont& font, const std::string& path) {
    BdfWriteResult result;
    const std::int64_t lineHeight = font.lineHeight > 0 ? font.lineHeight : font.cellHeight;
    const std::int64_t ascent = font.baseline > 0 ? font.baseline : font.cellHeight;
    const std::int64_t descent = lineHeight - ascent;
    if (!withinOffset(ascent) || !withinOffset(descent)) {
        result.why = "the font's baseline or line height passes " + std::to_string(detail::OneBitMaxOffset) + " pixels";
        return result;
    }
    const bool alphaFont = font.drawMode == modeNumber(FontDrawMode::Alpha);

    std::vector<BdfGlyph> glyphs;
    const std::int64_t entries = std::min<std::int64_t>(font.glyphCount, static_cast<std::int64_t>(font.glyphs.size()));
    glyphs.reserve(static_cast<std::size_t>(std::max<std::int64_t>(entries, 0)));
    for (std::int64_t i = 0; i < entries; ++i) {
        const GlyphEntry& g = font.glyphs[static_cast<std::size_t>(i)];
        const std::int64_t code = font.codePoints.empty() ? std::int64_t{font.firstCode} + i
                                                          : std::int64_t{font.codePoints[static_cast<std::size_t>(i)]};
        std::optional<BdfGlyph> b;
        if (g.width >= 0 && g.height >= 0 && code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            b = bdfGlyph(g, static_cast<char32_t>(code), ascent, font.spacing, alphaFont);
        if (!b) {
            ++result.skipped;
            continue;
        }
        glyphs.push_back(std::move(*b));
    }

    std::optional<char32_t> defaultChar;
    if (font.replacement) {
        const std::optional<BdfGlyph> r = bdfGlyph(*font.replacement, 0, ascent, font.spacing, alphaFont);
        for (const BdfGlyph& g : glyphs)
            if (r && g.sameAs(*r)) {
                defaultChar = g.code;
                break;
            }
        result.replacementLeftOut = !defaultChar;
    }

    // The box around every glyph's ink; a font without any gets the line's. A box wider
    // or taller than a glyph may be is cut to that size, which is all a reader checks.
    std::int64_t left = 0, right = 0, bottom = -descent, top = ascent;
    bool any = false;
    std::int64_t advances = 0;
    bool monospaced = true;
    for (const BdfGlyph& g : glyphs) {
        advances += g.advance;
        monospaced = monospaced && g.advance == glyphs.front().advance;
        if (g.width == 0) continue;
        if (!any) left = g.x, right = g.x + g.width, bottom = g.y, top = g.y + g.height;
        any = true;
        left = std::min(left, g.x), right = std::max(right, g.x + g.width);
        bottom = std::min(bottom, g.y), top = std::max(top, g.y + g.height);
    }
    const std::int64_t boxWidth = std::min<std::int64_t>(right - left, detail::OneBitMaxSide);
    const std::int64_t boxHeight = std::min<std::int64_t>(top - bottom, detail::OneBitMaxSide);

    const std::int64_t pixelSize = font.pixelSize > 0 ? font.pixelSize : lineHeight;
    const std::string family = familyName(path);
    const std::int64_t averageWidth = glyphs.empty() ? 0
                                                     : (advances * 10 + static_cast<std::int64_t>(glyphs.size()) / 2) /
                                                           static_cast<std::int64_t>(glyphs.size());
    const auto n = [](std::int64_t v) { return std::to_string(v); };

    std::vector<std::string> properties = {
        "FOUNDRY \"gridfont\"",
        "FAMILY_NAME \"" + family + "\"",
        "WEIGHT_NAME \"Medium\"",
        "SLANT \"R\"",
        "SETWIDTH_NAME \"Normal\"",
        "PIXEL_SIZE " + n(pixelSize),
        "POINT_SIZE " + n(pixelSize * 10),
        "RESOLUTION_X 72",
        "RESOLUTION_Y 72",
        std::string("SPACING \"") + (monospaced ? "M" : "P") + "\"",
        "AVERAGE_WIDTH " + n(averageWidth),
        "FONT_ASCENT " + n(ascent),
        "FONT_DESCENT " + n(descent),
        "CHARSET_REGISTRY \"ISO10646\"",
        "CHARSET_ENCODING \"1\"",
    };
    if (defaultChar) properties.push_back("DEFAULT_CHAR " + n(*defaultChar));

    std::string text;
    text.reserve(1024 + glyphs.size() * 96);
    text += "STARTFONT 2.1\n";
    text += "COMMENT Written by gridfont's fontconv\n";
    text += "FONT -gridfont-" + family + "-Medium-R-Normal--" + n(pixelSize) + "-" + n(pixelSize * 10) + "-72-72-" +
            (monospaced ? "M" : "P") + "-" + n(averageWidth) + "-ISO10646-1\n";
    // At 72 dots per inch a point is a pixel.
    text += "SIZE " + n(pixelSize) + " 72 72\n";
    text += "FONTBOUNDINGBOX " + n(boxWidth) + " " + n(boxHeight) + " " + n(left) + " " + n(bottom) + "\n";
    text += "STARTPROPERTIES " + n(static_cast<std::int64_t>(properties.size())) + "\n";
    for (const std::string& p : properties) text += p + "\n";
    text += "ENDPROPERTIES\n";
    text += "CHARS " + n(static_cast<std::int64_t>(glyphs.size())) + "\n";
    for (const BdfGlyph& g : glyphs) {
        // SWIDTH: the advance in thousandths of the em, the pixel size at 72 dpi.
        const std::int64_t swidth = pixelSize > 0 ? (g.advance * 1000 + (g.advance >= 0 ? pixelSize : -pixelSize) / 2) /
                                                        pixelSize
                                                  : 0;
        text += "STARTCHAR " + glyphName(g.code) + "\n";
        text += "ENCODING " + n(g.code) + "\n";
        text += "SWIDTH " + n(swidth) + " 0\n";
        text += "DWIDTH " + n(g.advance) + " 0\n";
        text += "BBX " + n(g.width) + " " + n(g.height) + " " + n(g.x) + " " + n(g.y) + "\n";
        text += "BITMAP\n";
        text += g.rows;
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        result.why = "cannot write " + path;
        return result;
    }
    result.ok = true;
    result.characters = static_cast<std::int32_t>(glyphs.size());
    return result;
}

}  // namespace gridfont::fontconv
