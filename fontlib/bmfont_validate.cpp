// RawBmfont -> BmfontFont: every field present where it is needed, in range, pages listed
// once each from 0, characters once each. Defaults for fields a file may leave out:
// scaleW and scaleH 0 (the pictures' own size then decides), pages = the pages listed,
// packed 0, xoffset and yoffset 0, xadvance = width, page 0, chnl 15 (all channels),
// info size 0 (not stated).
//
// Choices made for files real generators write:
// - chnl 0 with packed 0 (or no packed): read as 15, all channels. Hiero (libGDX) and
//   generators following it write chnl=0 on every char, meaning nothing packed, and
//   packed=0 says no page is channel-packed, so the glyph can only be in all of them.
//   With packed 1, chnl 0 names no channel of a packed page: refused as before.
// - chnl 1, 2, 4 (blue, green, red alone) and 8 (alpha alone) are read, one channel each;
//   combinations of two or three channels are refused. How each is turned into a glyph is
//   bmfont_channels.h's.
// - The invalid-char glyph (id -1): checked like any char, then kept as the font's
//   replacement, not among the glyphs. A second id -1 char is refused, "listed twice",
//   as any char id given twice is: a file with two cannot say which one it means.
//   Kerning pairs naming id -1 are left out (in `skipped`), as pairs naming an absent
//   character are: the replacement stands for characters the font lacks, so no pair with
//   one of those could be meant.
// - info size: its absolute value (AngelCode writes a negative size for "match char
//   height"); not a number or past 65535: 0, not stated (see bmfont_model.h).
#include <algorithm>
#include <cstdlib>

#include "fontlib/detail/bmfont_model.h"

namespace gridfont::detail {

namespace {

struct Checker {
    BmfontProblem& problem;

