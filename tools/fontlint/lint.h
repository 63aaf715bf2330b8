// fontlint's checks: a gridfont description or a BMFont file read the way the loader
// reads it, with every problem found kept as a message with its line, plus what the
// overlay picture needs (the pictures and every rectangle with its code).
//
// Data flow: file -> (description walk | BMFont parse) -> pictures decoded to 0xAARRGGBB
// without a screen -> per-rectangle checks -> LintResult -> printed messages and, on
// request, overlay.h's picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gridfont/font_format.h>

namespace gridfont::lint {

enum class Severity { Error, Warning };

struct LintMessage {
    Severity severity = Severity::Error;
    std::int32_t line = 0;  // 0: about the whole file (or a byte offset says where)
    std::string text;
    std::optional<std::uint64_t> offset;  // binary files (PCF, PSF): the byte concerned
};

// One picture (a description's picture, or a BMFont page), as 0xAARRGGBB pixels.
struct LintPicture {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> argb;
    std::vector<std::uint8_t> indices;  // palette indices, for BMPs of 8 bits or fewer
};

// One character's rectangle as the overlay draws it: corners inclusive, in its page.
struct LintRectangle {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int64_t code = 0;
    std::int32_t page = 0;
    bool faulty = false;  // an error or warning names this rectangle
};

struct LintResult {
    std::string file;
    std::vector<LintMessage> messages;
    std::vector<LintPicture> pictures;  // empty when none could be read
    std::vector<LintRectangle> rectangles;

    bool hasErrors() const;
    // Every message as "file:line: error: text" (or "file: warning: text" for line 0, and
    // "file: error: byte N: text" for a byte offset).
    std::vector<std::string> lines() const;
};

// Checks one file; never fails itself (a missing file is a message).
LintResult lintFont(const std::string& fileName);

// Parts shared by the two formats (lint_pictures.cpp, lint_glyphs.cpp).
// Decodes a BMP or PNG picture; false with why when it cannot. bits: the picture's own
// bits per pixel (32 for PNG).
bool readLintPicture(const std::string& path, LintPicture& picture, std::int32_t& bits, bool& isPng,
                     std::string& why);
// How a font tells its mask colour: palette index 0 (8-bit fonts), or the RGB value
// 0xFF00FF, or also any fully transparent pixel (fonts drawn with alpha).
enum class MaskKind { Index0, Magenta, MagentaOrTransparent };

// Warnings for glyphs far taller or wider than the rest, rectangles that overlap, and
// rectangles of nothing but the mask colour. lineOf[i] is rectangle i's line; rectangles
// outside their picture are skipped by the mask test (already an error).
void checkGlyphShapes(LintResult& result, const std::vector<std::int32_t>& lineOf, MaskKind mask);

// BDF, PCF and PSF files: read by the loader's reader (errors with the BDF line or the
// byte offset), then warnings for what the loader leaves out or keeps once.
void lintOneBit(LintResult& result, FontFormat format, std::span<const std::uint8_t> bytes);

// "character 3 (code 35 '#')": how messages name rectangle i.
std::string characterName(std::size_t index, std::int64_t code);

}  // namespace gridfont::lint
