// loadFont without a screen (with and without a report), freeFont, probeFontDepth, the
// steps every loadFont shares, and the description file's loader. Which loader a file
// goes to is the format table's choice (font_format.cpp); the description's loader keeps
// the steps the description format has always had, cutting glyphs through the one glyph
// builder. The loads on the screen (loader_screen.cpp) come here with a ScreenLoad, the
// only way a description's BMP picture reaches the screen.
#include <gridfont/loader.h>

#include <cstdlib>
#include <exception>
#include <filesystem>

#include <gridfont/colour.h>
#include <gridfont/description.h>
#include <gridfont/limits.h>
#include <gridfont/load_report.h>
#include "fontlib/detail/description_format.h"
#include "fontlib/detail/extended_description.h"
#include "fontlib/detail/font_load.h"
#include "fontlib/detail/glyph_builder.h"
#include "fontlib/detail/png_picture.h"
#include "fontlib/detail/wrapping.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/guarded.h"
#include "runtime/detail/regular_file.h"

namespace gridfont {

namespace {

void makeBuiltIn(BitmapFont& font, std::int32_t depth) {
    font.status = FontStatus::BuiltIn;
    font.cellHeight = 9;
    font.cellWidth = 8;
    font.drawMode = (depth == 32 || depth == 24 || depth == 16) ? 0xFFFFFF : 15;
}

bool isGlyphDepth(std::int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

// What a load holds while it runs, released on every way out in the order a load must
// finish: the description closed, a decoded picture released, the screen put back.
class LoadSession {
public:
    LoadSession(const std::string& fileName, detail::ScreenLoad* screen) : file(fileName), screen_(screen) {}
    ~LoadSession() {
        file.close();
        picture.reset();
        if (screen_) screen_->restore();
    }
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    SettingFile file;
    OwnedImage picture;

private:
    detail::ScreenLoad* screen_;
};

std::int32_t magnitudePlusOne(std::int32_t a, std::int32_t b) {
    const std::int64_t size = std::llabs(std::int64_t{a} - b) + 1;
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
}

// The characters of a description, cut from the picture (an image, or the screen's work
// page) in file order; the record's glyphCount and status say where it stopped.
void cutCharacters(SettingFile& file, const detail::Surface& source, std::int32_t count, BitmapFont& font) {
    detail::GlyphBuilder builder(font.depth, font.drawMode, false);
    const auto stop = [&](std::int32_t cut, FontStatus status) {
        builder.finish(font);
        font.glyphCount = cut;
        font.status = status;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        if (file.atEnd()) return stop(i, FontStatus::FileEndsEarly);
        const std::int32_t x1 = readSettingNumber(file), y1 = readSettingNumber(file);
        const std::int32_t x2 = readSettingNumber(file), y2 = readSettingNumber(file);
        GlyphEntry entry;
        entry.width = wrap::add(wrap::sub(x2, x1), 1);
        entry.height = wrap::add(wrap::sub(y2, y1), 1);
        if (entry.width > font.cellWidth) font.cellWidth = entry.width;
        if (entry.height > font.cellHeight) font.cellHeight = entry.height;
        // Each rectangle is held to the image size limit and the font's budget before its
        // image is made; past either the load ends, keeping the characters cut so far.
        const FontStatus made = builder.cut(source, x1, y1, x2, y2, magnitudePlusOne(x2, x1),
                                            magnitudePlusOne(y2, y1), std::move(entry));
        if (made != FontStatus::Loaded) return stop(i, made);
    }
    stop(count, count == 0 ? FontStatus::NoGlyphs : FontStatus::Loaded);
}

}  // namespace

namespace detail {

std::string findDescriptionPicture(const std::string& descriptionFile, const std::string& picture,
                                   std::string* tried) {
    if (tried) *tried = picture;
    if (std::FILE* f = openRegularFile(picture.c_str()).file) {
        std::fclose(f);
        return picture;
    }
    const std::filesystem::path name(picture);
    const std::filesystem::path folder = std::filesystem::path(descriptionFile).parent_path();
    if (picture.empty() || name.is_absolute() || folder.empty()) return picture;
    const std::string beside = (folder / name).string();
    if (tried) *tried += " and " + beside;
    if (std::FILE* f = openRegularFile(beside.c_str()).file) {
        std::fclose(f);
        return beside;
    }
    return picture;
}

void loadDescription(const std::string& fileName, FontFormat, BitmapFont& font, const LoadTarget& target,
                     LoadReport* report) {
    // The report, on every way out but memory running out: the explanation reads the
    // description and the picture again, which may then succeed and explain nothing, so a
    // load that saw an allocation fail says so instead; and an exception on its way out
    // is reported at the load's boundary (endOutOfMemory).
    struct Explain {
        const std::string& fileName;
        BitmapFont& font;
        const LoadTarget& target;
        LoadReport* report;
        unsigned long long failuresBefore = allocationFailures();
        int exceptionsBefore = std::uncaught_exceptions();
        ~Explain() {
            if (!report || std::uncaught_exceptions() > exceptionsBefore) return;
            const bool ranOut = font.status != FontStatus::Loaded && allocationFailures() != failuresBefore;
            const auto outOfMemory = [this] { endOutOfMemory(font, false, report); };
            if (ranOut) outOfMemory();
            else guarded(outOfMemory, [this] { explainDescription(fileName, font, target, *report); });
        }
    } explain{fileName, font, target, report};

    LoadSession load(fileName, target.screen);
    SettingFile& file = load.file;
    const std::int32_t version = readSettingNumber(file);
    const std::string picture = readSettingLine(file);
    const std::string format = readSettingLine(file);
    const std::int32_t depth = readSettingNumber(file);
    font.drawMode = drawModeOf(readSettingLine(file));
    font.spacing = readSettingNumber(file);
    const std::int32_t count = readSettingNumber(file);
    // The table grows as characters are read: a count that the file does not back with
    // rectangles costs nothing.
    font.glyphs.clear();
    font.glyphCount = 0;
    readSettingNumber(file);  // lines per character: always four
    font.firstCode = readSettingNumber(file);
    font.depth = depth;

    if (depth != target.depth || !isGlyphDepth(target.depth)) {
        font.status = FontStatus::DepthMismatch;
        return;
    }
    font.version = version;
    font.imageFile = picture;
    if (file.atEnd()) {
        font.status = FontStatus::FileEndsEarly;
        return;
    }

    detail::Surface source;  // the picture's pixels: decoded, or on the screen
    const PictureFormat pictureFormat = pictureFormatOf(picture, format);
    if (pictureFormat == PictureFormat::BuiltIn) {
        makeBuiltIn(font, target.depth);
        return;
    }
    if (pictureFormat == PictureFormat::Unknown) {
        font.status = FontStatus::UnknownFormat;
        return;
    }
    if (pictureFormat == PictureFormat::Png && !pngPicturesSupported()) {
        font.status = FontStatus::PngUnsupported;
        return;
    }
    // Decoded pictures have 32-bit pixels; glyphs cut from one at another depth could not
    // be drawn at the font's depth, so such a font ends here without any.
    if (pictureFormat == PictureFormat::Png && bytesPerPixelForDepth(target.depth) != 4) {
        font.status = FontStatus::DepthMismatch;
        return;
    }
    const std::string path = findDescriptionPicture(fileName, picture);
    if (pictureFormat == PictureFormat::Bmp && target.onScreen()) {
        // A picture that did not come onto the screen ends the load: cutting from what the
        // screen happened to show would report a failed load as a font.
        const FontStatus brought = target.screen->bringPicture(path);
        if (brought != FontStatus::Loaded) {
            font.status = brought;
            return;
        }
        source = target.screen->pictureSurface();
    } else {
        DecodedPicture decoded = decodePicture(
            path, target.depth, pictureFormat == PictureFormat::Png ? PngOutputForm::CompactImage : PngOutputForm::HeaderImage);
        if (!decoded.image) {
            font.status = FontStatus::PictureUnreadable;
            return;
        }
        load.picture = std::move(decoded.image);
        source = detail::imageSurface(load.picture.get());
    }
    // (Nothing has been read since the end-of-file test above, so the characters follow.)
    cutCharacters(file, source, count, font);
    // Version 2 files may go on past the rectangles; a block that does not read whole is
    // left alone, so the font is what a version 1 reader makes of the file.
    if (version >= 2 && font.status == FontStatus::Loaded) {
        ExtendedData extended;
        if (readExtendedData(file, count, extended)) applyExtendedData(extended, font);
    }
}

namespace {

void loadRecordUnguarded(const std::string& fileName, BitmapFont& font, const LoadTarget& target, LoadReport* report) {
    if (report) {
        *report = LoadReport{};
        report->file = fileName;
    }
    if (font.status != FontStatus::Empty) {
        if (report) {
            report->status = font.status;
            report->sentence = "the record already holds a font (" + std::string(describeFontStatus(font.status)) +
                               "); release it with freeFont first";
        }
        return;
    }
    font.fontFile = fileName;
    if (fileName == "%DEFAULT%") {
        makeBuiltIn(font, target.depth);
        if (report) {
            report->status = font.status;
            report->sentence = "the name %DEFAULT% selects the built-in character set";
        }
        return;
    }
    loadFontFile(fileName, font, target, report);
    if (report) report->status = font.status;
}

}  // namespace

// Memory ran out somewhere in a load (a container of the library's could not grow): what
// the load made is released at once, so that the record holds nothing freeFont would
// miss and the process gets its memory back, and the record says TooLarge. A record that
// was not Empty was never touched by the load and keeps what it holds.
void endOutOfMemory(BitmapFont& font, bool wasEmpty, LoadReport* report) noexcept {
    if (wasEmpty) {
        font.glyphs.clear();
        font.codePoints.clear();
        font.kerning.clear();
        font.replacement.reset();
        font.glyphCount = 0;
        font.status = FontStatus::TooLarge;
    }
    if (report) {
        report->status = font.status;
        report->line = 0;
        report->setting.clear();
        // Short enough to need no allocation (the strings' own small buffer).
        report->sentence = "out of memory";
    }
}

void loadRecord(const std::string& fileName, BitmapFont& font, const LoadTarget& target, LoadReport* report) noexcept {
    const bool wasEmpty = font.status == FontStatus::Empty;
    guarded([&] { endOutOfMemory(font, wasEmpty, report); },
            [&] { loadRecordUnguarded(fileName, font, target, report); });
}

}  // namespace detail

namespace {

detail::LoadTarget withoutScreen(const FontLoadOptions& options) {
    detail::LoadTarget target;
    target.depth = options.depth;
    target.options = options;
    return target;
}

// The options' copy (its folder name) is made inside the boundary too.
void loadWithoutScreen(const std::string& fileName, BitmapFont& font, const FontLoadOptions& options,
                       LoadReport* report) noexcept {
    const bool wasEmpty = font.status == FontStatus::Empty;
    detail::guarded([&] { detail::endOutOfMemory(font, wasEmpty, report); },
                    [&] { detail::loadRecord(fileName, font, withoutScreen(options), report); });
}

}  // namespace

void loadFont(const std::string& fileName, BitmapFont& font, const FontLoadOptions& options) noexcept {
    loadWithoutScreen(fileName, font, options, nullptr);
}

void loadFont(const std::string& fileName, BitmapFont& font, const FontLoadOptions& options,
              LoadReport& report) noexcept {
    loadWithoutScreen(fileName, font, options, &report);
}

void freeFont(BitmapFont& font) noexcept {
    switch (font.status) {
    case FontStatus::Empty:
        return;
    case FontStatus::BuiltIn:
        font.status = FontStatus::Empty;
        font.fontFile.clear();
        return;
    default:
        font.glyphs.clear();  // each entry releases its image
        font.glyphs.shrink_to_fit();
        font.glyphCount = 0;
        font.version = -1;
        font.imageFile.clear();
        font.fontFile.clear();
        font.drawMode = 0;
        font.codePoints.clear();
        font.codePoints.shrink_to_fit();
        font.kerning.clear();
        font.replacement.reset();
        font.lineHeight = 0;
        font.baseline = 0;
        font.pixelSize = 0;
        font.status = FontStatus::Empty;
    }
}

std::int32_t probeFontDepth(const std::string& fileName) noexcept {
    return detail::guarded([] { return std::int32_t{-5}; }, [&] {
        SettingFile file(fileName);
        if (file.atEnd()) return std::int32_t{-5};
        readSettingLine(file);
        readSettingLine(file);
        readSettingLine(file);
        return readSettingNumber(file);
    });
}

}  // namespace gridfont
