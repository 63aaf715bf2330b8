// Pictures for the linter, decoded without a screen through the font loader's own picture
// decoder (fontlib/detail/png_picture.h): PNG or BMP told by content, the same caps.
#include <cstdio>
#include <cstring>

#include "fontlib/detail/png_picture.h"
#include "tools/fontlint/lint.h"

namespace gridfont::lint {

namespace {

bool copyPixels(ImageBuffer* image, LintPicture& picture) {
    ImageLayout l;
    if (!describeImage(image, l) || l.bytesPerPixel != 4) return false;
    picture.width = l.width;
    picture.height = l.height;
    picture.argb.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height));
    for (std::int32_t y = 0; y < l.height; ++y)
        std::memcpy(picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width),
                    l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch),
                    static_cast<std::size_t>(l.width) * 4);
    return true;
}

}  // namespace

bool readLintPicture(const std::string& path, LintPicture& picture, std::int32_t& bits, bool& isPng,
                     std::string& why) {
    // The loader's own reader and decoder: the same caps, the same kinds, told by content.
    detail::DecodedPicture decoded = detail::decodePicture(path, 32);
    isPng = decoded.kind == detail::PictureKind::Png;
    bits = isPng ? 32 : decoded.bmpBits;
    if (!decoded.image) {
        // fontlint's own words for the two commonest faults, as it has always said them.
        why = decoded.problem == detail::PictureProblem::Missing       ? "does not exist or cannot be read"
              : decoded.problem == detail::PictureProblem::NotAPicture ? "is neither a BMP nor a PNG picture"
                                                                       : detail::describePictureProblem(decoded, 32);
        return false;
    }
    const bool ok = copyPixels(decoded.image.get(), picture);
    if (ok && !isPng && bits <= 8) {
        const detail::DecodedPicture indexed = detail::decodePicture(path, 8);
        ImageLayout l;
        if (describeImage(indexed.image.get(), l))
            for (std::int32_t y = 0; y < l.height; ++y)
                picture.indices.insert(picture.indices.end(), l.pixels + static_cast<std::size_t>(y) * l.pitch,
                                       l.pixels + static_cast<std::size_t>(y) * l.pitch + l.width);
    }
    if (!ok) why = "cannot be decoded";
    return ok;
}

}  // namespace gridfont::lint
