// BMFont files into the font record (see bmfont_load.h).
#include "fontlib/detail/bmfont_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <gridfont/blit.h>
#include <gridfont/bmp.h>
#include <gridfont/screen.h>
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/regular_file.h"

namespace gridfont::detail {

namespace {

struct ImageFree {
    void operator()(ImageBuffer* image) const { imageDestroy(image); }
};
using PagePicture = std::unique_ptr<ImageBuffer, ImageFree>;

struct Failure {
    FontStatus status = FontStatus::Loaded;
    BmfontProblem problem;
};

std::string encodingName(BmfontEncoding e) {
    switch (e) {
    case BmfontEncoding::Text: return "text";
    case BmfontEncoding::Xml: return "XML";
    case BmfontEncoding::Binary: return "binary";
    }
    return "";
}

// Brings one page in at the screen's depth, or says why not.
PagePicture loadPage(const std::string& path, const std::string& name, std::int32_t pageId, std::int32_t line,
                     bool& isPng, Failure& failure) {
    const std::string place = "page " + std::to_string(pageId);
    const auto fail = [&](FontStatus status, std::string sentence) {
        failure = {status, {std::move(sentence), line, place}};
        return PagePicture{};
    };
    std::string bytes;
    if (!readBmfontBytes(path, bytes))
        return fail(FontStatus::PictureUnreadable, "page " + std::to_string(pageId) + " \"" + name +
                                                       "\" does not exist or cannot be read");
    const ScreenInfo screen = screenInfo();
    isPng = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    if (isPng) {
        if (!pngPicturesSupported())
            return fail(FontStatus::PngUnsupported, "page " + std::to_string(pageId) + " \"" + name +
                                                        "\" is PNG, and this build reads no PNG pictures");
        if (screen.bytesPerPixel != 4)
            return fail(FontStatus::DepthMismatch, "page " + std::to_string(pageId) + " \"" + name +
                                                       "\" is PNG (32-bit pixels) and the screen has " +
                                                       std::to_string(screen.depth) + "-bit pixels");
        PagePicture picture(loadPngPicture(path));
        if (!picture)
            return fail(FontStatus::PictureUnreadable,
                        "page " + std::to_string(pageId) + " \"" + name + "\" cannot be decoded as a PNG picture");
        return picture;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        PagePicture picture(decodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                      screen.depth));
        if (!picture)
            return fail(FontStatus::PictureUnreadable, "page " + std::to_string(pageId) + " \"" + name +
                                                           "\" is not a BMP picture this screen can show");
        return picture;
    }
    return fail(FontStatus::UnknownFormat,
                "page " + std::to_string(pageId) + " \"" + name + "\" is neither a PNG nor a BMP picture");
}

// Alpha-only glyphs: the alpha channel is the glyph; the colour becomes white.
void keepAlphaOnly(ImageBuffer* image) {
    ImageLayout l;
    if (!describeImage(image, l) || l.bytesPerPixel != 4) return;
    for (std::int32_t y = 0; y < l.height; ++y) {
        std::uint8_t* row = l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch);
        for (std::int32_t x = 0; x < l.width; ++x) {
            std::uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            v = (v & 0xFF000000u) | 0x00FFFFFFu;
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

bool loadInto(const std::string& fileName, BitmapFont& font, Failure& failure, std::string& summary) {
    std::string bytes;
    if (!readBmfontBytes(fileName, bytes)) {
        failure = {FontStatus::FontFileInvalid, {"the file cannot be read whole (or is over 64 MiB)", 0, ""}};
        return false;
    }
    RawBmfont raw;
    BmfontFont bm;
    if (!parseBmfont(bytes, raw, failure.problem) || !validateBmfont(raw, bm, failure.problem)) {
        failure.status = FontStatus::FontFileInvalid;
        return false;
    }
    const ScreenInfo screen = screenInfo();
    font.depth = screen.depth;
    font.imageFile = bmfontPagePath(fileName, bm.pages.front());

    std::vector<PagePicture> pages;
    bool anyPng = false;
    for (std::size_t p = 0; p < bm.pages.size(); ++p) {
        bool isPng = false;
        pages.push_back(loadPage(bmfontPagePath(fileName, bm.pages[p]), bm.pages[p], static_cast<std::int32_t>(p),
                                 bm.pageLines[p], isPng, failure));
        if (!pages.back()) return false;
        anyPng = anyPng || isPng;
    }

    std::vector<GlyphEntry> glyphs;
    glyphs.reserve(bm.glyphs.size());
    std::int32_t widest = 0, tallest = 0;
    for (const BmfontGlyph& g : bm.glyphs) {
        ImageLayout page;
        if (!describeImage(pages[static_cast<std::size_t>(g.page)].get(), page) || g.x + g.width > page.width ||
            g.y + g.height > page.height) {
            failure = {FontStatus::FontFileInvalid,
                       {g.place + " (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " +
                            std::to_string(g.width) + " x " + std::to_string(g.height) + ") lies outside page " +
                            std::to_string(g.page) + " (" + std::to_string(page.width) + " x " +
                            std::to_string(page.height) + ")",
                        g.line, g.place}};
            return false;
        }
        if (g.chnl == BmfontAlphaChannel && screen.bytesPerPixel != 4) {
            failure = {FontStatus::FontFileInvalid,
                       {g.place + " is held in the alpha channel alone, which only a 32-bit screen can draw",
                        g.line, g.place}};
            return false;
        }
        GlyphEntry entry;
        entry.width = g.width;
        entry.height = g.height;
        entry.offsetX = g.xoffset;
        entry.offsetY = g.yoffset;
        entry.advance = g.xadvance;
        if (g.width > 0 && g.height > 0) {
            entry.image.reset(imageCreate(g.width, g.height, 0, screen.depth, ImageFillMask));
            // Inside the page (checked above): the copy cannot be refused.
            (void)getRect(pages[static_cast<std::size_t>(g.page)].get(), g.x, g.y, g.x + g.width - 1,
                          g.y + g.height - 1, entry.image.get());
            if (g.chnl == BmfontAlphaChannel) keepAlphaOnly(entry.image.get());
        }
        widest = std::max(widest, g.width);
        tallest = std::max(tallest, g.height);
        glyphs.push_back(std::move(entry));
    }

    font.glyphs = std::move(glyphs);
    font.glyphCount = static_cast<std::int32_t>(font.glyphs.size());
    font.codePoints.clear();
    for (const BmfontGlyph& g : bm.glyphs) font.codePoints.push_back(g.id);
    font.firstCode = bm.glyphs.empty() ? 0 : static_cast<std::int32_t>(bm.glyphs.front().id);
    font.cellWidth = std::max(font.cellWidth, widest);
    font.cellHeight = std::max({font.cellHeight, tallest, bm.lineHeight});
    font.lineHeight = bm.lineHeight;
    font.baseline = bm.base;
    font.kerning = std::move(bm.kerning);
    font.spacing = 0;
    font.drawMode = modeNumber(anyPng ? FontDrawMode::Alpha : FontDrawMode::Trans);
    summary = "loaded " + std::to_string(font.glyphCount) + " characters from a BMFont " +
              encodingName(raw.encoding) + " file with " + std::to_string(bm.pages.size()) +
              (bm.pages.size() == 1 ? " page" : " pages") + " and " + std::to_string(font.kerning.size()) +
              " kerning pairs";
    if (!bm.skipped.empty()) {
        summary += "; " + std::to_string(bm.skipped.size()) + " kerning pairs left out (the first: " +
                   bm.skipped.front().sentence + ")";
        failure.problem = bm.skipped.front();
    }
    return true;
}

}  // namespace

bool readBmfontBytes(const std::string& fileName, std::string& bytes) {
    bytes.clear();
    // Regular files only: a FIFO or /dev/stdin named as a page would block the load.
    std::FILE* f = openRegularFile(fileName.c_str()).file;
    if (f == nullptr) return false;
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
        if (got == 0) break;
        if (bytes.size() + got > BmfontMaxFileBytes) {
            ok = false;
            break;
        }
        bytes.append(chunk, got);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

bool isBmfontFile(const std::string& fileName) {
    std::FILE* f = openRegularFile(fileName.c_str()).file;
    if (f == nullptr) return false;
    char head[BmfontSniffBytes];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return bmfontEncodingOf(std::string_view(head, got)).has_value();
}

std::string bmfontPagePath(const std::string& fontFile, const std::string& page) {
    const std::filesystem::path name(page);
    if (name.is_absolute()) return page;
    const std::filesystem::path folder = std::filesystem::path(fontFile).parent_path();
    return folder.empty() ? page : (folder / name).string();
}

void loadBmfont(const std::string& fileName, BitmapFont& font, LoadReport* report) {
    Failure failure;
    std::string summary;
    const bool loaded = loadInto(fileName, font, failure, summary);
    if (loaded) {
        font.status = font.glyphCount == 0 ? FontStatus::NoGlyphs : FontStatus::Loaded;
    } else {
        font.glyphs.clear();
        font.glyphCount = 0;
        font.codePoints.clear();
        font.kerning.clear();
        font.status = failure.status;
    }
    if (report == nullptr) return;
    if (loaded) {
        report->sentence = font.glyphCount == 0 ? "the BMFont file lists no character" : summary;
        report->line = failure.problem.line;
        report->setting = failure.problem.place;
    } else {
        report->sentence = failure.problem.sentence;
        // Without a line (a binary file) the place is the only "where": say it.
        if (failure.problem.line == 0 && failure.problem.place.rfind("byte ", 0) == 0)
            report->sentence += " (at " + failure.problem.place + ")";
        report->line = failure.problem.line;
        report->setting = failure.problem.place;
    }
}

}  // namespace gridfont::detail
