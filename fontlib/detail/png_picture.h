// How the library brings in a picture. The two variants of the library each link one
// implementation of the PNG step: png_picture_none.cpp (no PNG support) or
// png_picture_decoder.cpp; picture_decoder.cpp is shared.
//
// decodePicture is the one way a font's picture comes in as an image: the file is read
// whole through the one capped reader (runtime/detail/file_bytes.h), its kind told by
// content (runtime/detail/picture_kind.h), then decoded at the depth asked for: BMP
// through the runtime's decodeBmp, PNG through the decoder (32-bit pixels only).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <gridfont/png.h>
#include <gridfont/records.h>
#include "runtime/detail/picture_kind.h"

namespace gridfont::detail {

bool pngPicturesSupported();
// The decoded PNG bytes in the form asked for, or null (no PNG support, or undecodable),
// with why in `detail` (Undecodable without PNG support).
ImageBuffer* decodePngPicture(std::span<const std::uint8_t> bytes, PngOutputForm form, PngDecodeDetail& detail);

enum class PictureProblem {
    None,
    Missing,         // no regular file of that name can be opened
    TooLarge,        // the file passes its kind's cap (bmpFileBytes, pngFileBytes)
    Unreadable,      // reading failed or memory ran out
    NotAPicture,     // neither BMP nor PNG
    PngUnsupported,  // PNG, in the library without PNG support
    PngDepth,        // PNG asked for at a depth other than 32
    BmpDepth,        // a true-colour BMP asked for at 8 bits
    Undecodable,     // the decoder refused it
    OverLimit,       // the image it needs passes a limit (pngPixels, pngOutputBytes, imageBytes...)
    OutOfMemory,     // an allocation failed while it was read or decoded
};

struct DecodedPicture {
    OwnedImage image;  // null unless problem is None
    PictureProblem problem = PictureProblem::None;
    PictureKind kind = PictureKind::Unknown;
    std::int32_t bmpBits = 0;  // a BMP's bits per pixel, as its header says
    // For TooLarge and OverLimit: which limit, its value and the size past it, worded to
    // follow the picture's name (limit_sentences.h), with the limits of the decode.
    std::string limitSentence;
};

// Reads and decodes the picture at `path` at `depth` bits (8, 16 or 32). PNG pictures are
// made in `pngForm` (the description loader's CompactImage, else HeaderImage).
DecodedPicture decodePicture(const std::string& path, std::int32_t depth,
                             PngOutputForm pngForm = PngOutputForm::HeaderImage);

// "does not exist or cannot be opened", "is 130 MiB, past the 128 MiB pngFileBytes
// limit", "cannot be decoded: out of memory"...: what the problem says after the
// picture's name.
std::string describePictureProblem(const DecodedPicture& picture, std::int32_t depth);

}  // namespace gridfont::detail
