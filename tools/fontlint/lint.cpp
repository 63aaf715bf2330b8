// fontlint's checks for every format (see lint.h). A description is walked setting by
// setting as the loader reads it; a BMFont file is parsed as the loader parses it, then
// checked field by field so that every problem is found, not only the first; BDF, PCF and
// PSF files go through the loader's own readers (lint_one_bit.cpp).
#include "runtime/detail/regular_file.h"
#include "tools/fontlint/lint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <set>

#include <gridfont/font_format.h>
#include "fontlib/detail/bmfont_load.h"
#include "fontlib/detail/bmfont_model.h"
#include "fontlib/detail/description_walk.h"
#include "fontlib/detail/font_load.h"
#include "fontlib/detail/named_file.h"

namespace gridfont::lint {

namespace {

using detail::HeaderSetting;

// Limits the messages about single characters in one file. Characters past the limit are still
// checked and still marked faulty; they are just not written about.
constexpr std::size_t MaxRectangleMessages = 200;

void error(LintResult& r, std::int32_t line, std::string text) {
    r.messages.push_back({Severity::Error, line, std::move(text), std::nullopt});
}
void warning(LintResult& r, std::int32_t line, std::string text) {
    r.messages.push_back({Severity::Warning, line, std::move(text), std::nullopt});
}
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Compares the first five characters, the length of "trans" and "alpha", in lower case, so
// "Transparent" counts as known. A line holding a decimal number or "&" passes as well;
// lintDescription then judges the value it stands for.
bool modeWordKnown(const std::string& line) {
    std::string low;
    for (char c : line.substr(0, 5)) low.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    if (low.rfind("trans", 0) == 0 || low.rfind("alpha", 0) == 0 || low.rfind("pset", 0) == 0) return true;
    bool found = false;
    decimalNumber(line, found);
    return found || line.find("&") != std::string::npos;
}

// The extended block of a version 2 description, held to the rules the loader reads it
// by (fontlib/README.md): any fault makes the loader drop the whole block.
// Gives back the code points when the block reads whole (empty otherwise).
std::vector<char32_t> lintExtended(LintResult& result, const detail::DescriptionWalk& walk, std::int32_t version,
                                   std::size_t characters) {
    // The settings left after the rectangles. None at all is no fault: a description may end
    // there, whatever its version.
    const std::vector<detail::SettingAt>& t = walk.trailing;
    if (t.empty()) return {};
    if (version < 2) {
        if (t.front().text == ExtendedMarker)
            warning(result, t.front().line, "an extended block in a version " + std::to_string(version) +
                                                " description: the loader reads it only from version 2 on");
        return {};
    }
    const std::string dropped = "; the loader ignores the whole extended block";
    std::size_t at = 0;
    // Hands out the trailing settings in file order. At the end of the file it reports what was
    // expected next, on the file's last line, and returns false; each caller then returns at once,
    // so a file cut short gives one message, not one for every missing setting.
    const auto next = [&](const char* what, const detail::SettingAt*& s) {
        if (at < t.size()) {
            s = &t[at++];
            return true;
        }
        error(result, walk.lines, std::string("the file ends before the extended block's ") + what + dropped);
        return false;
    };
    const detail::SettingAt* s = nullptr;
    // Reports and gives back an empty list, so that `return fail(...)` drops the whole block as
    // the loader does. The caller then keeps the codes counted from the first code.
    const auto fail = [&](std::int32_t line, std::string text) {
        error(result, line, std::move(text));
        return std::vector<char32_t>{};
    };
    if (!next("marker", s)) return {};
    if (s->text != ExtendedMarker)
        return fail(s->line, "\"" + s->text + "\" after the rectangles: a version 2 description goes on "
                                      "with \"extended\" or ends" + dropped);
    const detail::SettingAt *lineHeight = nullptr, *baseline = nullptr, *count = nullptr;
    if (!next("line height", lineHeight) || !next("baseline", baseline) || !next("code-point count", count)) return {};
    if (lineHeight->number() < 0) return fail(lineHeight->line, "the line height is negative" + dropped);
    if (baseline->number() < 0) return fail(baseline->line, "the baseline is negative" + dropped);
    // The number is compared with the rectangles really held by the file, not with the header's
    // count, because each code point belongs to one rectangle. The test for a negative number
    // comes before the cast to an unsigned type.
    if (count->number() < 0 || static_cast<std::size_t>(count->number()) != characters)
        return fail(count->line, "the extended block lists " + count->text + " code points for " +
                                              std::to_string(characters) + " characters" + dropped);
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < characters; ++i) {
        if (!next("code points", s)) return {};
        ExtendedGlyph g;
        if (!parseGlyphLine(s->text, g) || g.code > LastCodePoint)
            return fail(s->line, "\"" + s->text + "\" is not \"U+XXXX offsetX offsetY advance\"" + dropped);
        // Codes must rise strictly: 65 after 65 is "given twice", 65 after 66 is "not above the
        // one before". The binary search for kerning characters below depends on this order.
        if (!codes.empty() && g.code <= codes.back())
            return fail(s->line, "code point " + std::to_string(g.code) +
                                              (g.code == codes.back() ? " is given twice" : " is not above the one before") +
                                              dropped);
        codes.push_back(g.code);
    }
    const detail::SettingAt* pairs = nullptr;
    if (!next("kerning count", pairs)) return {};
    if (pairs->number() < 0 || pairs->number() > MaxKerningPairs)
        return fail(pairs->line, "the kerning count " + pairs->text + " is outside 0 to 1048576" + dropped);
    std::set<std::pair<char32_t, char32_t>> seen;
    // A count larger than the file can fill ends at the first missing pair, where next() reports
    // the end of the file.
    for (std::int32_t i = 0; i < pairs->number(); ++i) {
        if (!next("kerning pairs", s)) return {};
        ExtendedKerning k;
        if (!parseKerningLine(s->text, k) || k.first > LastCodePoint || k.second > LastCodePoint)
            return fail(s->line, "\"" + s->text + "\" is not \"U+XXXX U+XXXX amount\"" + dropped);
        // An unknown character or a repeated pair is a warning and the loop goes on, unlike the
        // faults above, since the loader drops the pair but keeps the block. Pairs with an unknown
        // character are not entered in `seen`, so repeating one gives the same warning again.
        const auto has = [&](char32_t c) { return std::binary_search(codes.begin(), codes.end(), c); };
        if (!has(k.first) || !has(k.second))
            warning(result, s->line, "the kerning pair names a character the font does not have; the loader leaves it out");
        else if (!seen.insert({k.first, k.second}).second)
            warning(result, s->line, "the kerning pair is given twice; the first one counts");
    }
    // Reached when the whole block has been read, with exactly one code for each character.
    return codes;
}

// Works in a fixed order: header, picture, rectangles, extended block, glyph shapes. The picture
// must come before the rectangles, which are measured against it, and the extended block after
// them, because its codes replace those counted from the first code.
void lintDescription(LintResult& result) {
    const detail::DescriptionWalk walk = detail::walkDescription(result.file);
    if (!walk.opened) return error(result, 0, "the file does not exist or cannot be opened");
    if (walk.empty) return error(result, 0, "the file is empty");
    const auto line = [&](HeaderSetting s) { return walk.setting(s).line; };
    // A header cut short: every later setting reads empty or 0, so one message says it all.
    for (std::size_t s = 0; s < detail::HeaderSettingCount; ++s)
        if (walk.header[s].line == 0)
            return error(result, walk.lines, "the file ends before its " +
                                                 std::string(detail::HeaderSettingNames[s]) + " setting" +
                                                 (s + 1 < detail::HeaderSettingCount ? " (the header has nine)" : ""));

    const std::string picture = walk.setting(HeaderSetting::Picture).text;
    const std::string formatWord = walk.setting(HeaderSetting::Format).text;
    const PictureFormat format = pictureFormatOf(picture, formatWord);
    const std::int32_t depth = walk.setting(HeaderSetting::Depth).number();
    const std::int32_t count = walk.setting(HeaderSetting::Count).number();
    const std::int32_t firstCode = walk.setting(HeaderSetting::FirstCode).number();

    // The checks from here on do not stop at a fault, so one run lists every header problem it
    // finds.
    if (format == PictureFormat::Unknown)
        error(result, line(HeaderSetting::Format), "unknown picture format " + quoted(formatWord) +
                                                       " (bmp, png or %DEFAULT%)");
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        error(result, line(HeaderSetting::Depth),
              "colour depth " + std::to_string(depth) + " is one no screen has (8, 16, 24 or 32)");
    const std::string modeText = walk.setting(HeaderSetting::Mode).text;
    const std::int32_t mode = drawModeOf(modeText);
    // A word that is not known is a warning, since the loader still draws the font, as Alpha. A
    // known form can still give a number outside 1 to 3, which is an error because nothing would
    // be drawn.
    if (!modeWordKnown(modeText))
        warning(result, line(HeaderSetting::Mode), "unknown drawing mode word " + quoted(modeText) +
                                                       "; it reads as Alpha (pset, alpha or trans)");
    else if (mode < 1 || mode > 3)
        error(result, line(HeaderSetting::Mode), "drawing mode " + std::to_string(mode) +
                                                     " draws nothing (1 trans, 2 pset, 3 alpha)");
    if (walk.setting(HeaderSetting::LinesPerCharacter).line > 0 &&
        walk.setting(HeaderSetting::LinesPerCharacter).number() != 4)
        warning(result, line(HeaderSetting::LinesPerCharacter),
                "lines per character is " + walk.setting(HeaderSetting::LinesPerCharacter).text +
                    "; it is not used, every character has four numbers");
    if (count == 0) error(result, line(HeaderSetting::Count), "the number of characters is 0");
    if (count < 0)
        error(result, line(HeaderSetting::Count),
              "the number of characters is negative (" + std::to_string(count) + "): the font has none");
    // A character of which not even the first number is there (the file went on with blank
    // or comment lines only) is read as zeros by the loader: it counts as missing here.
    std::vector<detail::RectangleAt> held = walk.rectangles;
    while (!held.empty() && held.back().line == 0) held.pop_back();
    // Example: the count says 100 and the last 3 characters have no numbers at all. `held` has 97
    // entries, walk.rectangles has 100, and the message adds that the loader reads the rest as
    // zeros.
    if (count > 0 && held.size() < static_cast<std::size_t>(count))
        error(result, line(HeaderSetting::Count),
              "the count says " + std::to_string(count) + " characters, but the file holds " +
                  std::to_string(held.size()) + " rectangles" +
                  (held.size() < walk.rectangles.size() ? "; the loader reads the rest as (0, 0)-(0, 0)" : ""));
    // A last line of 0 means that the fourth number was not found. Looking at the last character
    // is enough, because the numbers are read in order and only the end of the file cuts them
    // short.
    if (!held.empty() && held.back().lastLine == 0)
        warning(result, held.back().line,
                "the file ends inside the last character's four numbers; the missing ones read 0");

    // The picture.
    if (format == PictureFormat::Bmp || format == PictureFormat::Png) {
        LintPicture pic;
        std::int32_t bits = 0;
        bool isPng = false;
        std::string why;
        pic.name = picture;
        // A description's picture is looked for from the working directory, not held to
        // the description's folder as a BMFont page is: a name that leaves its folder may
        // read a picture the font's author never shipped with it.
        if (detail::nameLeavesItsFolder(picture))
            warning(result, line(HeaderSetting::Picture),
                    "the picture " + quoted(picture) +
                        (std::filesystem::path(picture).has_root_path() ? " is an absolute path"
                                                                        : " climbs out of its folder with \"..\"") +
                        ": the loader opens it wherever it leads, so the font reads a picture outside its folder");
        // The loader looks in the current directory; a picture found only beside the
        // description is still checked, with a warning that the loader will miss it.
        bool found = readLintPicture(picture, pic, bits, isPng, why);
        // The second place is tried when the first fails and the two paths differ, so the same
        // file is not read twice. If both fail, the error below gives the reason `why` holds after
        // the last attempt.
        const std::string beside = detail::bmfontPagePath(result.file, picture);
        if (!found && beside != picture && readLintPicture(beside, pic, bits, isPng, why)) {
            found = true;
            warning(result, line(HeaderSetting::Picture),
                    "the picture " + quoted(picture) + " is beside the description, not in the current directory, "
                    "where the loader looks for it");
        }
        if (!found) {
            error(result, line(HeaderSetting::Picture), "the picture " + quoted(picture) + " " + why);
        } else {
            // A picture of the other kind than the format word says is a warning. The depth checks
            // after it go by the declared format, not by the kind found.
            if (isPng != (format == PictureFormat::Png))
                warning(result, line(HeaderSetting::Format),
                        std::string("the picture is ") + (isPng ? "PNG" : "BMP") + " but the format word says " +
                            quoted(formatWord));
            // PNG pixels are taken as 32-bit, so depths 24 and 32 both pass and 8 or 16 is an
            // error.
            if (format == PictureFormat::Png && depth != 32 && depth != 24)
                error(result, line(HeaderSetting::Depth),
                      "the picture is PNG (32-bit pixels) but the colour depth is " + std::to_string(depth));
            if (format == PictureFormat::Bmp && bits > 8 && depth == 8)
                error(result, line(HeaderSetting::Depth), "the picture has " + std::to_string(bits) +
                                                              "-bit pixels, which an 8-bit screen cannot show");
            // Stored only when it could be read. With the list left empty, the rectangle loop
            // skips its bounds check, so a missing picture is one error and not one for every
            // character.
            result.pictures.push_back(std::move(pic));
        }
    }

    // The rectangles.
    std::vector<std::int32_t> lineOf;
    // Counts faults, not messages, so it may pass the limit.
    std::size_t told = 0;
    // Marks rectangle i and reports it on its own line. Entry i must already be in both
    // result.rectangles and lineOf when this is called.
    const auto bad = [&](std::size_t i, std::string text) {
        result.rectangles[i].faulty = true;
        if (++told <= MaxRectangleMessages) error(result, lineOf[i], std::move(text));
    };
    for (std::size_t i = 0; i < held.size(); ++i) {
        const GlyphRectangle& g = held[i].rectangle;
        // The code is added up in 64 bits, because a first code near the top of the 32-bit range
        // plus the index would overflow. Each held character gets an entry, faulty or not, which
        // keeps this list and lineOf in step.
        result.rectangles.push_back({g.x1, g.y1, g.x2, g.y2, std::int64_t{firstCode} + static_cast<std::int64_t>(i),
                                     0, false});
        lineOf.push_back(held[i].line);
        const std::string name = characterName(i, result.rectangles.back().code);
        const std::string at = "(" + std::to_string(g.x1) + ", " + std::to_string(g.y1) + ")-(" +
                               std::to_string(g.x2) + ", " + std::to_string(g.y2) + ")";
        // x2 = x1 - 1 (or y2 = y1 - 1) is a character of width (height) 0: an empty one
        // such as a space written by fontconv, which the loader gives no pixels.
        if (std::int64_t{g.x2} < std::int64_t{g.x1} - 1 || std::int64_t{g.y2} < std::int64_t{g.y1} - 1) {
            bad(i, name + " at " + at + " is reversed: its second corner lies left of or above its first");
            continue;
        }
        // Reversed rectangles are gone by now, so what is left here is exactly one less than the
        // first corner, such as x1 = 10 with x2 = 9: an empty character. It covers no pixel, so
        // its position is not checked against the picture.
        if (g.x2 < g.x1 || g.y2 < g.y1) continue;
        if (!result.pictures.empty()) {
            const LintPicture& pic = result.pictures.front();
            // Both corners are part of the character. On a picture 256 wide an x2 of 255 is the
            // last column and 256 is already outside.
            if (g.x1 < 0 || g.y1 < 0 || g.x2 >= pic.width || g.y2 >= pic.height)
                bad(i, name + " at " + at + " lies outside the picture (" + std::to_string(pic.width) + " x " +
                           std::to_string(pic.height) + ")");
        }
    }
    // With a block that reads, the characters are its code points.
    const std::vector<char32_t> codes =
        lintExtended(result, walk, walk.setting(HeaderSetting::Version).number(), held.size());
    // The list is either empty, after a fault or without a block, or has one code for each
    // rectangle. When it is empty the codes counted from the first code stay.
    if (codes.size() == result.rectangles.size())
        for (std::size_t i = 0; i < codes.size(); ++i) result.rectangles[i].code = codes[i];
    // What counts as background depends on how the font is drawn: index 0 at depth 8, magenta
    // otherwise, and with mode 3 (alpha) transparent pixels too.
    const MaskKind mask = depth == 8 ? MaskKind::Index0
                          : drawModeOf(modeText) == 3 ? MaskKind::MagentaOrTransparent : MaskKind::Magenta;
    // Comes last, when the rectangles have their final codes and faulty marks.
    checkGlyphShapes(result, lineOf, mask);
}

// Has three stages. A file that does not parse ends with that one error. Then pages, characters
// and kerning are checked on the raw fields, each on its own, so one fault does not hide the next.
// Finally the loader's own validation runs, to catch what those checks do not cover.
void lintBmfont(LintResult& result, const std::string& bytes) {
    detail::RawBmfont raw;
    detail::BmfontProblem problem;
    if (!detail::parseBmfont(bytes, raw, problem)) {
        // The place is added to the sentence when it is a byte position and there is no line
        // number to show.
        const bool atByte = problem.line == 0 && problem.place.rfind("byte ", 0) == 0;
        error(result, problem.line, problem.sentence + (atByte ? " (at " + problem.place + ")" : ""));
        return;
    }
    // Marks where this function's own messages begin, for the comparison with the validation's
    // result at the end.
    const std::size_t before = result.messages.size();
    // Pages: each listed page decoded, kept at its id (an empty picture where a page id is
    // missing or unusable, so that characters find their page by number).
    result.pictures.assign(raw.pageList.size(), LintPicture{});
    // An id is used as an index, so it must lie below the number of listed pages: with three
    // pages, 0 to 2. Others are passed over here, which leaves their slot an empty picture.
    for (const detail::RawBmfontPage& p : raw.pageList) {
        if (!p.file || p.file->empty() || !p.id || *p.id < 0 ||
            *p.id >= static_cast<std::int64_t>(raw.pageList.size()))
            continue;  // validation below says so
        LintPicture& pic = result.pictures[static_cast<std::size_t>(*p.id)];
        pic.name = *p.file;
        std::int32_t bits = 0;
        bool isPng = false;
        std::string why;
        // Held to the font's folder as the loader holds it (its default options), and
        // never opened when it lies elsewhere.
        const detail::NamedFile place = detail::resolveNamedFile(result.file, *p.file, FontLoadOptions{});
        if (!place.allowed()) {
            error(result, p.line, "page " + quoted(*p.file) + " " + place.refusal +
                                      ", and the loader refuses such a page");
            // Back to an empty picture, here and after a failed read. The character check below
            // asks for a width above 0, so a page that is not available gives one error and not
            // one for every character on it.
            pic = LintPicture{};
            continue;
        }
        if (!readLintPicture(place.path, pic, bits, isPng, why)) {
            error(result, p.line, "page " + quoted(*p.file) + " " + why);
            pic = LintPicture{};
        }
    }
    // Characters: each checked against its page, all of them.
    std::vector<std::int32_t> lineOf;
    // Ids of characters that have all their needed fields. The search for duplicates and the
    // kerning check both work on these.
    std::vector<std::int64_t> ids;
    std::size_t told = 0;
    for (std::size_t i = 0; i < raw.chars.size(); ++i) {
        const detail::RawBmfontChar& c = raw.chars[i];
        const std::int64_t id = c.id.value_or(-1);
        const std::int64_t x = c.x.value_or(0), y = c.y.value_or(0), w = c.width.value_or(0),
                           h = c.height.value_or(0), page = c.page.value_or(0);
        // Brings 64-bit file values into the 32-bit rectangle, between -1 and 1048576: -20 becomes
        // -1, and 5000000 becomes 1048576. The checks and messages below use the values as read,
        // not these.
        const auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -1, 1 << 20)); };
        // The second corner is inclusive, as in a description: x 10 with width 8 ends at 17, and
        // width 0 ends one before its start.
        result.rectangles.push_back({clamp(x), clamp(y), clamp(x + w - 1), clamp(y + h - 1), id, clamp(page), false});
        lineOf.push_back(c.line);
        const std::string name = c.place.empty() ? "char " + std::to_string(id) : c.place;
        const auto bad = [&](std::string text) {
            result.rectangles.back().faulty = true;
            if (++told <= MaxRectangleMessages) error(result, c.line, name + " " + text);
        };
        if (!c.id || !c.x || !c.y || !c.width || !c.height) {
            bad("lacks one of id, x, y, width, height");
            continue;
        }
        ids.push_back(id);
        if (x < 0 || y < 0 || w < 0 || h < 0) bad("has a negative position or size");
        // The page number must be tested before it is used as an index into result.pictures. A
        // character that names no page counts as being on page 0.
        if (page < 0 || static_cast<std::size_t>(page) >= raw.pageList.size()) {
            bad("is on page " + std::to_string(page) + ", which is not listed");
        } else {
            const LintPicture& pic = result.pictures[static_cast<std::size_t>(page)];
            // Here x + w is the column after the last one, so it may equal the width: on a page
            // 256 wide, x 250 with width 6 fits and width 7 does not.
            if (pic.width > 0 && (x + w > pic.width || y + h > pic.height))
                bad("at (" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(w) + " x " +
                    std::to_string(h) + " lies outside page " + std::to_string(page) + " (" +
                    std::to_string(pic.width) + " x " + std::to_string(pic.height) + ")");
        }
    }
    std::vector<std::int64_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Equal ids stand together after sorting, and the second of each run reports: for 65, 65, 65
    // the step i = 1 gives the error, and i = 2 is silent because the id two places back is the
    // same. The test i < 2 keeps that look back inside the list.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1] && (i < 2 || sorted[i - 2] != sorted[i])) {
            // Searches from the end, so the error names the line of the last listing. It finds one
            // in every case, since all the sorted ids were taken from raw.chars.
            const auto at = std::find_if(raw.chars.rbegin(), raw.chars.rend(),
                                         [&](const auto& c) { return c.id && *c.id == sorted[i]; });
            error(result, at->line, "code " + std::to_string(sorted[i]) + " is listed more than once");
        }
    // A pair that lacks one of its two fields fails the lookup like an unknown character does, and
    // shows -1 in the message.
    for (const detail::RawBmfontKerning& k : raw.kernings) {
        const auto has = [&](const detail::BmfontField& f) {
            return f && std::binary_search(sorted.begin(), sorted.end(), *f);
        };
        if (!has(k.first) || !has(k.second))
            warning(result, k.line, "kerning pair " + std::to_string(k.first.value_or(-1)) + ", " +
                                        std::to_string(k.second.value_or(-1)) +
                                        " names a character the font does not have; the loader leaves it out");
    }
    // What the loader would refuse beyond the checks above (missing common line, ranges).
    detail::BmfontFont font;
    if (!detail::validateBmfont(raw, font, problem)) {
        // The validation often meets a fault already reported above. Its sentence is dropped when
        // an error of this function stands on the same line; warnings do not count, and a problem
        // without a line is reported in any case.
        const bool sameLine = std::any_of(result.messages.begin() + static_cast<std::ptrdiff_t>(before),
                                          result.messages.end(), [&](const LintMessage& m) {
                                              return m.severity == Severity::Error && m.line == problem.line &&
                                                     problem.line > 0;
                                          });
        if (!sameLine) error(result, problem.line, problem.sentence);
    }
    // A BMFont file goes without the description's depth and mode settings here, so one mask rule
    // serves every page: magenta or transparent pixels are background.
    checkGlyphShapes(result, lineOf, MaskKind::MagentaOrTransparent);
}

}  // namespace