    bool fail(std::string sentence, std::int32_t line, std::string place) {
        problem = {std::move(sentence), line, std::move(place)};
        return false;
    }
    // A required or defaulted field held to [low, high].
    bool get(const BmfontField& field, std::optional<std::int64_t> fallback, std::int64_t low,
             std::int64_t high, const std::string& what, std::int32_t line, const std::string& place,
             std::int32_t& out) {
        if (!field && !fallback) return fail("the " + what + " is missing", line, place);
        const std::int64_t value = field ? *field : *fallback;
        if (value < low)
            return fail("the " + what + " is " + std::to_string(value) + (low == 0 ? ", which is negative" :
                        low == BmfontInvalidCharId ? ", which is negative and not -1 (the invalid-char glyph)" :
                        ", below " + std::to_string(low)), line, place);
        if (value > high)
            return fail("the " + what + " is " + std::to_string(value) + ", larger than " + std::to_string(high),
                        line, place);
        out = static_cast<std::int32_t>(value);
        return true;
    }
};

std::string charName(const RawBmfontChar& c, std::size_t index) {
    if (!c.place.empty()) return c.place;
    return c.id ? "char " + std::to_string(*c.id) : "char entry " + std::to_string(index);
}

}  // namespace

bool validateBmfont(const RawBmfont& raw, BmfontFont& font, BmfontProblem& problem) {
    Checker check{problem};
    font = BmfontFont{};
    if (!raw.hasCommon) return check.fail("the file has no common element (line height and base)", 0, "common");
    const std::int32_t cl = raw.commonLine;
    std::int32_t stated = 0, packed = 0;
    if (!check.get(raw.lineHeight, std::nullopt, 0, BmfontMaxCoordinate, "common lineHeight", cl, "common lineHeight",
                   font.lineHeight) ||
        !check.get(raw.base, std::nullopt, 0, BmfontMaxCoordinate, "common base", cl, "common base", font.base) ||
        !check.get(raw.scaleW, 0, 0, BmfontMaxCoordinate, "common scaleW", cl, "common scaleW", font.scaleW) ||
        !check.get(raw.scaleH, 0, 0, BmfontMaxCoordinate, "common scaleH", cl, "common scaleH", font.scaleH) ||
        !check.get(raw.pages, static_cast<std::int64_t>(raw.pageList.size()), 0, BmfontMaxPages, "common pages", cl,
                   "common pages", stated) ||
        !check.get(raw.packed, 0, 0, 1, "common packed", cl, "common packed", packed))
        return false;

    // Pages: ids 0 .. n-1, each once, each with a file name.
    if (raw.pageList.empty()) return check.fail("the file lists no page", 0, "page");
    if (raw.pageList.size() > BmfontMaxPages)
        return check.fail("the file lists " + std::to_string(raw.pageList.size()) + " pages, more than 256", 0, "page");
    font.pages.assign(raw.pageList.size(), std::string());
    font.pageLines.assign(raw.pageList.size(), 0);
    std::vector<bool> seen(raw.pageList.size(), false);
    for (const RawBmfontPage& p : raw.pageList) {
        std::int32_t id = 0;
        if (!check.get(p.id, std::nullopt, 0, static_cast<std::int64_t>(raw.pageList.size()) - 1, "page id", p.line,
                       "page", id))
            return false;
        const auto at = static_cast<std::size_t>(id);
        if (seen[at]) return check.fail("page " + std::to_string(id) + " is listed twice", p.line, "page id");
        if (!p.file || p.file->empty())
            return check.fail("page " + std::to_string(id) + " names no file", p.line, "page file");
        seen[at] = true;
        font.pages[at] = *p.file;
        font.pageLines[at] = p.line;
    }
    if (stated != static_cast<std::int32_t>(font.pages.size()))
        return check.fail("common says " + std::to_string(stated) + " pages, but " +
                              std::to_string(font.pages.size()) + " are listed",
                          cl, "common pages");

    if (raw.infoSize && std::abs(*raw.infoSize) <= BmfontMaxCoordinate)
        font.size = static_cast<std::int32_t>(std::abs(*raw.infoSize));

    const auto pageCount = static_cast<std::int64_t>(font.pages.size());
    for (std::size_t i = 0; i < raw.chars.size(); ++i) {
        const RawBmfontChar& c = raw.chars[i];
        const std::string place = charName(c, i);
        BmfontGlyph g;
        std::int32_t id = 0;
        // chnl 0 on pages that are not packed: all channels (see the top of this file).
        BmfontField chnl = c.chnl;
        if (chnl && *chnl == 0 && packed == 0) chnl = BmfontAllChannels;
        if (!check.get(c.id, std::nullopt, BmfontInvalidCharId, BmfontMaxCodePoint, "id of " + place, c.line, place,
                       id) ||
            !check.get(c.x, std::nullopt, 0, BmfontMaxCoordinate, "x of " + place, c.line, place, g.x) ||
            !check.get(c.y, std::nullopt, 0, BmfontMaxCoordinate, "y of " + place, c.line, place, g.y) ||
            !check.get(c.width, std::nullopt, 0, BmfontMaxCoordinate, "width of " + place, c.line, place, g.width) ||
            !check.get(c.height, std::nullopt, 0, BmfontMaxCoordinate, "height of " + place, c.line, place,
                       g.height) ||
            !check.get(c.xoffset, 0, -BmfontMaxOffset, BmfontMaxOffset, "xoffset of " + place, c.line, place,
                       g.xoffset) ||
            !check.get(c.yoffset, 0, -BmfontMaxOffset, BmfontMaxOffset, "yoffset of " + place, c.line, place,
                       g.yoffset) ||
            !check.get(c.xadvance, c.width, -BmfontMaxOffset, BmfontMaxOffset, "xadvance of " + place, c.line, place,
                       g.xadvance) ||
            !check.get(c.page, 0, 0, BmfontMaxPages, "page of " + place, c.line, place, g.page) ||
            !check.get(chnl, BmfontAllChannels, 0, 255, "chnl of " + place, c.line, place, g.chnl))
            return false;
        if (g.page >= pageCount)
            return check.fail(place + " is on page " + std::to_string(g.page) + ", which is not listed", c.line, place);
        if (g.chnl == 0)
            return check.fail(place + " has chnl 0, no channel, on channel-packed pages (common packed=1)", c.line,
                              place);
        if (g.chnl != BmfontAllChannels && g.chnl != BmfontAlphaChannel && g.chnl != BmfontRedChannel &&
            g.chnl != BmfontGreenChannel && g.chnl != BmfontBlueChannel)
            return check.fail(place + " is packed into channels " + std::to_string(g.chnl) +
                                  "; only all channels (15) or one channel alone (1, 2, 4, 8) are read",
                              c.line, place);
        if (font.scaleW > 0 && g.x + g.width > font.scaleW)
            return check.fail(place + " reaches x " + std::to_string(g.x + g.width) + ", past the page width " +
                                  std::to_string(font.scaleW),
                              c.line, place);
        if (font.scaleH > 0 && g.y + g.height > font.scaleH)
            return check.fail(place + " reaches y " + std::to_string(g.y + g.height) + ", past the page height " +
                                  std::to_string(font.scaleH),
                              c.line, place);
        g.line = c.line;
        g.place = place;
        if (id == BmfontInvalidCharId) {
            if (font.replacement)
                return check.fail("the invalid-char glyph (char id -1) is listed twice; the first is on line " +
                                      std::to_string(font.replacement->line),
                                  c.line, place);
            g.id = 0xFFFFFFFFu;
            font.replacement = std::move(g);
            continue;
        }
        g.id = static_cast<char32_t>(id);
        font.glyphs.push_back(std::move(g));
    }
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const BmfontGlyph& a, const BmfontGlyph& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < font.glyphs.size(); ++i)
        if (font.glyphs[i].id == font.glyphs[i - 1].id)
            return check.fail("char " + std::to_string(font.glyphs[i].id) + " is listed twice", font.glyphs[i].line,
                              font.glyphs[i].place);
    const auto has = [&](char32_t code) {
        const auto at = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), code,
                                         [](const BmfontGlyph& g, char32_t c) { return g.id < c; });
        return at != font.glyphs.end() && at->id == code;
    };

    for (std::size_t i = 0; i < raw.kernings.size(); ++i) {
        const RawBmfontKerning& k = raw.kernings[i];
        const std::string place = k.place.empty() ? "kerning entry " + std::to_string(i) : k.place;
        std::int32_t first = 0, second = 0, amount = 0;
        if (!check.get(k.first, std::nullopt, BmfontInvalidCharId, BmfontMaxCodePoint, "first of " + place, k.line,
                       place, first) ||
            !check.get(k.second, std::nullopt, BmfontInvalidCharId, BmfontMaxCodePoint, "second of " + place, k.line,
                       place, second) ||
            !check.get(k.amount, std::nullopt, -BmfontMaxOffset, BmfontMaxOffset, "amount of " + place, k.line, place,
                       amount))
            return false;
        if (first == BmfontInvalidCharId || second == BmfontInvalidCharId) {
            font.skipped.push_back({"kerning pair " + std::to_string(first) + ", " + std::to_string(second) +
                                        " names the invalid-char glyph (id -1), which is no character; left out",
                                    k.line, place});
            continue;
        }
        const auto a = static_cast<char32_t>(first), b = static_cast<char32_t>(second);
        if (!has(a) || !has(b)) {
            font.skipped.push_back({"kerning pair " + std::to_string(first) + ", " + std::to_string(second) +
                                        " names a character the font does not have; left out",
                                    k.line, place});
            continue;
        }
        font.kerning.push_back({a, b, amount});
    }
    std::stable_sort(font.kerning.begin(), font.kerning.end(), [](const KerningPair& x, const KerningPair& y) {
        return std::pair{x.first, x.second} < std::pair{y.first, y.second};
    });
    // A pair given twice: the first one counts.
    std::vector<KerningPair> unique;
    for (const KerningPair& p : font.kerning) {
        if (!unique.empty() && unique.back().first == p.first && unique.back().second == p.second) {
            font.skipped.push_back({"kerning pair " + std::to_string(p.first) + ", " + std::to_string(p.second) +
                                        " is given twice; the first one counts",
                                    0, "kerning"});
            continue;
        }
        unique.push_back(p);
    }
    font.kerning = std::move(unique);
    return true;
}

}  // namespace gridfont::detail
