// Header sizes against the process's limits. The header alone fixes the exact inflated
// size and the output block, so a picture too large to hold is refused here, having cost
// only its chunk list.
#include "png/detail/size_limits.h"

#include <gridfont/limits.h>

#include "png/detail/inflate.h"
#include "png/detail/output_forms.h"

namespace gridfont::png {

bool sizesWithinLimits(PngDecoder& decoder, PngOutputForm form) {
    const ResourceLimits& limits = resourceLimits();
    const auto width = static_cast<std::uint64_t>(decoder.width);
    const auto height = static_cast<std::uint64_t>(decoder.height);
    if (!withinLimit(width, limits.pngWidth)) return refuse(decoder, PngRefusal::Width, width, limits.pngWidth);
    if (!withinLimit(height, limits.pngHeight)) return refuse(decoder, PngRefusal::Height, height, limits.pngHeight);
    // Both sides are below 2^31: the product fits 64 bits.
    if (!withinLimit(width * height, limits.pngPixels))
        return refuse(decoder, PngRefusal::Pixels, width * height, limits.pngPixels);
    const std::int32_t inflated = expectedDataSize(decoder);
    if (inflated < 0) return false;
    if (!withinLimit(static_cast<std::uint64_t>(inflated), limits.pngInflatedBytes))
        return refuse(decoder, PngRefusal::InflatedBytes, static_cast<std::uint64_t>(inflated),
                      limits.pngInflatedBytes);
    // An unknown form fails later, after the whole file is read, as it always has.
    OutputLayout layout{};
    if (describeOutput(form, decoder.width, decoder.height, layout)) {
        if (!withinLimit(layout.blockBytes, limits.pngOutputBytes))
            return refuse(decoder, PngRefusal::OutputBytes, layout.blockBytes, limits.pngOutputBytes);
        // The output block is an image block, held to the image limit when it is made:
        // refused here already, before anything is inflated for it.
        if (!withinLimit(layout.blockBytes, limits.imageBytes))
            return refuse(decoder, PngRefusal::ImageBytes, layout.blockBytes, limits.imageBytes);
    }
    return true;
}

}  // namespace gridfont::png
