// fontlint for BDF, PCF and PSF files: the loader's own reader finds the first fault (a
// BDF line, or a byte offset of a PCF or PSF file); a file that reads is then checked for
// what the loader would quietly leave out: glyphs without a code point, code points given
// twice (the first glyph is kept), a default character the font does not have.
#include <set>

#include "fontlib/detail/one_bit_font.h"
#include "tools/fontlint/lint.h"

namespace gridfont::lint {

namespace {

bool readAny(FontFormat format, std::span<const std::uint8_t> bytes, detail::OneBitFont& font,
             detail::OneBitProblem& problem) {
    switch (format) {
    case FontFormat::Bdf:
        return detail::readBdf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), font,
                               problem);
    case FontFormat::Pcf: return detail::readPcf(bytes, font, problem);
    default: return detail::readPsf(bytes, font, problem);
    }
}

std::string codePointName(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

void lintOneBit(LintResult& result, FontFormat format, std::span<const std::uint8_t> bytes) {
    detail::OneBitFont font;
    detail::OneBitProblem problem;
    if (!readAny(format, bytes, font, problem)) {
        std::string text = problem.sentence;
        if (!problem.place.empty() && text.find(problem.place) == std::string::npos) text += " (" + problem.place + ")";
        result.messages.push_back({Severity::Error, problem.line, text, problem.offset});
        return;
    }
    const std::string name(fontFormatName(format));
    if (font.glyphs.empty()) result.messages.push_back({Severity::Error, 0, "the " + name + " file holds no glyph", {}});
    if (font.glyphsSkipped > 0)
        result.messages.push_back({Severity::Warning, 0,
                                   std::to_string(font.glyphsSkipped) +
                                       " glyphs have no code point and are left out (ENCODING -1, or codes the "
                                       "font's charset does not map)",
                                   {}});
    std::set<char32_t> seen;
    std::size_t repeats = 0;
    for (const detail::OneBitGlyph& g : font.glyphs) {
        if (seen.insert(g.codePoint).second) continue;
        // PSF files list a glyph under each of its code points; only a code point that
        // two different glyphs claim is a fault.
        if (format != FontFormat::Psf1 && format != FontFormat::Psf2 && repeats++ < 20) {
            result.messages.push_back({Severity::Warning, g.line,
                                       codePointName(g.codePoint) + " is given to more than one glyph; the first is kept",
                                       g.line == 0 ? std::optional<std::uint64_t>(g.offset) : std::nullopt});
        }
    }
    if (font.replacement && !seen.count(*font.replacement))
        result.messages.push_back({Severity::Warning, 0,
                                   "the default character " + codePointName(*font.replacement) +
                                       " is not in the font: no replacement glyph",
                                   {}});
}

}  // namespace gridfont::lint
