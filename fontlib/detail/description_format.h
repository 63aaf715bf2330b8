// The text of font description files, apart from reading them: how a setting line reads
// as a number, how the format and drawing-mode words are matched, and the exact file the
// wizard writes for a grid of characters (and the font baker for glyphs of any widths).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gridfont {

// A line's number: "&H", "&O", "&B" (either case, after leading spaces) read hexadecimal,
// octal or binary digits, wrapping to 32 bits; otherwise the longest leading decimal
// number (sign, digits, fraction, exponent) after spaces and tabs, rounded half to even
// and held to the 32-bit range. No number gives 0.
std::int32_t settingNumber(std::string_view line);

enum class PictureFormat { Bmp, BuiltIn, Png, Unknown };
PictureFormat pictureFormatOf(std::string_view pictureFile, std::string_view formatWord);

// The drawing mode a mode line names: its number, or trans 1, alpha 3, pset 2 by the
// first letters (either case); 0 becomes 3.
std::int32_t drawModeOf(std::string_view line);

// The longest leading decimal number of text (sign, digits, fraction, exponent), rounded
// half to even and held to the 32-bit range; 0 with found = false when there is none.
std::int32_t decimalNumber(std::string_view text, bool& found);

// Answers that describe a regular grid of characters in a picture.
struct GridDescription {
    std::string pictureName;
    std::string format;    // "png" or "bmp"
    std::int32_t depth = 32;
    std::string modeWord;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t firstCode = 32;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t gapX = 0;
    std::int32_t gapY = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
};

// "bmp" when the name's last three characters, lower-cased, are "bmp", else "png".
std::string formatForPicture(std::string_view pictureName);

// The description file's bytes: 28 header lines, then six lines per character, row by
// row, every line ended by CR LF. Character codes 0, 10 and 13, which would break the
// comment line, are shown there as ^@, ^J and ^M. The spacing line is always 0.
std::string describeGrid(const GridDescription& grid);

// Receives a description's bytes piece by piece, in file order.
using DescriptionSink = std::function<void(std::string_view piece)>;

// The same bytes as describeGrid, handed to sink in pieces of about 64 KiB as the cells
// are worked out, so that writing a grid of any size holds only one piece in memory.
void writeGridDescription(const GridDescription& grid, const DescriptionSink& sink);

// The settings above the character lines, for pictures that are not a regular grid.
struct DescriptionHeader {
    std::string pictureName;
    std::string format;  // "png" or "bmp"
    std::int32_t depth = 32;
    std::string modeWord;
    std::int32_t spacing = 0;
    std::int32_t firstCode = 32;
    std::int32_t version = 1;  // 2 and above may carry the extended data
};

// One character's place in the picture, corners inclusive.
struct GlyphRectangle {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// The same file as describeGrid for characters firstCode, firstCode + 1, ... in any
// rectangles (the font baker's proportional glyphs); the count is the rectangles'.
std::string describeGlyphs(const DescriptionHeader& header,
                           const std::vector<GlyphRectangle>& glyphs);

// The extended data of a version 2 description, written after the rectangles where a
// version 1 reader never looks (fontlib/README.md describes the lines).
struct ExtendedGlyph {
    char32_t code = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t advance = 0;
};
struct ExtendedKerning {
    char32_t first = 0;
    char32_t second = 0;
    std::int32_t amount = 0;
};
struct ExtendedData {
    std::int32_t lineHeight = 0;
    std::int32_t baseline = 0;
    std::vector<ExtendedGlyph> glyphs;  // one per character, codes strictly ascending
    std::vector<ExtendedKerning> kerning;
};

// Limits a reader holds an extended block to; a block past them is not read.
inline constexpr char32_t LastCodePoint = 0x10FFFF;
inline constexpr std::int32_t MaxKerningPairs = 1 << 20;

// The marker line that opens the extended data.
inline constexpr std::string_view ExtendedMarker = "extended";

// The extended lines, CR LF ended, to append to describeGlyphs' text (version 2 header).
std::string describeExtended(const ExtendedData& data);

// "U+20AC" as a code point: "U+" (either case) and 1-6 hexadecimal digits, nothing else.
bool parseCodePoint(std::string_view word, char32_t& code);

// The words of an extended line: a code point, then integers, separated by spaces or
// tabs. False when the line has another number of words or a word does not read
// (integers: optional minus sign and decimal digits, within the 32-bit range).
bool parseGlyphLine(std::string_view line, ExtendedGlyph& glyph);
bool parseKerningLine(std::string_view line, ExtendedKerning& pair);

}  // namespace gridfont
