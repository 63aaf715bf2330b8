// BMFont files into the font record (see bmfont_load.h).
#include "fontlib/detail/bmfont_load.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "fontlib/detail/bmfont_channels.h"
#include "fontlib/detail/bmfont_model.h"
#include "fontlib/detail/font_load.h"
#include "fontlib/detail/glyph_builder.h"
#include "fontlib/detail/named_file.h"
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/file_bytes.h"
#include "runtime/detail/image_core.h"
#include "runtime/detail/surface.h"

namespace gridfont::detail {

namespace {

// What loadInto hands back to loadBmfont. The problem also has a use on success: it then holds the
// first kerning pair left out, while status stays Loaded.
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

// Brings one page in at the font's depth, or says why not.
OwnedImage loadPage(const std::string& path, const std::string& name, std::int32_t pageId, std::int32_t line,
                    std::int32_t depth, Failure& failure) {
    // An empty image is the failure signal; the rest of the function only chooses the status and
    // wording from picture.problem.
    DecodedPicture picture = decodePicture(path, depth);
    if (picture.image) return std::move(picture.image);
    const std::string page = "page " + std::to_string(pageId) + " \"" + name + "\" ";
    // The fallback pair, kept by problems the switch does not name. The cases below replace the
    // status, the reason or both.
    FontStatus status = FontStatus::PictureUnreadable;
    std::string why = describePictureProblem(picture, depth);
    switch (picture.problem) {
    case PictureProblem::PngUnsupported: status = FontStatus::PngUnsupported; break;
    case PictureProblem::PngDepth:
        status = FontStatus::DepthMismatch;
        why = "is PNG (32-bit pixels) and the glyphs are made at " + std::to_string(depth) + " bits";
        break;
    case PictureProblem::NotAPicture: status = FontStatus::UnknownFormat; break;
    case PictureProblem::Undecodable:
        // Other kinds keep the description from describePictureProblem.
        if (picture.kind == PictureKind::Bmp) why = "is not a BMP picture the library can decode at this depth";
        break;
    default: break;
    }
    failure = {status, {page + why, line, "page " + std::to_string(pageId)}};
    return {};
}

// Decides from the first bytes, not the file extension. The span covers only the bytes actually
// read, so the zero filling of head is not taken for file content.
bool pageIsPng(const std::string& path) {
    std::array<std::uint8_t, PictureHeadBytes> head{};
    const std::size_t got = readFileHead(path.c_str(), head);
    return pictureKindOf(std::span<const std::uint8_t>(head.data(), got)) == PictureKind::Png;
}

// Returns true when the glyph does not fit, and fills failure only then. validateBmfont could
// compare only with the stated scaleW and scaleH, which may be absent; this uses the decoded
// picture's real size. On a page 256 wide, x 250 with width 6 fits and x 251 does not.
bool outsidePage(const BmfontGlyph& g, const ImageBuffer* page, std::int32_t pageId, Failure& failure) {
    ImageLayout l;
    if (readImageLayout(page, l, CompactDefaultBytesPerPixel) && g.x + g.width <= l.width &&
        g.y + g.height <= l.height)
        return false;
    failure = {FontStatus::FontFileInvalid,
               {g.place + " (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.width) +
                    " x " + std::to_string(g.height) + ") lies outside page " + std::to_string(pageId) + " (" +
                    std::to_string(l.width) + " x " + std::to_string(l.height) + ")",
                g.line, g.place}};
    return true;
}

// Carries over only the metrics. Position, page and channel are needed while cutting and are not
// kept in the entry.
GlyphEntry entryOf(const BmfontGlyph& g) {
    GlyphEntry entry;
    entry.width = g.width;
    entry.height = g.height;
    entry.offsetX = g.xoffset;
    entry.offsetY = g.yoffset;
    entry.advance = g.xadvance;
    return entry;
}

// Where the budget or the image limit stopped the load.
void stoppedAt(const BmfontGlyph& g, FontStatus status, Failure& failure) {
    failure = {status,
               {std::string(describeFontStatus(status)) + " (the load stopped at " + g.place + ")", g.line, g.place}};
}

// Where every page is, each held to the places the options allow before any is opened;
// false at the first that lies elsewhere, which ends the load as an unreadable page does.
bool placePages(const std::string& fileName, const BmfontFont& bm, const FontLoadOptions& options,
                std::vector<std::string>& paths, Failure& failure) {
    // The index is the page id, because validateBmfont stores each page at its id; paths keeps the
    // same order.
    for (std::size_t p = 0; p < bm.pages.size(); ++p) {
        NamedFile page = resolveNamedFile(fileName, bm.pages[p], options);
        if (!page.allowed()) {
            const std::string id = "page " + std::to_string(p);
            failure = {FontStatus::PictureUnreadable, {id + " \"" + bm.pages[p] + "\" " + page.refusal, bm.pageLines[p], id}};
            return false;
        }
        paths.push_back(std::move(page.path));
    }
    return true;
}

// Runs the whole load: read, parse, validate, place the pages, then decode and cut page by page.
// On false, failure says why, and keepGlyphs tells loadBmfont whether the glyphs made so far were
// handed to font and should stay. The font may already hold a depth, image name and drawing mode
// when this fails.
bool loadInto(const std::string& fileName, BitmapFont& font, const LoadTarget& target, Failure& failure,
              std::string& summary, bool& keepGlyphs) {
    const std::int32_t depth = target.depth;
    ByteBlock bytes;
    std::string why;
    if (!readFontFile(fileName, bytes, why)) {
        failure = {FontStatus::FontFileInvalid, {why, 0, ""}};
        return false;
    }
    RawBmfont raw;
    BmfontFont bm;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The second call runs only if the first succeeds, and both write to the same problem, so the
    // sentence comes from the step that failed.
    if (!parseBmfont(text, raw, failure.problem) || !validateBmfont(raw, bm, failure.problem)) {
        failure.status = FontStatus::FontFileInvalid;
        return false;
    }
    // From here text refers to bytes that are gone and must not be used; raw and bm hold their own
    // copies of the strings.
    bytes.clear();  // parsed: the file's bytes are not needed while pages are decoded
    std::vector<std::string> pagePaths;
    // Done for the whole list before any page is opened, so one refused page means no picture is
    // read at all.
    if (!placePages(fileName, bm, target.options, pagePaths, failure)) return false;
    font.depth = depth;
    // Names page 0 only, even if the font has several; front() is valid because validateBmfont
    // refuses a file without pages.
    font.imageFile = bmfontPagePath(fileName, bm.pages.front());
    const std::int32_t bytesPerPixel = bytesPerPixelForDepth(depth);

    // The drawing mode comes from the pages' kind, told from their first bytes before any
    // is decoded: the builder makes the Alpha terms for Alpha fonts.
    std::vector<bool> pngPages;
    for (const std::string& path : pagePaths) pngPages.push_back(pageIsPng(path));
    // One PNG page is enough to make the whole font Alpha, since the drawing mode belongs to the
    // font and not to a page.
    const bool anyPng = std::find(pngPages.begin(), pngPages.end(), true) != pngPages.end();
    font.drawMode = modeNumber(anyPng ? FontDrawMode::Alpha : FontDrawMode::Trans);

    GlyphBuilder builder(depth, font.drawMode, true);
    // Asks for room for the full count up front, so a font with far too many characters fails
    // before a page is decoded. The replacement glyph is not in this count.
    if (builder.reserve(bm.glyphs.size()) != FontStatus::Loaded) {
        failure = {FontStatus::OverBudget, {"the font's " + std::to_string(bm.glyphs.size()) +
                                                " characters need more memory than a font may hold", 0, ""}};
        return false;
    }
    // What a char's channel makes of its pixels (bmfont_channels.h); grey pages without
    // alpha are read as coverage where they are PNG pages of an Alpha font.
    bool greyPage = false;
    // Gives the builder a function to run on the cut image, or an empty one when the pixels stay
    // as they are. greyPage is captured by reference and changes with each page, so this must be
    // called after it is set for the current page; the returned function holds its own copies of
    // both values.
    const auto adjustFor = [&](const BmfontGlyph& g) {
        if (bytesPerPixel != 4 || (g.chnl == BmfontAllChannels && !greyPage)) return std::function<void(ImageBuffer*)>();
        const std::int32_t chnl = g.chnl;
        const bool grey = greyPage;
        return std::function<void(ImageBuffer*)>([chnl, grey](ImageBuffer* image) { applyBmfontChannel(image, chnl, grey); });
    };
    // One page at a time: decoded, its characters cut, released.
    for (std::size_t p = 0; p < bm.pages.size(); ++p) {
        const auto pageId = static_cast<std::int32_t>(p);
        // Owned by one turn of the loop, so at most one decoded page is held here at a time.
        // pageSurface refers to this image and must not be used beyond the turn.
        const OwnedImage page =
            loadPage(pagePaths[p], bm.pages[p], pageId, bm.pageLines[p], depth, failure);
        if (!page) return false;
        // The pixel walk is skipped for pages that are not PNG; those keep their pixels as they
        // are when chnl is 15.
        greyPage = pngPages[p] && pageIsGreyWithoutAlpha(page.get());
        const Surface pageSurface = imageSurface(page.get());  // what the page's characters are cut from
        // Checks a glyph before it is cut: true means go ahead, false means failure is filled.
        // Ordinary glyphs and the replacement both pass through it.
        const auto cutFrom = [&](const BmfontGlyph& g) {
            if (outsidePage(g, page.get(), pageId, failure)) return false;
            // applyBmfontChannel works on four-byte pixels only and does nothing at other depths,
            // so a one-channel glyph would otherwise be cut with its neighbours' channels still in
            // it.
            if (g.chnl != BmfontAllChannels && bytesPerPixel != 4) {
                failure = {FontStatus::FontFileInvalid,
                           {g.place + (g.chnl == BmfontAlphaChannel ? " is held in the alpha channel alone"
                                                                    : " is held in one colour channel alone") +
                                ", which only 32-bit glyphs can hold",
                            g.line, g.place}};
                return false;
            }
            return true;
        };
        // The full list is scanned once for each page. It is sorted by id, but glyphs reach the
        // builder page by page, so with several pages the ids need not arrive in ascending order.
        for (const BmfontGlyph& g : bm.glyphs) {
            if (g.page != pageId) continue;
            if (!cutFrom(g)) return false;
            FontStatus made = FontStatus::Loaded;
            if (g.width > 0 && g.height > 0) {
                // The right and bottom edges are inclusive, hence the - 1: x 10 with width 8
                // covers columns 10 to 17. An empty glyph would give an edge before its start,
                // which is why it takes the other branch.
                made = builder.cut(pageSurface, g.x, g.y, g.x + g.width - 1, g.y + g.height - 1, g.width, g.height,
                                   entryOf(g), g.id, adjustFor(g));
            } else if (builder.charge(glyphCost(0, 0, bytesPerPixel, false, true))) {
                // A glyph without pixels, such as a space, still needs its advance, so it is added
                // as a bare entry. Its cost is charged first, so that many empty glyphs also count
                // against the budget.
                builder.add(entryOf(g), g.id);
            } else {
                made = FontStatus::OverBudget;
            }
            if (made != FontStatus::Loaded) {
                // A stop here differs from the other failures: the glyphs already made are
                // finished into the font and kept, though the load still returns false.
                stoppedAt(g, made, failure);
                keepGlyphs = true;
                builder.finish(font);
                return false;
            }
        }
        // Cut while its page is still decoded. It goes into its own entry rather than the
        // builder's list, so it is not found as an ordinary character.
        if (bm.replacement && bm.replacement->page == pageId) {
            const BmfontGlyph& g = *bm.replacement;
            if (!cutFrom(g)) return false;
            auto entry = std::make_unique<GlyphEntry>(entryOf(g));
            const FontStatus made = builder.cutApart(pageSurface, g.x, g.y, g.width, g.height, *entry, adjustFor(g));
            if (made != FontStatus::Loaded) {
                stoppedAt(g, made, failure);
                keepGlyphs = true;
                builder.finish(font);
                return false;
            }
            font.replacement = std::move(entry);
        }
    }

    builder.finish(font);
    // Must follow builder.finish. The stated line height can raise the cell height but never lower
    // it, so a glyph taller than the line keeps its room.
    font.cellHeight = std::max(font.cellHeight, bm.lineHeight);
    font.lineHeight = bm.lineHeight;
    font.baseline = bm.base;
    font.kerning = std::move(bm.kerning);
    font.spacing = 0;
    font.pixelSize = bm.size;
    // The pair count is read from font.kerning, because bm.kerning has been moved from by now.
    summary = "loaded " + std::to_string(font.glyphCount) + " characters from a BMFont " +
              encodingName(raw.encoding) + " file with " + std::to_string(bm.pages.size()) +
              (bm.pages.size() == 1 ? " page" : " pages") + " and " + std::to_string(font.kerning.size()) +
              " kerning pairs";
    if (font.replacement) summary += ", and its invalid-char glyph as the replacement glyph";
    if (!bm.skipped.empty()) {
        summary += "; " + std::to_string(bm.skipped.size()) + " kerning pairs left out (the first: " +
                   bm.skipped.front().sentence + ")";
        // Reported although the load succeeded: loadBmfont copies the line and place from here,
        // which points the reader at the first pair left out.
        failure.problem = bm.skipped.front();
    }
    return true;
}

}  // namespace

// Page names are relative to the font file, not to the working directory: "fonts/a.fnt" with
// "a_0.png" gives "fonts/a_0.png", and a font file named without a folder returns the page name
// unchanged.
std::string bmfontPagePath(const std::string& fontFile, const std::string& page) {
    const std::filesystem::path name(page);
    if (name.is_absolute()) return page;
    const std::filesystem::path folder = std::filesystem::path(fontFile).parent_path();
    return folder.empty() ? page : (folder / name).string();
}

// Wraps loadInto: settles the font's final status, clears what a failed load must not leave
// behind, and fills the report if one is given. The status is set on the font even when report is
// null.
void loadBmfont(const std::string& fileName, FontFormat, BitmapFont& font, const LoadTarget& target,
                LoadReport* report) {
    Failure failure;
    std::string summary;
    bool keepGlyphs = false;
    const bool loaded = loadInto(fileName, font, target, failure, summary, keepGlyphs);
    if (loaded) {
        font.status = font.glyphCount == 0 ? FontStatus::NoGlyphs : FontStatus::Loaded;
    } else {
        // After a budget stop the finished glyphs stay, with the replacement if it was already
        // cut. Other failures leave no glyphs.
        if (!keepGlyphs) {
            font.glyphs.clear();
            font.glyphCount = 0;
            font.codePoints.clear();
            font.replacement.reset();
        }
        // Cleared on both failure paths, so a font with only part of its glyphs has no pairs.
        font.kerning.clear();
        font.status = failure.status;
    }
    if (report == nullptr) return;
    if (loaded) {
        report->sentence = font.glyphCount == 0 ? "the BMFont file lists no character" : summary;
        // Zero and empty after a load without skipped pairs, as nothing wrote to the problem.
        report->line = failure.problem.line;
        report->setting = failure.problem.place;
    } else {
        // For a file cut inside its first block header, the place "byte 4" adds " (at byte 4)" to
        // the sentence. Places such as "chars block entry 2" do not start with "byte " and are
        // left to the setting field.
        report->sentence = failure.problem.sentence;
        // Without a line (a binary file) the place is the only "where": say it.
        if (failure.problem.line == 0 && failure.problem.place.rfind("byte ", 0) == 0)
            report->sentence += " (at " + failure.problem.place + ")";
        report->line = failure.problem.line;
        report->setting = failure.problem.place;
    }
}

}  // namespace gridfont::detail
