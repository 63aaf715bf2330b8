// loadFont, freeFont and probeFontDepth.
#include <gridfont/loader.h>

#include <cstdlib>

#include <gridfont/blit.h>
#include <gridfont/bmp.h>
#include <gridfont/colour.h>
#include <gridfont/description.h>
#include <gridfont/limits.h>
#include <gridfont/screen.h>
#include "fontlib/detail/bmfont_load.h"
#include "fontlib/detail/glyph_blit.h"
#include "fontlib/detail/description_format.h"
#include "fontlib/detail/extended_description.h"
#include "fontlib/detail/png_picture.h"
#include "fontlib/detail/wrapping.h"

namespace gridfont {

namespace {

void makeBuiltIn(BitmapFont& font) {
    const std::int32_t depth = screenInfo().depth;
    font.status = FontStatus::BuiltIn;
    font.cellHeight = 9;
    font.cellWidth = 8;
    font.drawMode = (depth == 32 || depth == 24 || depth == 16) ? 0xFFFFFF : 15;
}

// What a load holds while it runs, released on every way out in the order a load must
// finish: the description closed, a decoded picture released, the screen put back.
class LoadSession {
public:
    explicit LoadSession(const std::string& fileName) : file(fileName) {}
    ~LoadSession() {
        file.close();
        if (png) imageDestroy(png);
        if (savedScreen) {
            putImage(nullptr, 0, 0, savedScreen, BlitMode::PSet);
            imageDestroy(savedScreen);
            restoreView(savedView);
        }
    }
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    // A BMP is loaded onto the screen: keep what the screen shows first. The whole
    // screen is saved, cut from and restored whatever view a caller had set, so that the
    // screen comes back exactly (the view is put back too).
    // False when no image could be made for it; the screen is then left alone.
    bool saveScreen() {
        const ScreenInfo s = screenInfo();
        savedScreen = imageCreate(s.width, s.height, 0, s.depth, ImageFillMask);
        if (savedScreen == nullptr) return false;
        savedView = currentView();
        setView(0, 0, s.width - 1, s.height - 1);
        // The whole screen always lies inside itself: the copy cannot be refused.
        (void)getRect(nullptr, 0, 0, s.width - 1, s.height - 1, savedScreen);
        return true;
    }

