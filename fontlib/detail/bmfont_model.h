// BMFont files (AngelCode's format, written by many generators) as this library reads them.
//
// Data flow: file bytes -> one of three parsers (text, XML, binary version 3) -> RawBmfont
// (every field as found, or absent) -> validateBmfont -> BmfontFont (checked ranges, pages
// listed once, characters sorted by id, kerning sorted) -> bmfont_load.cpp cuts glyphs
// out of the page pictures into the font record.
//
// What is read: info (size), common (lineHeight, base, scaleW, scaleH, pages, packed),
// page (id, file), char (id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl),
// kerning (first, second, amount). Skipped, by design: text lines and XML elements of any
// other name, attributes of any other name, the chars/kernings count attributes (the
// entries themselves count), binary blocks of unknown type, and kerning pairs that name a
// character the font does not have or the invalid-char glyph (listed in `skipped`).
// info size is only a note of the size the font was made at, which nothing in loading
// needs: a value that is not a whole number, or past +-65535, counts as not stated rather
// than refusing a font that would otherwise load. Everything else that is wrong ends the
// read with a BmfontProblem.
//
// The invalid-char glyph: AngelCode's generator, asked to "output invalid char glyph",
// writes one char with id -1 (0xFFFFFFFF in the binary encoding, where ids are unsigned).
// The parsers pass it on as -1; validateBmfont checks it like any char and keeps it as
// BmfontFont::replacement, never as a code point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gridfont/records.h>

namespace gridfont::detail {

enum class BmfontEncoding { Text, Xml, Binary };

// Which encoding the bytes are in, judged by their first BmfontSniffBytes bytes alone;
// nullopt: not a BMFont file.
constexpr std::size_t BmfontSniffBytes = 64;
std::optional<BmfontEncoding> bmfontEncodingOf(std::string_view bytes);

// What went wrong, and where: line (text, XML; 0 for binary or the whole file) and the
// element, field or byte offset concerned.
struct BmfontProblem {
    std::string sentence;
    std::int32_t line = 0;
    std::string place;
};

using BmfontField = std::optional<std::int64_t>;  // numbers held to +-2^40 while parsing

struct RawBmfontPage {
    BmfontField id;
    std::optional<std::string> file;
    std::int32_t line = 0;
};
struct RawBmfontChar {
    BmfontField id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
    std::int32_t line = 0;
    std::string place;  // for binary files: "chars block entry N"
};
struct RawBmfontKerning {
    BmfontField first, second, amount;
    std::int32_t line = 0;
    std::string place;
};
struct RawBmfont {
    BmfontEncoding encoding = BmfontEncoding::Text;
    BmfontField infoSize;  // info size as written (negative: AngelCode's "match char height")
    bool hasCommon = false;
    std::int32_t commonLine = 0;
    BmfontField lineHeight, base, scaleW, scaleH, pages, packed;
    std::vector<RawBmfontPage> pageList;
    std::vector<RawBmfontChar> chars;
    std::vector<RawBmfontKerning> kernings;
};

// Parsers: true with `raw` filled, or false with `problem` said. None reads outside bytes.
bool parseBmfontText(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem);
bool parseBmfontXml(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem);
bool parseBmfontBinary(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem);
bool parseBmfont(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem);

// Channel values of a char (bits: 1 blue, 2 green, 4 red, 8 alpha): all four channels
// hold the glyph, or one channel alone does (bmfont_channels.h says how each is read).
constexpr std::int32_t BmfontAllChannels = 15;
constexpr std::int32_t BmfontAlphaChannel = 8;
constexpr std::int32_t BmfontRedChannel = 4;
constexpr std::int32_t BmfontGreenChannel = 2;
constexpr std::int32_t BmfontBlueChannel = 1;

// The id of the invalid-char glyph, as the parsers pass it on.
constexpr std::int64_t BmfontInvalidCharId = -1;

struct BmfontGlyph {
    char32_t id = 0;  // the code point; 0xFFFFFFFF for the replacement (never a code point)
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t xoffset = 0, yoffset = 0, xadvance = 0;
    std::int32_t page = 0;
    std::int32_t chnl = BmfontAllChannels;  // 15, 8, 4, 2 or 1 (chnl 0 unpacked is read as 15)
    std::int32_t line = 0;
    std::string place;
};

struct BmfontFont {
    std::int32_t lineHeight = 0;
    std::int32_t base = 0;
    std::int32_t scaleW = 0;  // the pages' size as the file states it (0: not stated)
    std::int32_t scaleH = 0;
    std::vector<std::string> pages;    // index = page id
    std::vector<std::int32_t> pageLines;
    std::vector<BmfontGlyph> glyphs;   // ascending id, no id twice
    std::vector<KerningPair> kerning;  // sorted by first, second; no pair twice
    std::vector<BmfontProblem> skipped;  // pairs left out (absent characters, repeats)
    // The invalid-char glyph (id -1, 0xFFFFFFFF in binary files): the font's replacement
    // glyph, never a code point.
    std::optional<BmfontGlyph> replacement;
    std::int32_t size = 0;  // |info size|, the size the font was made at; 0: not stated
};

// Limits on what a file may claim; beyond them the file is refused.
constexpr std::int64_t BmfontMaxCoordinate = 65535;   // x, y, width, height, scaleW/H, lineHeight
constexpr std::int64_t BmfontMaxOffset = 32767;       // |xoffset|, |yoffset|, |xadvance|, |amount|
constexpr std::int64_t BmfontMaxPages = 256;
constexpr std::int64_t BmfontMaxCodePoint = 0x10FFFF;

bool validateBmfont(const RawBmfont& raw, BmfontFont& font, BmfontProblem& problem);

}  // namespace gridfont::detail
