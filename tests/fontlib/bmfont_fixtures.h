// BMFont files written by the tests themselves, in each of the three encodings, from one
// model: two pages, characters with offsets and advances on both pages, a blank space,
// and kerning. Page pixels encode their own place (page, x, y), so a glyph image shows
// where it was cut from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridfont::testing {

// Writes one font model out as BMFont text, XML or binary, and makes the pixels of its pages, so a
// test can load each form and expect the same font. The three writers walk the model in the same
// order: info, common, pages, chars, kerning. Counts and block sizes come from the vectors, so a
// changed model stays consistent with itself. The functions share no state, validate nothing and
// only return data; saving the pages under the names the model lists is up to the caller.
struct BmChar {
    std::uint32_t id;
    // Rows are filled by position, here and by angelcodeBinary, so a reordered or inserted field
    // would silently shift the values. The offsets and the advance are signed.
    std::int32_t x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
};
// The pair is ordered: 65 then 86 is a different entry from 86 then 65.
struct BmKerning {
    std::uint32_t first, second;
    std::int32_t amount;
};
struct BmModel {
    // Each glyph rectangle has to fit in scaleW by scaleH; the largest reach here is char 86,
    // ending at x 16 and y 12 inside 32 by 16.
    std::int32_t lineHeight = 12, base = 9, scaleW = 32, scaleH = 16;
    std::int32_t infoSize = 12;  // info size (the binary info block's fontSize)
    bool packed = false;         // common packed
    // A page's index in this vector is its id, which BmChar::page refers to.
    std::vector<std::string> pages = {"sheet_0.png", "sheet_1.png"};
    // Char 32 has no pixels but still advances by 4, and 86 starts one pixel left of the pen. Chnl
    // 15 means all four channels.
    std::vector<BmChar> chars = {
        {32, 0, 0, 0, 0, 0, 9, 4, 0, 15},
        {65, 0, 0, 5, 7, 1, 2, 7, 0, 15},
        {66, 3, 1, 4, 6, 0, 3, 6, 1, 15},
        {86, 10, 4, 6, 8, -1, 1, 5, 1, 15},
    };
    // The two orders have different amounts, so swapping first and second gives a wrong result
    // that shows.
    std::vector<BmKerning> kerning = {{65, 86, -2}, {86, 65, -1}};
};

// Page p's pixel (x, y) as 0xAARRGGBB: opaque, red = 0x40 + p, green = y, blue = x.
inline std::uint32_t bmPagePixel(std::int32_t page, std::int32_t x, std::int32_t y) {
    // Keep x and y within 0-255 and page at most 0xBF, or one field spills into the next. Page 1
    // at (3, 1), the corner of char 66, gives 0xFF410103.
    return 0xFF000000u | static_cast<std::uint32_t>(0x40 + page) << 16 | static_cast<std::uint32_t>(y) << 8 |
           static_cast<std::uint32_t>(x);
}
// Rows run top to bottom without padding, so pixel (x, y) is at index y * scaleW + x.
inline std::vector<std::uint32_t> bmPagePixels(const BmModel& m, std::int32_t page) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < m.scaleH; ++y)
        for (std::int32_t x = 0; x < m.scaleW; ++x) pixels.push_back(bmPagePixel(page, x, y));
    return pixels;
}

// Strings go between the quotes unescaped, so page names must not contain a quote. Three spaces
// follow each char id, so a reader has to accept runs of spaces.
inline std::string bmText(const BmModel& m) {
    std::string t = "info face=\"Test Face\" size=" + std::to_string(m.infoSize) +
                    " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 "
                    "outline=0\n";
    t += "common lineHeight=" + std::to_string(m.lineHeight) + " base=" + std::to_string(m.base) +
         " scaleW=" + std::to_string(m.scaleW) + " scaleH=" + std::to_string(m.scaleH) +
         " pages=" + std::to_string(m.pages.size()) + " packed=" + (m.packed ? "1" : "0") +
         " alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    for (std::size_t p = 0; p < m.pages.size(); ++p)
        t += "page id=" + std::to_string(p) + " file=\"" + m.pages[p] + "\"\n";
    t += "chars count=" + std::to_string(m.chars.size()) + "\n";
    for (const BmChar& c : m.chars)
        t += "char id=" + std::to_string(c.id) + "   x=" + std::to_string(c.x) + " y=" + std::to_string(c.y) +
             " width=" + std::to_string(c.width) + " height=" + std::to_string(c.height) +
             " xoffset=" + std::to_string(c.xoffset) + " yoffset=" + std::to_string(c.yoffset) +
             " xadvance=" + std::to_string(c.xadvance) + " page=" + std::to_string(c.page) +
             " chnl=" + std::to_string(c.chnl) + "\n";
    // The count line is written even when there are no pairs, as "kernings count=0".
    t += "kernings count=" + std::to_string(m.kerning.size()) + "\n";
    for (const BmKerning& k : m.kerning)
        t += "kerning first=" + std::to_string(k.first) + " second=" + std::to_string(k.second) +
             " amount=" + std::to_string(k.amount) + "\n";
    return t;
}

