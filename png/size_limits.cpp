// Header sizes against the process's limits. The header alone fixes the exact inflated
// size and the output block, so a picture too large to hold is refused here, having cost
// only its chunk list.
#include "png/detail/size_limits.h"

#include <gridfont/limits.h>

#include "png/detail/checked_size.h"
#include "png/detail/inflate.h"
#include "png/detail/output_forms.h"

namespace gridfont::png {

bool sizesWithinLimits(const PngDecoder& decoder, PngOutputForm form) {
    const ResourceLimits& limits = resourceLimits();
    const auto width = static_cast<std::uint64_t>(decoder.width);
    const auto height = static_cast<std::uint64_t>(decoder.height);
    if (!withinLimit(width, limits.pngWidth) || !withinLimit(height, limits.pngHeight))
        return false;
    if (!CheckedSize(width, UINT64_MAX).times(height, UINT64_MAX).within(limits.pngPixels).fits())
        return false;
    const std::int32_t inflated = expectedDataSize(decoder);
    if (inflated < 0 || !withinLimit(static_cast<std::uint64_t>(inflated), limits.pngInflatedBytes))
        return false;
    // An unknown form fails later, after the whole file is read, as it always has.
    OutputLayout layout{};
    if (describeOutput(form, decoder.width, decoder.height, layout) &&
        !withinLimit(layout.blockBytes, limits.pngOutputBytes))
        return false;
    return true;
}

}  // namespace gridfont::png
