// Pictures into images (see png_picture.h): one capped read, the kind told by content,
// one decode at the depth asked for. A failure says which limit stopped it, or that
// memory ran out (limit_sentences.h words it).
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gridfont/bmp.h>
#include <gridfont/image.h>
#include <gridfont/limits.h>
#include "fontlib/detail/limit_sentences.h"
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/allocation.h"
#include "runtime/detail/file_bytes.h"

namespace gridfont::detail {

namespace {

// The BMP format's own bound on a side (runtime/bmp.cpp refuses more).
constexpr std::int64_t BmpMaxSide = 32768;

// Needs four readable bytes at p. Each byte is widened before its shift, because a top byte of
// 0x80 or more shifted left by 24 would not fit a signed int. Bytes 00 01 00 00 give 256, and FF
// FF FF FF give -1.
std::int32_t littleEndian32(const std::uint8_t* p) {
    const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(u);  // two's complement, as the header's signed fields are
}

// Why decodeBmp gave null: the image its header asks for passes imageBytes (the only limit
// past the file's cap), memory ran out, or the bytes are refused.
void explainBmp(DecodedPicture& out, std::span<const std::uint8_t> bytes, std::int32_t depth, bool ranOut) {
    // The fallback verdict is set first, so every early return below keeps it. Only a proven limit
    // breach at the end replaces it, even when memory ran out too.
    out.problem = ranOut ? PictureProblem::OutOfMemory : PictureProblem::Undecodable;
    const std::int32_t bytesPerPixel = bytesPerPixelForDepth(depth);
    // The height field ends at byte 26 (22 + 4), so shorter input has no complete size to judge.
    if (bytes.size() < 26 || bytesPerPixel == 0) return;
    const std::int64_t width = littleEndian32(bytes.data() + 18);
    // A BMP height may be negative for rows stored top to bottom, so only its magnitude counts.
    // The 64-bit llabs turns -2147483648 into 2147483648, which the range check then rejects; a
    // 32-bit abs would overflow.
    const std::int64_t height = std::llabs(littleEndian32(bytes.data() + 22));
    if (width < 1 || width > BmpMaxSide || height < 1 || height > BmpMaxSide) return;
    const std::int64_t pitch = fullHeaderPitch(static_cast<std::int32_t>(width), bytesPerPixel);
    if (pitch < 0) return;
    // At most 32768 rows of 128 KiB: no overflow.
    const std::uint64_t block = FullHeaderBytes + static_cast<std::uint64_t>(pitch) * static_cast<std::uint64_t>(height);
    const std::uint64_t limit = resourceLimits().imageBytes;
    // A block that fits was not stopped by this limit, so the verdict from the top stands.
    if (withinLimit(block, limit)) return;
    out.problem = PictureProblem::OverLimit;
    out.limitSentence = bmpImageLimitSentence(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                              depth, block, limit);
}

// Called only when the decoder gave no image, so None still counts as undecodable. Every refusal
// not named here is reported as a limit, so a new PngRefusal value that is not a limit needs its
// own case.
void explainPng(DecodedPicture& out, const PngDecodeDetail& detail) {
    switch (detail.refusal) {
    case PngRefusal::None:
    case PngRefusal::Undecodable: out.problem = PictureProblem::Undecodable; return;
    case PngRefusal::OutOfMemory: out.problem = PictureProblem::OutOfMemory; return;
    default:
        out.problem = PictureProblem::OverLimit;
        out.limitSentence = pngRefusalSentence(detail);
        return;
    }
}

// Null for an unknown kind, which makes decodePicture leave limitSentence unset.
const char* fileCapName(PictureKind kind) {
    return kind == PictureKind::Png ? "pngFileBytes" : kind == PictureKind::Bmp ? "bmpFileBytes" : nullptr;
}

}  // namespace

DecodedPicture decodePicture(const std::string& path, std::int32_t depth, PngOutputForm pngForm) {
    DecodedPicture out;
    std::array<std::uint8_t, PictureHeadBytes> head{};
    const std::size_t got = readFileHead(path.c_str(), head);
    // Only the bytes actually read are examined, so the zero filling after a short file's end is
    // not taken for content.
    out.kind = pictureKindOf(std::span<const std::uint8_t>(head.data(), got));
    ByteBlock bytes;
    // The cap depends on the kind, which is why the head is read before the whole file.
    const std::uint64_t cap = pictureFileCap(out.kind, resourceLimits());
    // Unreadable covers both read errors and failed allocations; a change in this count across the
    // read tells them apart.
    const unsigned long long failuresBefore = allocationFailures();
    switch (readFileBytes(path.c_str(), cap, bytes)) {
    case FileRead::Read: break;
    case FileRead::Missing: out.problem = PictureProblem::Missing; return out;
    case FileRead::TooLarge: {
        out.problem = PictureProblem::TooLarge;
        std::error_code ec;
        // The error_code overload does not throw. If the size cannot be had, no sentence is stored
        // and describePictureProblem words the cap itself.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (const char* name = fileCapName(out.kind); name != nullptr && !ec)
            out.limitSentence = fileLimitSentence(size, cap, name);
        return out;
    }
    case FileRead::Unreadable:
        out.problem = allocationFailures() != failuresBefore ? PictureProblem::OutOfMemory : PictureProblem::Unreadable;
        return out;
    }
    // The kind again from the bytes read, in case the file changed in between.
    out.kind = pictureKindOf(bytes.bytes());
    switch (out.kind) {
    case PictureKind::Png: {
        // Tested before the depth, so a build without PNG support reports that whatever depth was
        // asked for.
        if (!pngPicturesSupported()) {
            out.problem = PictureProblem::PngUnsupported;
            return out;
        }
        if (bytesPerPixelForDepth(depth) != 4) {
            out.problem = PictureProblem::PngDepth;
            return out;
        }
        PngDecodeDetail detail;
        out.image.reset(decodePngPicture(bytes.bytes(), pngForm, detail));
        if (!out.image) explainPng(out, detail);
        return out;
    }
    case PictureKind::Bmp: {
        // Bits per pixel, low byte first: 18 00 in hex gives 24. It is kept in the result because
        // describePictureProblem quotes it.
        if (bytes.size() >= 30) out.bmpBits = bytes.data()[28] | bytes.data()[29] << 8;
        if (bytesPerPixelForDepth(depth) == 1 && out.bmpBits > 8) {
            out.problem = PictureProblem::BmpDepth;
            return out;
        }
        // Counted afresh, so allocation failures during the file read are not blamed on the
        // decode.
        const unsigned long long decodeFailuresBefore = allocationFailures();
        out.image.reset(decodeBmp(bytes.data(), bytes.size(), depth));
        if (!out.image) explainBmp(out, bytes.bytes(), depth, allocationFailures() != decodeFailuresBefore);
        return out;
    }
    case PictureKind::Unknown: out.problem = PictureProblem::NotAPicture; return out;
    }
    return out;
}

// Pass the depth given to decodePicture, since the PngDepth sentence quotes it.
std::string describePictureProblem(const DecodedPicture& picture, std::int32_t depth) {
    const ResourceLimits& limits = resourceLimits();
    // The shift rounds down to whole MiB: 67108864 bytes read as 64 MiB, but 1572864 as 1 MiB.
    const auto mib = [](std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; };
    switch (picture.problem) {
    case PictureProblem::None: return "was read";
    case PictureProblem::Missing: return "does not exist or cannot be opened";
    case PictureProblem::TooLarge:
        if (!picture.limitSentence.empty()) return picture.limitSentence;
        return picture.kind == PictureKind::Png   ? "is larger than the " + mib(limits.pngFileBytes) + " a PNG file may be"
               : picture.kind == PictureKind::Bmp ? "is larger than the " + mib(limits.bmpFileBytes) + " a BMP file may be"
                                                  : "is too large to be a picture this library reads";
    case PictureProblem::Unreadable: return "cannot be read (a read error)";
    case PictureProblem::NotAPicture: return "is neither a PNG nor a BMP picture";
    case PictureProblem::PngUnsupported: return "is PNG, and this build reads no PNG pictures";
    case PictureProblem::PngDepth:
        return "is PNG (32-bit pixels) and the font is made at " + std::to_string(depth) + " bits";
    case PictureProblem::BmpDepth:
        return "has " + std::to_string(picture.bmpBits) + "-bit pixels, which 8-bit glyphs cannot hold";
    case PictureProblem::Undecodable:
        return picture.kind == PictureKind::Png ? "cannot be decoded as a PNG picture"
                                                : "is not a BMP picture this library reads (uncompressed, 1 to 32 bits per pixel)";
    // Both explainBmp and explainPng store the sentence when they set OverLimit, so no fallback
    // wording is kept here.
    case PictureProblem::OverLimit: return picture.limitSentence;
    case PictureProblem::OutOfMemory:
        return picture.image ? "was read" : "cannot be read or decoded: out of memory";
    }
    return "cannot be read";
}

}  // namespace gridfont::detail
