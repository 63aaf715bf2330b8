/// \file
/// \brief The font file formats the library reads, and how a file's format is told.
///
/// A font file's format is told once, from its first bytes (after a gzip layer, which
/// PCF and PSF files often have), never from its name: every load, the load report,
/// fontlint and fontconv ask fontFormatOf. A file that is none of the other formats is
/// read as a description file, as loadFont always has.
///
/// | format | what it is | first bytes |
/// |--------|------------|-------------|
/// | Description | this library's own description file and its BMP or PNG picture | anything else |
/// | BmfontText, BmfontXml, BmfontBinary | AngelCode's BMFont, its pages as PNG or BMP | `info `/`common `, `<?xml`/`<font>`, `BMF` 3 |
/// | Bdf | Adobe's Glyph Bitmap Distribution Format 2.1 (X11, LED-matrix fonts) | `STARTFONT` |
/// | Pcf | X11's compiled Portable Compiled Format, plain or gzip-compressed | `\1fcp` |
/// | Psf1, Psf2 | the Linux console's PC Screen Font, plain or gzip-compressed | `36 04`, `72 B5 4A 86` |
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gridfont {

/// A font file's format, as fontFormatOf tells it.
enum class FontFormat : std::int32_t {
    Description,   ///< A description file (also any file that is none of the others, or missing).
    BmfontText,    ///< BMFont, text encoding.
    BmfontXml,     ///< BMFont, XML encoding.
    BmfontBinary,  ///< BMFont, binary encoding version 3.
    Bdf,           ///< BDF 2.1 (2.2 files read as 2.1).
    Pcf,           ///< PCF, plain or gzip-compressed.
    Psf1,          ///< PSF version 1, plain or gzip-compressed.
    Psf2,          ///< PSF version 2, plain or gzip-compressed.
    Count,         ///< The number of formats; not a format.
};

/// The format of the file named, from its first bytes; Description for a file that is
/// none of the others, cannot be opened, or is not a regular file.
[[nodiscard]] FontFormat fontFormatOf(const std::string& fileName);

/// The format's name for messages: "description", "BMFont text", "BDF", "PCF", "PSF 2"...
[[nodiscard]] std::string_view fontFormatName(FontFormat format);

/// True for the three BMFont encodings.
[[nodiscard]] constexpr bool isBmfontFormat(FontFormat format) {
    return format == FontFormat::BmfontText || format == FontFormat::BmfontXml ||
           format == FontFormat::BmfontBinary;
}

/// True for the formats of one-bit glyphs (BDF, PCF, PSF 1 and 2).
[[nodiscard]] constexpr bool isOneBitFormat(FontFormat format) {
    return format == FontFormat::Bdf || format == FontFormat::Pcf || format == FontFormat::Psf1 ||
           format == FontFormat::Psf2;
}

}  // namespace gridfont
