// Load reports of description files: once the load has run, the description is read
// again with line numbers (description_walk.h) to say what the status means and where.
// The other formats report from inside their own loaders, which know where they stopped.
#include <gridfont/load_report.h>

#include <algorithm>
#include <cstdio>

#include <gridfont/loader.h>
#include "runtime/detail/regular_file.h"
#include "fontlib/detail/description_walk.h"
#include "fontlib/detail/font_load.h"
#include "fontlib/detail/png_picture.h"

namespace gridfont {

namespace {

using detail::HeaderSetting;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// "U+00E9", "U+1F600": as the extended block writes code points.
std::string codePointName(char32_t code) {
    // The longest text is "U+", eight hex digits and the terminating zero, 11 bytes in all, so 16
    // are enough. The 04 is a minimum width: 0xE9 is padded to four digits, while 0x1F600 keeps
    // its five.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// Sets line and setting together, so that they name the same header setting; the sentence is left
// to the caller. The enum's value is the index into HeaderSettingNames, so the two must keep the
// same order.
void at(LoadReport& report, const detail::DescriptionWalk& walk, HeaderSetting s) {
    report.line = walk.setting(s).line;
    report.setting = std::string(detail::HeaderSettingNames[static_cast<std::size_t>(s)]);
}

// Why a picture did not come in: missing (with every path looked at), too large,
// undecodable, too deep for 8-bit glyphs, or a BMP on a screen that is not open.
std::string pictureProblem(const std::string& fileName, const std::string& picture, PictureFormat format,
                           const detail::LoadTarget& target) {
    // Filled by the same search the load used. For "a.bmp" named in "fonts/x.txt" it holds
    // "a.bmp", and when that cannot be opened, "fonts/a.bmp" after it, joined by "and".
    std::string tried;
    const std::string path = detail::findDescriptionPicture(fileName, picture, &tried);
    // Tested before the file is judged: without an open screen even a good BMP could not be cut,
    // and the pixel size asked for further down needs a screen too.
    if (format == PictureFormat::Bmp && target.onScreen() && !target.screen->screenOpen())
        return "the picture " + quoted(picture) +
               " is a BMP, which is cut from the screen, and no screen is open: set the screen mode first, or load "
               "the font without a screen (FontLoadOptions)";
    // In the form the loader asked for, so that a limit on the output block reads the same.
    const detail::DecodedPicture decoded = detail::decodePicture(
        path, target.depth, format == PictureFormat::Png ? PngOutputForm::CompactImage : PngOutputForm::HeaderImage);
    if (decoded.problem == detail::PictureProblem::Missing)
        return "the picture " + quoted(picture) + " does not exist or cannot be opened (looked for " + tried + ")";
    // On a screen the load went through bringPicture, not decodePicture, so a picture that decodes
    // well here may still have failed there. This test and the next look for such causes; a 24-bit
    // BMP on a screen with one byte per pixel is one.
    if (format == PictureFormat::Bmp && target.onScreen() && decoded.kind == detail::PictureKind::Bmp &&
        decoded.bmpBits > 8 && target.screen->screenBytesPerPixel() == 1)
        return "the picture " + quoted(picture) + " has " + std::to_string(decoded.bmpBits) +
               "-bit pixels, which an 8-bit screen cannot show";
    if (format == PictureFormat::Bmp && target.onScreen() && decoded.problem == detail::PictureProblem::None &&
        decoded.kind != detail::PictureKind::Bmp)
        return "the picture " + quoted(picture) + " is not a BMP picture this library reads (uncompressed, 1 to 32 bits per pixel)";
    // The second reading found nothing wrong although the load failed, so only the failure itself
    // can be told.
    if (decoded.problem == detail::PictureProblem::None)
        return "the picture " + quoted(picture) + " cannot be read";
    return "the picture " + quoted(picture) + " " + detail::describePictureProblem(decoded, target.depth);
}

}  // namespace

namespace detail {

// Called from the destructor of loadDescription's Explain object. That object is declared before
// the LoadSession and so destroyed after it: the description is closed and the screen put back by
// the time both files are read again. The font is only read, and its status, with glyphCount,
// decides which sentence is written.
void explainDescription(const std::string& fileName, const BitmapFont& font, const LoadTarget& target,
                        LoadReport& report) {
    const std::string depthOwner = target.onScreen() ? "the screen's" : "the depth asked for";
    const std::string depthNoun = target.onScreen() ? "the screen has" : "the font is asked for at";
    const detail::DescriptionWalk walk = detail::walkDescription(fileName);
    const std::string picture = walk.setting(HeaderSetting::Picture).text;
    // The same function with the same two settings as in the load, so the report follows the
    // format the loader chose.
    const PictureFormat format = pictureFormatOf(picture, walk.setting(HeaderSetting::Format).text);
    const std::int32_t count = walk.setting(HeaderSetting::Count).number();
    const std::int32_t depth = walk.setting(HeaderSetting::Depth).number();
    switch (font.status) {
    case FontStatus::Loaded:
        // A negative count arrives as Loaded: the loop in cutCharacters never runs, and only a
        // count of exactly 0 becomes NoGlyphs.
        if (count < 0) {
            at(report, walk, HeaderSetting::Count);
            report.sentence = "the number of characters is negative (" + std::to_string(count) +
                              "): the font has no character";
        } else if (!font.codePoints.empty()) {
            // An extended block gave every character its code point: those are the codes,
            // ascending, not firstCode + k.
            report.sentence = "loaded " + std::to_string(font.codePoints.size()) +
                              " characters with the extended block's code points, " +
                              codePointName(font.codePoints.front()) + " to " + codePointName(font.codePoints.back()) +
                              ", from " + quoted(picture);
        } else {
            // The last code is worked out in 64 bits, since a firstCode near the 32-bit limit
            // would overflow. With firstCode 32 and count 96 it is 32 + 96 - 1 = 127.
            report.sentence = "loaded " + std::to_string(count) + " characters, codes " +
                              std::to_string(font.firstCode) + " to " +
                              std::to_string(std::int64_t{font.firstCode} + count - 1) + ", from " +
                              quoted(picture);
        }
        return;
    case FontStatus::Empty:
        report.sentence = "nothing was loaded";
        return;
    case FontStatus::BuiltIn:
        if (fileName == "%DEFAULT%") {
            report.sentence = "the name %DEFAULT% selects the built-in character set";
        } else {
            at(report, walk, picture == "%DEFAULT%" ? HeaderSetting::Picture : HeaderSetting::Format);
            report.sentence = "%DEFAULT% selects the built-in character set; no picture is read";
        }
        return;
    case FontStatus::DepthMismatch:
        // One status covers several causes, and the order sorts them: a file that was not opened
        // or is empty has no depth setting worth blaming, so these two come first.
        if (!walk.opened) {
            report.sentence = "the description does not exist or cannot be opened";
        } else if (walk.empty) {
            report.sentence = "the description is empty";
        } else if (depth == target.depth && (target.depth == 8 || target.depth == 16 || target.depth == 32)) {
            // The depths agree and are valid, so the loader's first depth test passed and its
            // later one stopped the load: a PNG for a font of 8 or 16 bits.
            at(report, walk, HeaderSetting::Format);
            report.sentence = "the picture " + quoted(picture) + " is PNG (32-bit pixels) and " + depthNoun + " " +
                              std::to_string(target.depth) + "-bit pixels";
        } else if (!target.onScreen() && target.depth != 8 && target.depth != 16 && target.depth != 32) {
            // Here the request is at fault, not the description, so no line is given: asking for
            // 24 ends here even if the file says 24 as well.
            report.sentence = "the depth asked for, " + std::to_string(target.depth) + ", is not 8, 16 or 32";
        } else {
            at(report, walk, HeaderSetting::Depth);
            report.sentence = "the colour depth is " + std::to_string(depth) + ", " + depthOwner + " is " +
                              std::to_string(target.depth);
        }
        return;
    case FontStatus::PngUnsupported:
        at(report, walk, HeaderSetting::Format);
        report.sentence = "the picture " + quoted(picture) + " is PNG, and this build reads no PNG pictures";
        return;
    case FontStatus::UnknownFormat:
        at(report, walk, HeaderSetting::Format);
        report.sentence = "the picture format " + quoted(walk.setting(HeaderSetting::Format).text) +
                          " is neither bmp nor png";
        return;
    case FontStatus::NoGlyphs:
        at(report, walk, HeaderSetting::Count);
        report.sentence = "the number of characters is 0";
        return;
    case FontStatus::FileEndsEarly:
        // The loader tests for the end once before it touches the picture and again before each
        // rectangle; this is the first of the two. The first code is the last header setting,
        // hence the place named.
        if (walk.endsAfterHeader) {
            at(report, walk, HeaderSetting::FirstCode);
            report.sentence = "the description ends after its header settings, before any character";
        } else {
            // Points at the last rectangle that was read, or at the file's last line if there was
            // none. With a count of 96 and 40 rectangles the sentence says "after 40 of its 96
            // characters".
            report.line = walk.rectangles.empty() ? walk.lines : walk.rectangles.back().line;
            report.sentence = "the description ends after " + std::to_string(walk.rectangles.size()) +
                              " of its " + std::to_string(count) + " characters";
            // Written directly because at() would also move the line back to where the count
            // stands.
            report.setting = "number of characters";
        }
        return;
    case FontStatus::PictureUnreadable:
        at(report, walk, HeaderSetting::Picture);
        report.sentence = pictureProblem(fileName, picture, format, target);
        return;
    case FontStatus::TooLarge:
    case FontStatus::OverBudget: {
        // The characters cut before the one that stopped the load stay.
        const auto stopped = static_cast<std::size_t>(std::max(font.glyphCount, 0));
        // The walk is a separate reading and may hold fewer rectangles; then line and setting stay
        // as they were and the sentence alone gives the number.
        if (stopped < walk.rectangles.size()) {
            report.line = walk.rectangles[stopped].line;
            report.setting = "character " + std::to_string(stopped);
        }
        report.sentence = std::string(describeFontStatus(font.status)) + " (the load stopped at character " +
                          std::to_string(stopped) + ")";
        return;
    }
    case FontStatus::FontFileInvalid:
        report.sentence = std::string(describeFontStatus(font.status));
        return;
    }
    // Every case above returns, so only a status without a case gets here. With no default label,
    // compilers can warn when a new status is left out of the switch.
    report.sentence = std::string(describeFontStatus(font.status));
}

}  // namespace detail

// A line of 0 means that no place is known, as after running out of memory. The result reads
// "a.txt:4: the colour depth is 8, the screen's is 32" with a line and "a.txt: out of memory"
// without.
std::string LoadReport::message() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + sentence : file + ": " + sentence;
}

}  // namespace gridfont
