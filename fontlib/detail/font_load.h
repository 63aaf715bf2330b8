// The format table and what every format's loader is given (see <gridfont/font_format.h>).
//
// Data flow: loadFont (loader.cpp without a screen, loader_screen.cpp on it; each with
// and without a report) -> loadRecord -> fontFormatOf
// (the first bytes, gzip undone) -> the format's row -> its loader: loadDescription
// (loader.cpp), loadBmfont (bmfont_load.cpp) or loadOneBitFont (one_bit_load.cpp) -> the
// one glyph builder (glyph_builder.h) -> the record. Adding a format is one reader and one
// row in font_format.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <gridfont/font_format.h>
#include <gridfont/load_report.h>
#include <gridfont/loader.h>
#include <gridfont/records.h>
#include "runtime/detail/file_bytes.h"
#include "runtime/detail/surface.h"

namespace gridfont::detail {

// What a load on the screen needs of it (loader_screen.cpp, the screen part of the
// library): the font core, which needs no screen, reaches it only through this.
class ScreenLoad {
public:
    virtual ~ScreenLoad() = default;
    virtual bool screenOpen() const = 0;
    virtual std::int32_t screenBytesPerPixel() const = 0;
    // A description's BMP picture onto the screen: what the screen shows is kept first
    // (TooLarge when no copy of it can be made: nothing is touched), then the picture is
    // drawn (PictureUnreadable when it cannot be); Loaded when it is there to be cut.
    virtual FontStatus bringPicture(const std::string& path) = 0;
    // The picture brought in, as the surface its characters are cut from (the work page
    // clipped to the view).
    virtual Surface pictureSurface() const = 0;
    // Puts back what bringPicture kept, and the view; nothing when it kept nothing.
    virtual void restore() = 0;
};

// What one load is asked for.
struct LoadTarget {
    // The specified loadFont: a description's BMP picture is brought in through the
    // screen, and the depth is the screen's. Null: no screen is used at all.
    ScreenLoad* screen = nullptr;
    std::int32_t depth = 32;
    FontLoadOptions options;

    bool onScreen() const { return screen != nullptr; }
};

// The steps every loadFont shares: the record must be Empty, "%DEFAULT%" is the built-in
// font, anything else goes to the format table. report may be null. Memory running out
// anywhere in it ends the load with endOutOfMemory.
void loadRecord(const std::string& fileName, BitmapFont& font, const LoadTarget& target, LoadReport* report) noexcept;
// A load that ran out of memory: a record that was Empty when the load began is left with
// nothing (no glyphs, code points, kerning or replacement; glyphCount 0) and status
// TooLarge; the report, when given, says "out of memory" about the whole file.
void endOutOfMemory(BitmapFont& font, bool wasEmpty, LoadReport* report) noexcept;

using FormatLoader = void (*)(const std::string& fileName, FontFormat format, BitmapFont& font,
                              const LoadTarget& target, LoadReport* report);

struct FontFormatRow {
    FontFormat format;
    std::string_view name;
    // True when a file's first bytes (after any gzip layer) are this format's.
    bool (*matches)(std::span<const std::uint8_t> head);
    // Whether the format may come gzip-compressed.
    bool gzipped;
    FormatLoader load;
};

// The row of a format.
const FontFormatRow& fontFormatRow(FontFormat format);

// The format of a file's first bytes as read (gzip not yet undone): at most
// FontSniffBytes of them are looked at.
constexpr std::size_t FontSniffBytes = 4096;
FontFormat fontFormatOfHead(std::span<const std::uint8_t> head);

// Loads an Empty record from any format; fontFile is already set. report may be null.
void loadFontFile(const std::string& fileName, BitmapFont& font, const LoadTarget& target, LoadReport* report);

// The loaders of the table.
void loadDescription(const std::string& fileName, FontFormat format, BitmapFont& font, const LoadTarget& target,
                     LoadReport* report);
void loadBmfont(const std::string& fileName, FontFormat format, BitmapFont& font, const LoadTarget& target,
                LoadReport* report);
void loadOneBitFont(const std::string& fileName, FontFormat format, BitmapFont& font, const LoadTarget& target,
                    LoadReport* report);

// Reads a font file whole (BMFont, BDF, PCF, PSF) through the one capped reader, gzip
// undone, held to ResourceLimits::fontFileBytes; false with `why` said ("does not exist
// or cannot be opened", "inflates past the 64 MiB limit for font files").
bool readFontFile(const std::string& fileName, ByteBlock& bytes, std::string& why);

// Fills the report of a description load that has run (load_report.cpp).
void explainDescription(const std::string& fileName, const BitmapFont& font, const LoadTarget& target,
                        LoadReport& report);

// Where a description's picture is: its name from the working directory when a file is
// there, else beside the description (a relative name whose description lies in another
// folder); `tried` lists the paths looked at, in order.
std::string findDescriptionPicture(const std::string& descriptionFile, const std::string& picture,
                                   std::string* tried = nullptr);

}  // namespace gridfont::detail