// Warnings do not count: a file with nothing but warnings has no errors.
bool LintResult::hasErrors() const {
    return std::any_of(messages.begin(), messages.end(),
                       [](const LintMessage& m) { return m.severity == Severity::Error; });
}

// Sorts a copy by line, so `messages` keeps the order of the checks. The sort is stable, which
// leaves several messages on one line in the order they were found.
std::vector<std::string> LintResult::lines() const {
    std::vector<LintMessage> sorted = messages;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LintMessage& a, const LintMessage& b) { return a.line < b.line; });
    std::vector<std::string> out;
    for (const LintMessage& m : sorted) {
        std::string line = file;
        if (m.line > 0) {
            line += ':';
            line += std::to_string(m.line);
        }
        line += m.severity == Severity::Error ? ": error: " : ": warning: ";
        // A byte offset is shown when there is no line to name, as in "FILE: error: byte 32:
        // TEXT"; with a line it reads "FILE:12: error: TEXT".
        if (m.offset && m.line == 0) {
            line += "byte ";
            line += std::to_string(*m.offset);
            line += ": ";
        }
        line += m.text;
        out.push_back(std::move(line));
    }
    return out;
}

LintResult lintFont(const std::string& fileName) {
    LintResult result;
    result.file = fileName;
    // The format as the loader tells it (the format table), then that format's checks.
    const FontFormat format = fontFormatOf(fileName);
    std::array<std::uint8_t, 2> head{};
    // 1F 8B are the two bytes every gzip file starts with. Both must have been read, so a file of
    // one byte or none does not count as compressed.
    const bool gzipped = detail::readFileHead(fileName.c_str(), head) == 2 && head[0] == 0x1F && head[1] == 0x8B;
    if (format == FontFormat::Description && gzipped) {
        // No description is compressed: say what the loader would only fail on.
        detail::ByteBlock bytes;
        std::string why;
        // Reading is tried first so that a file which cannot be read or unpacked gives its own
        // reason. If it does unpack, the error is that its content is no known format.
        if (!detail::readFontFile(fileName, bytes, why)) error(result, 0, why);
        else error(result, 0, "the gzip-compressed file holds no font this library reads (BDF, PCF or PSF)");
        return result;
    }
    if (format == FontFormat::Description) {
        // The walk opens the file by its name itself, so no bytes are read here for a description.
        lintDescription(result);
        return result;
    }
    detail::ByteBlock bytes;
    std::string why;
    if (!detail::readFontFile(fileName, bytes, why)) {
        error(result, 0, why);
        return result;
    }
    // The one-bit formats go on as bytes. A BMFont is copied into a string with its size given,
    // because a binary one may hold zero bytes, which would end a string made from the pointer
    // alone.
    if (isOneBitFormat(format))
        lintOneBit(result, format, bytes.bytes());
    else
        lintBmfont(result, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return result;
}

}  // namespace gridfont::lint
