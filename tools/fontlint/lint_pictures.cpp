// Pictures for the linter, decoded without a screen: PNG through the project's decoder,
// BMP through the runtime's BMP reader into a 32-bit image.
#include <cstdio>
#include <cstring>

#include <gridfont/bmp.h>
#include <gridfont/png.h>
#include "fontlib/detail/bmfont_load.h"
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
    std::string bytes;
    if (!detail::readBmfontBytes(path, bytes)) {
        why = "does not exist or cannot be read";
        return false;
    }
    if (bytes.empty()) {
        why = "is empty";
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    isPng = bytes.size() >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    ImageBuffer* image = nullptr;
    if (isPng) {
        bits = 32;
        image = decodePng(data, static_cast<std::int32_t>(bytes.size()), PngOutputForm::HeaderImage);
        if (image == nullptr) why = "cannot be decoded as a PNG picture";
    } else if (bytes.size() >= 30 && data[0] == 'B' && data[1] == 'M') {
        bits = data[28] | data[29] << 8;
        image = decodeBmp(data, bytes.size(), 32);
        if (image == nullptr) why = "is not a BMP picture the library reads (uncompressed, 1 to 32 bits per pixel)";
    } else {
        why = "is neither a BMP nor a PNG picture";
        return false;
    }
    if (image == nullptr) return false;
    const bool ok = copyPixels(image, picture);
    imageDestroy(image);
    if (ok && !isPng && bits <= 8) {
        ImageBuffer* indexed = decodeBmp(data, bytes.size(), 8);
        ImageLayout l;
        if (describeImage(indexed, l))
            for (std::int32_t y = 0; y < l.height; ++y)
                picture.indices.insert(picture.indices.end(), l.pixels + static_cast<std::size_t>(y) * l.pitch,
                                       l.pixels + static_cast<std::size_t>(y) * l.pitch + l.width);
        imageDestroy(indexed);
    }
    if (!ok) why = "cannot be decoded";
    return ok;
}

}  // namespace gridfont::lint