    SettingFile file;
    ImageBuffer* png = nullptr;
    ImageBuffer* savedScreen = nullptr;
    ViewRect savedView;
};

std::int32_t magnitudePlusOne(std::int32_t a, std::int32_t b) {
    const std::int64_t size = std::llabs(std::int64_t{a} - b) + 1;
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
}

// What the characters of one load may still take (ResourceLimits::fontGlyphBytes): each
// glyph's image block and table entry are charged before the image is made.
class GlyphBudget {
public:
    GlyphBudget() : limit_(resourceLimits().fontGlyphBytes) {}
    // True, and the bytes charged, when they fit what is left.
    bool charge(std::uint64_t bytes) {
        if (limit_ != 0 && (bytes > limit_ || used_ > limit_ - bytes)) return false;
        used_ += bytes;
        return true;
    }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

}  // namespace

void loadFont(const std::string& fileName, BitmapFont& font) {
    const ScreenInfo screen = screenInfo();
    if (font.status != FontStatus::Empty) return;
    font.fontFile = fileName;
    if (fileName == "%DEFAULT%") {
        makeBuiltIn(font);
        return;
    }
    // A BMFont file (text, XML or binary) is told by its first bytes, which no
    // description starts with; it fills the same record.
    if (detail::isBmfontFile(fileName)) {
        detail::loadBmfont(fileName, font, nullptr);
        return;
    }

    LoadSession load(fileName);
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

    if (depth != screen.depth) {
        font.status = FontStatus::DepthMismatch;
        return;
    }
    font.version = version;
    font.imageFile = picture;
    if (file.atEnd()) {
        font.status = FontStatus::FileEndsEarly;
        return;
    }

    const ImageBuffer* source = nullptr;  // null: the screen
    switch (pictureFormatOf(picture, format)) {
    case PictureFormat::Bmp:
        if (!load.saveScreen()) {
            font.status = FontStatus::TooLarge;
            return;
        }
        if (!loadBmp(picture.c_str())) {
            // Cutting from what the screen happened to show would report a failed load
            // as a font.
            font.status = FontStatus::PictureUnreadable;
            return;
        }
        break;
    case PictureFormat::BuiltIn:
        makeBuiltIn(font);
        return;
    case PictureFormat::Png:
        if (!detail::pngPicturesSupported()) {
            font.status = FontStatus::PngUnsupported;
            return;
        }
        // Decoded pictures have 32-bit pixels; glyphs cut from one at another depth could
        // not be drawn on this screen, so such a font ends here without any.
        if (screen.bytesPerPixel != 4) {
            font.status = FontStatus::DepthMismatch;
            return;
        }
        load.png = detail::loadPngPicture(picture);
        if (load.png == nullptr) {
            font.status = FontStatus::PictureUnreadable;
            return;
        }
        source = load.png;
        break;
    case PictureFormat::Unknown:
        font.status = FontStatus::UnknownFormat;
        return;
    }
    // (Nothing has been read since the end-of-file test above, so the characters follow.)
    // Each rectangle is held to the image size limit and the font's budget before its
    // image is made; past either the load ends, keeping the characters cut so far.
    GlyphBudget budget;
    const std::int32_t glyphBytesPerPixel = bytesPerPixelForDepth(font.depth);
    for (std::int32_t i = 0; i < count; ++i) {
        if (file.atEnd()) {
            font.glyphCount = i;
            font.status = FontStatus::FileEndsEarly;
            return;
        }
        const std::int32_t x1 = readSettingNumber(file), y1 = readSettingNumber(file);
        const std::int32_t x2 = readSettingNumber(file), y2 = readSettingNumber(file);
        GlyphEntry entry;
        entry.width = wrap::add(wrap::sub(x2, x1), 1);
        entry.height = wrap::add(wrap::sub(y2, y1), 1);
        if (entry.width > font.cellWidth) font.cellWidth = entry.width;
        if (entry.height > font.cellHeight) font.cellHeight = entry.height;
        const std::int32_t imageWidth = magnitudePlusOne(x2, x1);
        const std::int32_t imageHeight = magnitudePlusOne(y2, y1);
        const std::uint64_t imageBytes =
            imageBlockBytes(imageWidth, imageHeight, glyphBytesPerPixel);
        const auto stop = [&](FontStatus status) {
            font.glyphCount = i;
            font.status = status;
        };
        if (imageBytes == 0) return stop(FontStatus::TooLarge);
        if (!budget.charge(imageBytes + sizeof(GlyphEntry))) return stop(FontStatus::OverBudget);
        entry.image.reset(imageCreate(imageWidth, imageHeight, 0, font.depth, ImageFillMask));
        if (!entry.image) return stop(FontStatus::TooLarge);
        // A rectangle outside the picture leaves the glyph filled with the mask colour.
        (void)getRect(source, x1, y1, x2, y2, entry.image.get());
        detail::glyphPixels(entry);  // which pixels each mode changes, for drawing
        font.glyphs.push_back(std::move(entry));
    }
    font.glyphCount = count;
    font.status = count == 0 ? FontStatus::NoGlyphs : FontStatus::Loaded;
    // Version 2 files may go on past the rectangles; a block that does not read whole is
    // left alone, so the font is what a version 1 reader makes of the file.
    if (version >= 2 && font.status == FontStatus::Loaded) {
        ExtendedData extended;
        if (detail::readExtendedData(file, count, extended)) detail::applyExtendedData(extended, font);
    }
}

void freeFont(BitmapFont& font) {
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
        font.kerning.clear();
        font.lineHeight = 0;
        font.baseline = 0;
        font.status = FontStatus::Empty;
    }
}

std::int32_t probeFontDepth(const std::string& fileName) {
    SettingFile file(fileName);
    if (file.atEnd()) return -5;
    readSettingLine(file);
    readSettingLine(file);
    readSettingLine(file);
    return readSettingNumber(file);
}

}  // namespace gridfont