// Names are not escaped here either, so they must be free of XML's special characters. The info
// element carries just face and size.
inline std::string bmXml(const BmModel& m) {
    std::string t = "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Test Face\" size=\"" +
                    std::to_string(m.infoSize) + "\"/>\n";
    t += "  <common lineHeight=\"" + std::to_string(m.lineHeight) + "\" base=\"" + std::to_string(m.base) +
         "\" scaleW=\"" + std::to_string(m.scaleW) + "\" scaleH=\"" + std::to_string(m.scaleH) + "\" pages=\"" +
         std::to_string(m.pages.size()) + "\" packed=\"" + (m.packed ? "1" : "0") + "\"/>\n  <pages>\n";
    for (std::size_t p = 0; p < m.pages.size(); ++p)
        t += "    <page id=\"" + std::to_string(p) + "\" file=\"" + m.pages[p] + "\" />\n";
    t += "  </pages>\n  <chars count=\"" + std::to_string(m.chars.size()) + "\">\n";
    for (const BmChar& c : m.chars)
        t += "    <char id=\"" + std::to_string(c.id) + "\" x=\"" + std::to_string(c.x) + "\" y=\"" +
             std::to_string(c.y) + "\" width=\"" + std::to_string(c.width) + "\" height=\"" +
             std::to_string(c.height) + "\" xoffset=\"" + std::to_string(c.xoffset) + "\" yoffset=\"" +
             std::to_string(c.yoffset) + "\" xadvance=\"" + std::to_string(c.xadvance) + "\" page=\"" +
             std::to_string(c.page) + "\" chnl=\"" + std::to_string(c.chnl) + "\" />\n";
    t += "  </chars>\n  <kernings count=\"" + std::to_string(m.kerning.size()) + "\">\n";
    for (const BmKerning& k : m.kerning)
        t += "    <kerning first=\"" + std::to_string(k.first) + "\" second=\"" + std::to_string(k.second) +
             "\" amount=\"" + std::to_string(k.amount) + "\" />\n";
    t += "  </kernings>\n</font>\n";
    return t;
}

// The binary encoding; blockEnds gets the offset where each block ends.
inline std::string bmBinary(const BmModel& m, std::vector<std::size_t>* blockEnds = nullptr) {
    // The header is these three letters and the version byte, so the first block starts at offset
    // 4.
    std::string b = "BMF";
    b.push_back(3);
    auto u8 = [](std::string& s, std::uint32_t v) { s.push_back(static_cast<char>(v & 0xFF)); };
    // Low byte first, as the format requires. Higher bits are dropped, so a negative value becomes
    // 16-bit two's complement: -2 is written FE FF.
    auto u16 = [&](std::string& s, std::uint32_t v) { u8(s, v), u8(s, v >> 8); };
    auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, v), u16(s, v >> 16); };
    // The size covers the body alone, not the five bytes of type and size before it.
    auto block = [&](std::uint32_t type, const std::string& body) {
        u8(b, type);
        u32(b, static_cast<std::uint32_t>(body.size()));
        b += body;
        // Offsets count from the start of the file and are appended without clearing the vector.
        // The default model gives 33, 53, 82, 167 and 192.
        if (blockEnds) blockEnds->push_back(b.size());
    };
    std::string info;
    u16(info, static_cast<std::uint32_t>(m.infoSize)), u8(info, 0), u8(info, 0), u16(info, 100), u8(info, 1);
    // Padding (four bytes), spacing (two) and outline complete the 14 fixed bytes before the face
    // name.
    for (int i = 0; i < 7; ++i) u8(info, 0);
    // The terminator is added as a char because a zero inside the literal would end it early.
    info += std::string("Test Face") + '\0';
    block(1, info);
    std::string common;
    u16(common, static_cast<std::uint32_t>(m.lineHeight)), u16(common, static_cast<std::uint32_t>(m.base));
    u16(common, static_cast<std::uint32_t>(m.scaleW)), u16(common, static_cast<std::uint32_t>(m.scaleH));
    u16(common, static_cast<std::uint32_t>(m.pages.size()));
    u8(common, m.packed ? 0x80 : 0);  // bit 7: packed
    for (int i = 0; i < 4; ++i) u8(common, 0);
    block(2, common);
    std::string pages;
    // Each name ends in a zero byte. The format expects names of equal length, so a reader can
    // step through them by a fixed stride, 12 bytes here.
    for (const std::string& p : m.pages) pages += p + '\0';
    block(3, pages);
    std::string chars;
    // Each record is 20 bytes and no count is stored; a reader gets it from the block size, 80 /
    // 20 = 4.
    for (const BmChar& c : m.chars) {
        u32(chars, c.id);
        u16(chars, static_cast<std::uint32_t>(c.x)), u16(chars, static_cast<std::uint32_t>(c.y));
        u16(chars, static_cast<std::uint32_t>(c.width)), u16(chars, static_cast<std::uint32_t>(c.height));
        u16(chars, static_cast<std::uint32_t>(c.xoffset)), u16(chars, static_cast<std::uint32_t>(c.yoffset));
        u16(chars, static_cast<std::uint32_t>(c.xadvance));
        u8(chars, static_cast<std::uint32_t>(c.page)), u8(chars, static_cast<std::uint32_t>(c.chnl));
    }
    block(4, chars);
    std::string kerning;
    // Ten bytes a pair; with no pairs the block is still written, with size 0.
    for (const BmKerning& k : m.kerning) {
        u32(kerning, k.first), u32(kerning, k.second);
        u16(kerning, static_cast<std::uint32_t>(k.amount));
    }
    block(5, kerning);
    return b;
}

}  // namespace gridfont::testing
