// loadFont with a report: the specified load runs unchanged, then the description is read
// again with line numbers (description_walk.h) to say what the status means and where.
// BMFont files report from inside their own loader, which knows the field it stopped at.
#include <gridfont/load_report.h>

#include <algorithm>
#include <cstdio>

#include <gridfont/loader.h>
#include <gridfont/screen.h>
#include "runtime/detail/regular_file.h"
#include "fontlib/detail/bmfont_load.h"
#include "fontlib/detail/description_walk.h"
#include "fontlib/detail/png_picture.h"

namespace gridfont {

namespace {

using detail::HeaderSetting;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void at(LoadReport& report, const detail::DescriptionWalk& walk, HeaderSetting s) {
    report.line = walk.setting(s).line;
    report.setting = std::string(detail::HeaderSettingNames[static_cast<std::size_t>(s)]);
}

// Why a picture did not come in: missing, undecodable, or too deep for an 8-bit screen.
std::string pictureProblem(const std::string& picture, PictureFormat format) {
    std::FILE* f = detail::openRegularFile(picture.c_str()).file;
    if (f == nullptr) return "the picture " + quoted(picture) + " does not exist or cannot be opened";
    unsigned char head[30] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (format == PictureFormat::Png) return "the picture " + quoted(picture) + " cannot be decoded as a PNG picture";
    const unsigned bits = got >= 30 ? head[28] | head[29] << 8 : 0;
    if (got >= 30 && head[0] == 'B' && head[1] == 'M' && bits > 8 && screenInfo().bytesPerPixel == 1)
        return "the picture " + quoted(picture) + " has " + std::to_string(bits) +
               "-bit pixels, which an 8-bit screen cannot show";
    return "the picture " + quoted(picture) +
           " is not a BMP picture this library reads (uncompressed, 1 to 32 bits per pixel)";
}

void explainDescription(const std::string& fileName, const BitmapFont& font, LoadReport& report) {
    const detail::DescriptionWalk walk = detail::walkDescription(fileName);
    const std::string picture = walk.setting(HeaderSetting::Picture).text;
    const PictureFormat format = pictureFormatOf(picture, walk.setting(HeaderSetting::Format).text);
    const std::int32_t count = walk.setting(HeaderSetting::Count).number();
    const std::int32_t depth = walk.setting(HeaderSetting::Depth).number();
    switch (font.status) {
    case FontStatus::Loaded:
        if (count < 0) {
            at(report, walk, HeaderSetting::Count);
            report.sentence = "the number of characters is negative (" + std::to_string(count) +
                              "): the font has no character";
        } else {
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
        if (!walk.opened) {
            report.sentence = "the description does not exist or cannot be opened";
        } else if (walk.empty) {
            report.sentence = "the description is empty";
        } else if (depth == screenInfo().depth) {
            at(report, walk, HeaderSetting::Format);
            report.sentence = "the picture " + quoted(picture) + " is PNG (32-bit pixels) and the screen has " +
                              std::to_string(screenInfo().depth) + "-bit pixels";
        } else {
            at(report, walk, HeaderSetting::Depth);
            report.sentence = "the colour depth is " + std::to_string(depth) + ", the screen's is " +
                              std::to_string(screenInfo().depth);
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
        if (walk.endsAfterHeader) {
            at(report, walk, HeaderSetting::FirstCode);
            report.sentence = "the description ends after its header settings, before any character";
        } else {
            report.line = walk.rectangles.empty() ? walk.lines : walk.rectangles.back().line;
            report.sentence = "the description ends after " + std::to_string(walk.rectangles.size()) +
                              " of its " + std::to_string(count) + " characters";
            report.setting = "number of characters";
        }
        return;
    case FontStatus::PictureUnreadable:
        at(report, walk, HeaderSetting::Picture);
        report.sentence = pictureProblem(picture, format);
        return;
    case FontStatus::TooLarge:
    case FontStatus::OverBudget: {
        // The characters cut before the one that stopped the load stay.
        const auto stopped = static_cast<std::size_t>(std::max(font.glyphCount, 0));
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
    report.sentence = std::string(describeFontStatus(font.status));
}

}  // namespace

std::string LoadReport::message() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + sentence : file + ": " + sentence;
}

void loadFont(const std::string& fileName, BitmapFont& font, LoadReport& report) {
    report = LoadReport{};
    report.file = fileName;
    if (font.status != FontStatus::Empty) {
        report.status = font.status;
        report.sentence = "the record already holds a font (" + std::string(describeFontStatus(font.status)) +
                          "); release it with freeFont first";
        return;
    }
    if (fileName != "%DEFAULT%" && detail::isBmfontFile(fileName)) {
        detail::loadBmfont(fileName, font, &report);
    } else {
        loadFont(fileName, font);
        explainDescription(fileName, font, report);
    }
    report.status = font.status;
}

}  // namespace gridfont
