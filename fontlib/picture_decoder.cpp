// Pictures into images (see png_picture.h): one capped read, the kind told by content,
// one decode at the depth asked for.
#include <array>

#include <gridfont/bmp.h>
#include <gridfont/limits.h>
#include "fontlib/detail/png_picture.h"
#include "runtime/detail/file_bytes.h"

namespace gridfont::detail {

DecodedPicture decodePicture(const std::string& path, std::int32_t depth, PngOutputForm pngForm) {
    DecodedPicture out;
    std::array<std::uint8_t, PictureHeadBytes> head{};
    const std::size_t got = readFileHead(path.c_str(), head);
    out.kind = pictureKindOf(std::span<const std::uint8_t>(head.data(), got));
    ByteBlock bytes;
    switch (readFileBytes(path.c_str(), pictureFileCap(out.kind, resourceLimits()), bytes)) {
    case FileRead::Read: break;
    case FileRead::Missing: out.problem = PictureProblem::Missing; return out;
    case FileRead::TooLarge: out.problem = PictureProblem::TooLarge; return out;
    case FileRead::Unreadable: out.problem = PictureProblem::Unreadable; return out;
    }
    // The kind again from the bytes read, in case the file changed in between.
    out.kind = pictureKindOf(bytes.bytes());
    switch (out.kind) {
    case PictureKind::Png:
        if (!pngPicturesSupported()) {
            out.problem = PictureProblem::PngUnsupported;
            return out;
        }
        if (bytesPerPixelForDepth(depth) != 4) {
            out.problem = PictureProblem::PngDepth;
            return out;
        }
        out.image.reset(decodePngPicture(bytes.bytes(), pngForm));
        break;
    case PictureKind::Bmp:
        if (bytes.size() >= 30) out.bmpBits = bytes.data()[28] | bytes.data()[29] << 8;
        if (bytesPerPixelForDepth(depth) == 1 && out.bmpBits > 8) {
            out.problem = PictureProblem::BmpDepth;
            return out;
        }
        out.image.reset(decodeBmp(bytes.data(), bytes.size(), depth));
        break;
    case PictureKind::Unknown: out.problem = PictureProblem::NotAPicture; return out;
    }
    if (!out.image) out.problem = PictureProblem::Undecodable;
    return out;
}

std::string describePictureProblem(const DecodedPicture& picture, std::int32_t depth) {
    const ResourceLimits& limits = resourceLimits();
    const auto mib = [](std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; };
    switch (picture.problem) {
    case PictureProblem::None: return "was read";
    case PictureProblem::Missing: return "does not exist or cannot be opened";
    case PictureProblem::TooLarge:
        return picture.kind == PictureKind::Png   ? "is larger than the " + mib(limits.pngFileBytes) + " a PNG file may be"
               : picture.kind == PictureKind::Bmp ? "is larger than the " + mib(limits.bmpFileBytes) + " a BMP file may be"
                                                  : "is too large to be a picture this library reads";
    case PictureProblem::Unreadable: return "cannot be read (a read error, or memory ran out)";
    case PictureProblem::NotAPicture: return "is neither a PNG nor a BMP picture";
    case PictureProblem::PngUnsupported: return "is PNG, and this build reads no PNG pictures";
    case PictureProblem::PngDepth:
        return "is PNG (32-bit pixels) and the font is made at " + std::to_string(depth) + " bits";
    case PictureProblem::BmpDepth:
        return "has " + std::to_string(picture.bmpBits) + "-bit pixels, which 8-bit glyphs cannot hold";
    case PictureProblem::Undecodable:
        return picture.kind == PictureKind::Png ? "cannot be decoded as a PNG picture"
                                                : "is not a BMP picture this library reads (uncompressed, 1 to 32 bits per pixel)";
    }
    return "cannot be read";
}

}  // namespace gridfont::detail
