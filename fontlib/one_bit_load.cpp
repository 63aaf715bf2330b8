// BDF, PCF and PSF files into the font record: the file is read whole (gzip undone,
// ResourceLimits::fontFileBytes), its reader (one_bit_font.h) gives the glyphs as bits,
// and the glyph builder makes each one an image at the font's depth: ink in the colour
// asked for (white by default), the rest the mask colour (Trans) or clear (Alpha at 32
// bits). Code points, offsets and advances come from the file; the line height is the
// font's ascent plus descent, the baseline its ascent; the file's default character
// becomes the replacement glyph.
#include <algorithm>

#include "fontlib/detail/font_load.h"
#include "fontlib/detail/glyph_builder.h"
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

namespace {

bool readOneBit(FontFormat format, std::span<const std::uint8_t> bytes, OneBitFont& font, OneBitProblem& problem) {
    switch (format) {
    case FontFormat::Bdf:
        return readBdf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), font, problem);
    case FontFormat::Pcf: return readPcf(bytes, font, problem);
    case FontFormat::Psf1:
    case FontFormat::Psf2: return readPsf(bytes, font, problem);
    default: problem.sentence = "the file is not a one-bit font"; return false;
    }
}

std::int32_t drawModeFor(const LoadTarget& target) {
    if (target.options.oneBitMode == FontDrawMode::Alpha && bytesPerPixelForDepth(target.depth) == 4)
        return modeNumber(FontDrawMode::Alpha);
    if (target.options.oneBitMode == FontDrawMode::PSet) return modeNumber(FontDrawMode::PSet);
    return modeNumber(FontDrawMode::Trans);
}

void say(LoadReport* report, const std::string& sentence, std::int32_t line, const std::string& place) {
    if (report == nullptr) return;
    report->sentence = sentence;
    report->line = line;
    report->setting = place;
}

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

void loadOneBitFont(const std::string& fileName, FontFormat format, BitmapFont& font, const LoadTarget& target,
                    LoadReport* report) {
    const std::string formatName(fontFormatName(format));
    if (target.depth != 8 && target.depth != 16 && target.depth != 32) {
        font.status = FontStatus::DepthMismatch;
        say(report, "the depth asked for, " + std::to_string(target.depth) + ", is not 8, 16 or 32", 0, "");
        return;
    }
    ByteBlock bytes;
    std::string why;
    if (!readFontFile(fileName, bytes, why)) {
        font.status = FontStatus::FontFileInvalid;
        say(report, why, 0, "");
        return;
    }
    OneBitFont file;
    OneBitProblem problem;
    if (!readOneBit(format, bytes.bytes(), file, problem)) {
        font.status = FontStatus::FontFileInvalid;
        std::string sentence = problem.sentence;
        if (problem.offset) sentence += " (at byte " + std::to_string(*problem.offset) + ")";
        say(report, sentence, problem.line, problem.place);
        return;
    }
    bytes.clear();

    font.depth = target.depth;
    font.drawMode = drawModeFor(target);
    const OneBitColours colours = oneBitColours(target.depth, font.drawMode, target.options.oneBitColour);
    GlyphBuilder builder(target.depth, font.drawMode, true);
    if (builder.reserve(file.glyphs.size()) != FontStatus::Loaded) {
        font.status = FontStatus::OverBudget;
        say(report, "the font's " + std::to_string(file.glyphs.size()) + " glyphs need more memory than a font may hold",
            0, "");
        return;
    }
    const auto make = [&](const OneBitGlyph& g) {
        return builder.addOneBit(file.bits.data() + g.bitsAt, oneBitRowBytes(g.width), g.width, g.height, colours.ink,
                                 colours.clear, GlyphPlacement{g.offsetX, g.offsetY, g.advance}, g.codePoint);
    };
    for (std::size_t i = 0; i < file.glyphs.size(); ++i) {
        const FontStatus made = make(file.glyphs[i]);
        if (made != FontStatus::Loaded) {
            builder.finish(font);
            font.status = made;
            say(report,
                std::string(describeFontStatus(made)) + " (the load stopped at glyph " + std::to_string(i) + ", " +
                    hex(file.glyphs[i].codePoint) + ")",
                file.glyphs[i].line, "glyph " + std::to_string(i));
            return;
        }
    }
    builder.finish(font);
    // The replacement glyph: a copy of the default character's glyph, made by a builder of
    // its own that starts from what the font has already been charged, so that it is held
    // to the same budget.
    if (file.replacement) {
        const auto found = std::find_if(file.glyphs.begin(), file.glyphs.end(),
                                        [&](const OneBitGlyph& g) { return g.codePoint == *file.replacement; });
        if (found != file.glyphs.end()) {
            GlyphBuilder apart(target.depth, font.drawMode, false);
            if (apart.charge(builder.charged()) &&
                apart.addOneBit(file.bits.data() + found->bitsAt, oneBitRowBytes(found->width), found->width,
                                found->height, colours.ink, colours.clear,
                                GlyphPlacement{found->offsetX, found->offsetY, found->advance}, 0) == FontStatus::Loaded) {
                font.replacement = std::make_unique<GlyphEntry>(std::move(apart.glyphs().front()));
            }
        }
    }
    font.lineHeight = std::max(0, file.ascent + file.descent);
    font.baseline = std::max(0, file.ascent);
    font.cellHeight = std::max(font.cellHeight, font.lineHeight);
    font.pixelSize = file.pointSize;
    font.spacing = 0;
    font.imageFile.clear();
    font.version = 0;
    font.status = font.glyphCount == 0 ? FontStatus::NoGlyphs : FontStatus::Loaded;
    if (report) {
        std::string sentence = "loaded " + std::to_string(font.glyphCount) + " glyphs from a " + formatName + " file";
        if (!file.name.empty()) sentence += " (" + file.name + ")";
        if (file.glyphsSkipped > 0)
            sentence += "; " + std::to_string(file.glyphsSkipped) + " glyphs without a code point left out";
        if (font.glyphCount == 0) sentence = "the " + formatName + " file holds no glyph with a code point";
        say(report, sentence, 0, "");
    }
}

}  // namespace gridfont::detail
