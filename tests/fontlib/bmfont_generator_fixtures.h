// BMFont files in the styles real generators write, made here from one small model: the
// same characters written with each generator's header lines, attribute order, column
// padding, line ends and extras (text, XML and binary), and the kinds of page each one
// makes. Written here after looking at what those tools write, in their own sources and
// in files of public projects; no file is copied, and the characters are our own.
//
// Styles (generator, public project):
// - AngelCode: AngelCode's Bitmap Font Generator (BMFont, angelcode.com/products/bmfont),
//   text (columns padded, CR LF line ends, negative size for "match char height", the
//   invalid-char glyph as id -1 first), XML and binary version 3 (id 0xFFFFFFFF), and its
//   "pack chars in each channel" pages (packed=1, chnl 1/2/4/8).
// - Hiero: libGDX's Hiero (github.com/libgdx/libgdx, extensions/gdx-tools), text with
//   chnl=0 on every char, packed=0, padding=1,1,1,1 spacing=-2,-2, no channel fields in
//   common, wide columns and a trailing space.
// - Littera: Littera (kvazars.com/littera), XML without a declaration, unicode="",
//   padding="2,2,2,2", characters in the order they were typed.
// - msdf-bmfont-xml: github.com/soimy/msdf-bmfont-xml, XML with a distanceField element
//   and chars carrying index and char attributes, x and y after chnl.
// - fontbm: github.com/vladimirgamalyan/fontbm, text with single spaces; with
//   --background-color its page is opaque: white glyphs on black, grey without alpha.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fontlib/bmfont_fixtures.h"

