// BMFont's binary encoding, version 3: "BMF", the version byte, then blocks of one type
// byte, a 32-bit little-endian size and that many bytes. Every read is checked against
// the bytes that remain, so a file cut anywhere ends with a problem naming the offset.
// Blocks of unknown type are skipped by their size.
#include "fontlib/detail/bmfont_model.h"

namespace gridfont::detail {

namespace {

constexpr std::size_t HeaderBytes = 4;
constexpr std::size_t BlockHeaderBytes = 5;
// A minimum, unlike the two entry sizes below: a longer common block is accepted and its tail
// ignored.
constexpr std::size_t CommonBytes = 15;
constexpr std::size_t CharBytes = 20;
constexpr std::size_t KerningBytes = 10;
// Unscoped, so the enumerators compare directly with the 32-bit type value in the switch below.
enum BlockType : std::uint8_t { InfoBlock = 1, CommonBlock = 2, PagesBlock = 3, CharsBlock = 4, KerningBlock = 5 };

std::uint32_t u8(const unsigned char* p) { return p[0]; }
// Low byte first: the bytes 34 12 give 0x1234.
std::uint32_t u16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Two's complement by hand: FE FF reads as 65534, and 65534 - 65536 gives -2.
std::int64_t s16(const unsigned char* p) {
    const std::uint32_t v = u16(p);
    return v >= 0x8000 ? std::int64_t{v} - 0x10000 : std::int64_t{v};
}

std::string offsetPlace(std::size_t offset) { return "byte " + std::to_string(offset); }

// Char ids and kerning ids are unsigned 32-bit numbers here; 0xFFFFFFFF is the
// invalid-char glyph, which the text and XML encodings write as -1, and is passed on so.
std::int64_t charId(const unsigned char* p) {
    // Just this one value becomes negative. Other large ids stay positive in 64 bits, so
    // validateBmfont can refuse them by range instead of seeing them wrapped.
    const std::uint32_t v = u32(p);
    return v == 0xFFFFFFFFu ? BmfontInvalidCharId : std::int64_t{v};
}

}  // namespace

// Walks the blocks in file order and fills raw as it goes, so raw may be partly filled when this
// returns false. No block is required and no order is imposed here: a file of just the header
// succeeds, and validateBmfont then reports the absent common block. Repeated chars, pages or
// kerning blocks append to the same lists.
bool parseBmfontBinary(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem) {
    // Unsigned, so that bytes from 0x80 up are not sign-extended when the readers combine them.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // The size test comes first; it is also what makes reading data[3] below valid.
    if (size < HeaderBytes || bytes.substr(0, 3) != "BMF") {
        problem = {"the file is not a binary BMFont file", 0, ""};
        return false;
    }
    // Versions 1 and 2 do reach this point, because bmfontEncodingOf recognises them as binary.
    if (data[3] != 3) {
        problem = {"binary BMFont version " + std::to_string(data[3]) + " is not read (only version 3)", 0,
                   offsetPlace(3)};
        return false;
    }
    std::size_t at = HeaderBytes;
    while (at < size) {
        if (size - at < BlockHeaderBytes) {
            problem = {"the file ends inside a block header", 0, offsetPlace(at)};
            return false;
        }
        const std::uint32_t type = data[at];
        const std::size_t length = u32(data + at + 1);
        const std::size_t start = at + BlockHeaderBytes;
        // Compared by subtraction, since start + length could wrap where size_t is 32 bits; start
        // is at most size after the check above. In a 20-byte file the first block has at 4 and
        // start 9, so a length of 11 passes and 12 is refused.
        if (length > size - start) {
            problem = {"block " + std::to_string(type) + " claims " + std::to_string(length) + " bytes; " +
                           std::to_string(size - start) + " remain",
                       0, offsetPlace(at)};
            return false;
        }
        const unsigned char* block = data + start;
        switch (type) {
        case InfoBlock:
            // Only fontSize (int16, first) is kept; the rest of the block is not needed.
            if (length >= 2) raw.infoSize = s16(block);
            break;
        case CommonBlock:
            if (length < CommonBytes) {
                problem = {"the common block has " + std::to_string(length) + " bytes, not 15", 0, offsetPlace(at)};
                return false;
            }
            raw.hasCommon = true;
            raw.lineHeight = u16(block);
            raw.base = u16(block + 2);
            raw.scaleW = u16(block + 4);
            raw.scaleH = u16(block + 6);
            raw.pages = u16(block + 8);
            // Only the top bit of this byte counts: 0x80 gives 1, 0x01 gives 0.
            raw.packed = (u8(block + 10) & 0x80) != 0 ? 1 : 0;
            break;
        case PagesBlock: {
            // Names lie end to end, each closed by a zero byte. For "a.png" and "b.png" the length
            // is 12: k goes 0, 6, 12 and the loop ends. An empty name is still stored, and
            // validateBmfont refuses it.
            std::size_t k = 0;
            while (k < length) {
                std::size_t end = k;
                while (end < length && block[end] != 0) ++end;
                if (end == length) {
                    problem = {"a page name in the pages block has no terminating zero byte", 0,
                               offsetPlace(start + k)};
                    return false;
                }
                RawBmfontPage page;
                // The block holds no ids, so a page's position in the list is its id.
                page.id = static_cast<std::int64_t>(raw.pageList.size());
                page.file = std::string(reinterpret_cast<const char*>(block + k), end - k);
                raw.pageList.push_back(std::move(page));
                k = end + 1;
            }
            break;
        }
        case CharsBlock:
            if (length % CharBytes != 0) {
                problem = {"the chars block's " + std::to_string(length) + " bytes are not whole 20-byte entries",
                           0, offsetPlace(at)};
                return false;
            }
            // The length is a whole number of entries here, so the fixed offsets up to p + 19 stay
            // inside the block.
            for (std::size_t k = 0; k < length; k += CharBytes) {
                const unsigned char* p = block + k;
                RawBmfontChar c;
                c.id = charId(p);
                c.x = u16(p + 4);
                c.y = u16(p + 6);
                c.width = u16(p + 8);
                c.height = u16(p + 10);
                // Offsets and advance are signed, unlike the position and size above.
                c.xoffset = s16(p + 12);
                c.yoffset = s16(p + 14);
                c.xadvance = s16(p + 16);
                c.page = u8(p + 18);
                c.chnl = u8(p + 19);
                // Binary files have no line numbers, so the place carries the position: entry 2 of
                // a block whose data starts at byte 100 is at byte 140.
                c.place = "chars block entry " + std::to_string(k / CharBytes) + " (" + offsetPlace(start + k) + ")";
                raw.chars.push_back(std::move(c));
            }
            break;
        case KerningBlock:
            if (length % KerningBytes != 0) {
                problem = {"the kerning block's " + std::to_string(length) +
                               " bytes are not whole 10-byte entries",
                           0, offsetPlace(at)};
                return false;
            }
            for (std::size_t k = 0; k < length; k += KerningBytes) {
                const unsigned char* p = block + k;
                RawBmfontKerning pair;
                pair.first = charId(p);
                pair.second = charId(p + 4);
                pair.amount = s16(p + 8);
                pair.place = "kerning block entry " + std::to_string(k / KerningBytes);
                raw.kernings.push_back(std::move(pair));
            }
            break;
        default:
            break;  // unknown blocks
        }
        // Moves on by at least the five header bytes, even for an empty block, so the loop ends;
        // the length check keeps this at or below size.
        at = start + length;
    }
    return true;
}

}  // namespace gridfont::detail
