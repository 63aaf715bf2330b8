// The sentences that describe a font's status, for programs' messages.
#include <gridfont/records.h>

namespace gridfont {

// Each sentence is a string literal, so the returned view stays valid for the whole run. The
// switch has no default label, which lets compilers that check enum switches point out a status
// without a sentence.
std::string_view describeFontStatus(FontStatus status) {
    switch (status) {
    case FontStatus::Loaded: return "loaded";
    case FontStatus::Empty: return "no font loaded";
    case FontStatus::BuiltIn: return "the built-in character set";
    case FontStatus::DepthMismatch:
        return "the description's colour depth is not the screen's, or the description cannot be read";
    case FontStatus::PngUnsupported:
        return "the picture is PNG, and this build of the font library reads no PNG pictures";
    case FontStatus::NoGlyphs: return "the description's character count is 0";
    case FontStatus::FileEndsEarly: return "the description ends before its characters do";
    case FontStatus::UnknownFormat: return "the description names a picture format other than bmp or png";
    // Two causes share this status: GlyphBuilder::cut returns it both for a size with no cost and
    // when createImage gives no image.
    case FontStatus::TooLarge:
        return "a character's rectangle is larger than an image may be, or memory ran out";
    // Concerns the sum, not one glyph: GlyphBuilder::charge refuses once used bytes plus the next
    // glyph's would pass the limit.
    case FontStatus::OverBudget:
        return "the characters together need more memory than a font may hold";
    case FontStatus::PictureUnreadable:
        return "the picture is missing, cannot be decoded, or cannot be shown at this screen's depth";
    case FontStatus::FontFileInvalid:
        return "the font file (BMFont, BDF, PCF or PSF) is malformed, cannot be read whole, or uses a feature this "
               "library does not read";
    }
    // Reached only by a value that matches no case, such as a number cast to FontStatus.
    return "unknown font status";
}

}  // namespace gridfont