namespace gridfont::testing {

struct GenChar {
    std::int64_t id;  // -1: the invalid-char glyph
    std::int32_t x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
};
struct GenKerning {
    std::int64_t first, second;
    std::int32_t amount;
};
struct GenFont {
    std::string face = "Gen Sans";
    std::int32_t size = 12, lineHeight = 10, base = 8, scaleW = 16, scaleH = 8;
    bool packed = false;
    std::string page = "gen_0.png";  // one page
    std::vector<GenChar> chars;
    std::vector<GenKerning> kerning;
};

// printf into a std::string, for the generators' padded columns.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

inline long long ll(std::int64_t v) { return static_cast<long long>(v); }

// AngelCode text: every line ends CR LF; chars in %-Nd columns; kerning with trailing spaces.
inline std::string angelcodeText(const GenFont& f) {
    std::string t = formatted("info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
                              "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\r\n",
                              f.face.c_str(), f.size);
    t += formatted("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=%d alphaChnl=%d redChnl=0 "
                   "greenChnl=0 blueChnl=0\r\n",
                   f.lineHeight, f.base, f.scaleW, f.scaleH, f.packed ? 1 : 0, f.packed ? 0 : 1);
    t += "page id=0 file=\"" + f.page + "\"\r\n";
    t += formatted("chars count=%zu\r\n", f.chars.size());
    for (const GenChar& c : f.chars)
        t += formatted("char id=%-4lld x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                       "xadvance=%-5d page=%-2d chnl=%d\r\n",
                       ll(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.chnl);
    if (!f.kerning.empty()) {
        t += formatted("kernings count=%zu\r\n", f.kerning.size());
        for (const GenKerning& k : f.kerning)
            t += formatted("kerning first=%-3lld second=%-3lld amount=%-3d \r\n", ll(k.first), ll(k.second), k.amount);
    }
    return t;
}

// AngelCode XML: a declaration, one element a line, " />" closing chars and pages.
inline std::string angelcodeXml(const GenFont& f) {
    std::string t = "<?xml version=\"1.0\"?>\n<font>\n";
    t += formatted("  <info face=\"%s\" size=\"%d\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
                   "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n",
                   f.face.c_str(), f.size);
    t += formatted("  <common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\" pages=\"1\" packed=\"%d\" "
                   "alphaChnl=\"%d\" redChnl=\"0\" greenChnl=\"0\" blueChnl=\"0\"/>\n",
                   f.lineHeight, f.base, f.scaleW, f.scaleH, f.packed ? 1 : 0, f.packed ? 0 : 1);
    t += "  <pages>\n    <page id=\"0\" file=\"" + f.page + "\" />\n  </pages>\n";
    t += formatted("  <chars count=\"%zu\">\n", f.chars.size());
    for (const GenChar& c : f.chars)
        t += formatted("    <char id=\"%lld\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                       "yoffset=\"%d\" xadvance=\"%d\" page=\"%d\" chnl=\"%d\" />\n",
                       ll(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.chnl);
    t += "  </chars>\n";
    if (!f.kerning.empty()) {
        t += formatted("  <kernings count=\"%zu\">\n", f.kerning.size());
        for (const GenKerning& k : f.kerning)
            t += formatted("    <kerning first=\"%lld\" second=\"%lld\" amount=\"%d\" />\n", ll(k.first),
                           ll(k.second), k.amount);
        t += "  </kernings>\n";
    }
    return t + "</font>\n";
}

// AngelCode binary version 3: ids are unsigned, so id -1 is written 0xFFFFFFFF.
inline std::string angelcodeBinary(const GenFont& f) {
    BmModel m;
    m.lineHeight = f.lineHeight, m.base = f.base, m.scaleW = f.scaleW, m.scaleH = f.scaleH;
    m.infoSize = f.size;
    m.packed = f.packed;
    m.pages = {f.page};
    m.chars.clear();
    for (const GenChar& c : f.chars)
        m.chars.push_back({static_cast<std::uint32_t>(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset,
                           c.xadvance, c.page, c.chnl});
    m.kerning.clear();
    for (const GenKerning& k : f.kerning)
        m.kerning.push_back({static_cast<std::uint32_t>(k.first), static_cast<std::uint32_t>(k.second), k.amount});
    return bmBinary(m);
}

// Hiero: LF line ends, %-7s ids, five-wide columns run together, "chnl=0 " with a space.
inline std::string hieroText(const GenFont& f) {
    std::string t = formatted("info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 "
                              "smooth=1 aa=1 padding=1,1,1,1 spacing=-2,-2\n",
                              f.face.c_str(), f.size);
    t += formatted("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", f.lineHeight, f.base,
                   f.scaleW, f.scaleH);
    t += "page id=0 file=\"" + f.page + "\"\n";
    t += formatted("chars count=%zu\n", f.chars.size());
    for (const GenChar& c : f.chars)
        t += formatted("char id=%-7lld x=%-5dy=%-5dwidth=%-5dheight=%-5dxoffset=%-5dyoffset=%-5dxadvance=%-5d"
                       "page=%-5dchnl=%d \n",
                       ll(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.chnl);
    t += formatted("kernings count=%zu\n", f.kerning.size());
    for (const GenKerning& k : f.kerning)
        t += formatted("kerning first=%lld  second=%lld  amount=%d\n", ll(k.first), ll(k.second), k.amount);
    return t;
}

// Littera: no XML declaration, "/>" without a space, an empty unicode attribute.
inline std::string litteraXml(const GenFont& f) {
    std::string t = "<font>\n";
    t += formatted("  <info face=\"%s\" size=\"%d\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"\" "
                   "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"2,2,2,2\" spacing=\"0,0\" outline=\"0\"/>\n",
                   f.face.c_str(), f.size);
    t += formatted("  <common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\" pages=\"1\" packed=\"0\"/>\n",
                   f.lineHeight, f.base, f.scaleW, f.scaleH);
    t += "  <pages>\n    <page id=\"0\" file=\"" + f.page + "\"/>\n  </pages>\n";
    t += formatted("  <chars count=\"%zu\">\n", f.chars.size());
    for (const GenChar& c : f.chars)
        t += formatted("    <char id=\"%lld\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                       "yoffset=\"%d\" xadvance=\"%d\" page=\"%d\" chnl=\"%d\"/>\n",
                       ll(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.chnl);
    t += "  </chars>\n";
    t += formatted("  <kernings count=\"%zu\">\n", f.kerning.size());
    for (const GenKerning& k : f.kerning)
        t += formatted("    <kerning first=\"%lld\" second=\"%lld\" amount=\"%d\"/>\n", ll(k.first), ll(k.second),
                       k.amount);
    return t + "  </kernings>\n</font>\n";
}

// The character itself as msdf-bmfont-xml writes it in its char attribute (ASCII here).
inline std::string xmlCharText(std::int64_t id) {
    switch (id) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    default: return id >= 0x20 && id < 0x7F ? std::string(1, static_cast<char>(id)) : "?";
    }
}

// msdf-bmfont-xml: the distanceField element after pages; chars with index and char,
// chnl before x, y and page.
inline std::string msdfBmfontXml(const GenFont& f) {
    std::string t = "<?xml version=\"1.0\"?>\n<font>\n";
    t += formatted("  <info face=\"%s\" size=\"%d\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
                   "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"2,2,2,2\" spacing=\"0,0\"/>\n",
                   f.face.c_str(), f.size);
    t += formatted("  <common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\" pages=\"1\" packed=\"0\" "
                   "alphaChnl=\"0\" redChnl=\"0\" greenChnl=\"0\" blueChnl=\"0\"/>\n",
                   f.lineHeight, f.base, f.scaleW, f.scaleH);
    t += "  <pages>\n    <page id=\"0\" file=\"" + f.page + "\"/>\n  </pages>\n";
    t += "  <distanceField fieldType=\"msdf\" distanceRange=\"4\"/>\n";
    t += formatted("  <chars count=\"%zu\">\n", f.chars.size());
    for (std::size_t i = 0; i < f.chars.size(); ++i) {
        const GenChar& c = f.chars[i];
        t += formatted("    <char id=\"%lld\" index=\"%zu\" char=\"%s\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                       "yoffset=\"%d\" xadvance=\"%d\" chnl=\"%d\" x=\"%d\" y=\"%d\" page=\"%d\"/>\n",
                       ll(c.id), i + 3, xmlCharText(c.id).c_str(), c.width, c.height, c.xoffset, c.yoffset,
                       c.xadvance, c.chnl, c.x, c.y, c.page);
    }
    t += "  </chars>\n";
    t += formatted("  <kernings count=\"%zu\">\n", f.kerning.size());
    for (const GenKerning& k : f.kerning)
        t += formatted("    <kerning first=\"%lld\" second=\"%lld\" amount=\"%d\"/>\n", ll(k.first), ll(k.second),
                       k.amount);
    return t + "  </kernings>\n</font>\n";
}

// fontbm: single spaces, LF line ends, every common field.
inline std::string fontbmText(const GenFont& f) {
    std::string t = formatted("info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
                              "smooth=1 aa=1 padding=0,0,0,0 spacing=0,0 outline=0\n",
                              f.face.c_str(), f.size);
    t += formatted("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
                   "greenChnl=0 blueChnl=0\n",
                   f.lineHeight, f.base, f.scaleW, f.scaleH);
    t += "page id=0 file=\"" + f.page + "\"\n";
    t += formatted("chars count=%zu\n", f.chars.size());
    for (const GenChar& c : f.chars)
        t += formatted("char id=%lld x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d "
                       "chnl=%d\n",
                       ll(c.id), c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.chnl);
    t += formatted("kernings count=%zu\n", f.kerning.size());
    for (const GenKerning& k : f.kerning)
        t += formatted("kerning first=%lld second=%lld amount=%d\n", ll(k.first), ll(k.second), k.amount);
    return t;
}

// Pages, 0xAARRGGBB row by row.
// A picture page: opaque, every pixel its own colour (bmPagePixel of page 0).
inline std::vector<std::uint32_t> colourPage(const GenFont& f) {
    BmModel m;
    m.scaleW = f.scaleW, m.scaleH = f.scaleH;
    return bmPagePixels(m, 0);
}
// A grey page without alpha: opaque, red = green = blue = greyLevel(x, y).
inline std::uint32_t greyLevel(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x * 16 + y * 2) & 0xFF;
}
inline std::vector<std::uint32_t> greyPage(const GenFont& f) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < f.scaleH; ++y)
        for (std::int32_t x = 0; x < f.scaleW; ++x) pixels.push_back(0xFF000000u | greyLevel(x, y) * 0x010101u);
    return pixels;
}
// A channel-packed page: each channel holds other glyphs, so each byte differs.
inline std::uint32_t packedPixel(std::int32_t x, std::int32_t y) {
    const auto b = static_cast<std::uint32_t>(x * 8), g = static_cast<std::uint32_t>(y * 16 + 1);
    const auto r = static_cast<std::uint32_t>(255 - x * 8), a = static_cast<std::uint32_t>(0x80 + y * 8 + x);
    return a << 24 | r << 16 | g << 8 | b;
}
inline std::vector<std::uint32_t> packedPage(const GenFont& f) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < f.scaleH; ++y)
        for (std::int32_t x = 0; x < f.scaleW; ++x) pixels.push_back(packedPixel(x, y));
    return pixels;
}

}  // namespace gridfont::testing
