// The format table: every font file format the library reads, how its first bytes are
// told, and which loader fills the record (see font_load.h). One row a format.
#include <array>
#include <string_view>

#include <gridfont/limits.h>
#include "fontlib/detail/bmfont_model.h"
#include "fontlib/detail/font_load.h"
#include "fontlib/detail/gzip_bytes.h"
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

namespace {

// Views the same bytes as characters without copying them, so the result is good only while the
// bytes behind head live.
std::string_view asText(std::span<const std::uint8_t> head) {
    return {reinterpret_cast<const char*>(head.data()), head.size()};
}

bool isBmfont(std::span<const std::uint8_t> head, BmfontEncoding encoding) {
    // The head is cut to BmfontSniffBytes, or to its own size when shorter, since first() may not
    // be asked for more than there is.
    const auto found = bmfontEncodingOf(asText(head.first(std::min(head.size(), BmfontSniffBytes))));
    return found && *found == encoding;
}
bool isBmfontText(std::span<const std::uint8_t> head) { return isBmfont(head, BmfontEncoding::Text); }
bool isBmfontXml(std::span<const std::uint8_t> head) { return isBmfont(head, BmfontEncoding::Xml); }
bool isBmfontBinary(std::span<const std::uint8_t> head) { return isBmfont(head, BmfontEncoding::Binary); }
// The size is tested before any byte is indexed, so a head of 0 or 1 bytes is refused without
// being read; looksLikePsf must agree as well.
bool isPsf1(std::span<const std::uint8_t> head) { return head.size() >= 2 && head[0] == 0x36 && head[1] == 0x04 && looksLikePsf(head); }
bool isPsf2(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 0x72 && head[1] == 0xB5 && head[2] == 0x4A && head[3] == 0x86 &&
           looksLikePsf(head);
}
// Anything: the description is what every file that is no other format is read as.
bool anything(std::span<const std::uint8_t>) { return true; }

// In FontFormat order; the description row comes first and is tried last.
constexpr std::array<FontFormatRow, static_cast<std::size_t>(FontFormat::Count)> Rows = {{
    {FontFormat::Description, "description", anything, false, loadDescription},
    {FontFormat::BmfontText, "BMFont text", isBmfontText, false, loadBmfont},
    {FontFormat::BmfontXml, "BMFont XML", isBmfontXml, false, loadBmfont},
    {FontFormat::BmfontBinary, "BMFont binary", isBmfontBinary, false, loadBmfont},
    {FontFormat::Bdf, "BDF", looksLikeBdf, true, loadOneBitFont},
    {FontFormat::Pcf, "PCF", looksLikePcf, true, loadOneBitFont},
    {FontFormat::Psf1, "PSF 1", isPsf1, true, loadOneBitFont},
    {FontFormat::Psf2, "PSF 2", isPsf2, true, loadOneBitFont},
}};

// Run at compile time: fontFormatRow indexes Rows by the enum's value, so swapping the Bdf and Pcf
// rows, say, would hand each format the other's loader. Here it stops the build instead.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (static_cast<std::size_t>(Rows[i].format) != i) return false;
    return true;
}
static_assert(rowsInOrder(), "one row a format, in FontFormat order");

}  // namespace

// A value outside the table gets row 0, the description, so the returned reference is to a real
// row for any argument.
const FontFormatRow& fontFormatRow(FontFormat format) {
    const auto i = static_cast<std::size_t>(format);
    return Rows[i < Rows.size() ? i : 0];
}

FontFormat fontFormatOfHead(std::span<const std::uint8_t> head) {
    head = head.first(std::min(head.size(), FontSniffBytes));
    // Holds the start of a compressed file's content; at most 256 bytes are inflated to tell the
    // format, and only as many as gunzipHead reports are looked at.
    std::array<std::uint8_t, 256> inflated{};
    const bool gzipped = isGzip(head);
    if (gzipped) head = std::span<const std::uint8_t>(inflated.data(), gunzipHead(head, inflated));
    // Starts at 1 because row 0 matches anything and would hide the others. The first match wins.
    // Of a gzip file only rows flagged gzipped are asked, so a compressed BMFont file ends as
    // Description.
    for (std::size_t i = 1; i < Rows.size(); ++i)
        if ((!gzipped || Rows[i].gzipped) && Rows[i].matches(head)) return Rows[i].format;
    return FontFormat::Description;
}

// On true, bytes holds the whole file, already inflated if it was gzip; on false, why holds the
// reason.
bool readFontFile(const std::string& fileName, ByteBlock& bytes, std::string& why) {
    const std::uint64_t cap = resourceLimits().fontFileBytes;
    // Whole mebibytes, rounded down: a cap of 33554432 bytes reads "32 MiB".
    const std::string limit = std::to_string(cap >> 20) + " MiB";
    switch (readFileBytes(fileName.c_str(), cap, bytes)) {
    case FileRead::Read: break;
    case FileRead::Missing: why = "the file does not exist or cannot be opened"; return false;
    case FileRead::TooLarge: why = "the file is larger than the " + limit + " a font file may be"; return false;
    case FileRead::Unreadable: why = "the file cannot be read (a read error, or memory ran out)"; return false;
    }
    if (!isGzip(bytes.bytes())) return true;
    ByteBlock inflated;
    // The same cap holds for the inflated size, so a small compressed file cannot grow past what a
    // plain one may be. The output needs its own block, as bytes is the input until Done.
    switch (gunzipBytes(bytes.bytes(), cap, inflated)) {
    case Gunzip::Done: bytes = std::move(inflated); return true;
    case Gunzip::TooLarge: why = "the gzip-compressed file inflates past the " + limit + " a font file may be"; break;
    case Gunzip::Damaged: why = "the gzip-compressed file is damaged or ends early"; break;
    case Gunzip::NoMemory: why = "memory ran out while the gzip-compressed file was inflated"; break;
    }
    // Drops the compressed bytes, so a failed call does not leave them looking like font data.
    bytes.clear();
    return false;
}

void loadFontFile(const std::string& fileName, BitmapFont& font, const LoadTarget& target, LoadReport* report) {
    const FontFormat format = fontFormatOf(fileName);
    // The format goes along because loaders are shared: loadBmfont serves three rows and
    // loadOneBitFont four.
    fontFormatRow(format).load(fileName, format, font, target, report);
}

}  // namespace gridfont::detail

namespace gridfont {

FontFormat fontFormatOf(const std::string& fileName) {
    std::array<std::uint8_t, detail::FontSniffBytes> head{};
    const std::size_t got = detail::readFileHead(fileName.c_str(), head);
    // Only the bytes read are passed on, so the array's zero fill is not taken for content of a
    // short file.
    return detail::fontFormatOfHead(std::span<const std::uint8_t>(head.data(), got));
}

std::string_view fontFormatName(FontFormat format) {
    // Checked here because fontFormatRow would answer an unknown value with the description's
    // name.
    if (static_cast<std::size_t>(format) >= static_cast<std::size_t>(FontFormat::Count)) return "unknown format";
    return detail::fontFormatRow(format).name;
}

}  // namespace gridfont
