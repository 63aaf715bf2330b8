// The read-ahead of a description: the same settings in the same order as loadFont, and
// the glyph rectangles turned into image block sizes by the runtime's own size rules
// (fullHeaderPitch, the 1 GiB ceiling), so a refused image costs nothing here either.
#include "fuzz/load_budget.h"

#include <cstdlib>

#include <gridfont/description.h>
#include <gridfont/image.h>
#include "fontlib/detail/description_format.h"

namespace gridfont::fuzz {

namespace {

constexpr std::int64_t ImageCeiling = std::int64_t{1} << 30;

std::int32_t sideLength(std::int32_t a, std::int32_t b) {
    const std::int64_t size = std::llabs(std::int64_t{a} - b) + 1;
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
}

// The block imageCreate would allocate for a glyph of the font's depth; 0 when refused.
std::uint64_t glyphBlockBytes(std::int32_t width, std::int32_t height, std::int32_t depth) {
    const std::int32_t bytesPerPixel = bytesPerPixelForDepth(depth);
    if (bytesPerPixel == 0) return 0;
    const std::int64_t pitch = fullHeaderPitch(width, bytesPerPixel);
    if (pitch < 0) return 0;
    const std::int64_t total = static_cast<std::int64_t>(FullHeaderBytes) + pitch * height;
    return total > ImageCeiling ? 0 : static_cast<std::uint64_t>(total);
}

}  // namespace

LoadPlan planLoad(std::string_view description) {
    LoadPlan plan;
    SettingFile file = SettingFile::fromText(description);
    readSettingNumber(file);  // version
    plan.picture = readSettingLine(file);
    const std::string format = readSettingLine(file);
    plan.depth = readSettingNumber(file);
    readSettingLine(file);    // drawing mode
    readSettingNumber(file);  // spacing
    const std::int32_t count = readSettingNumber(file);
    readSettingNumber(file);  // lines per character
    plan.firstCode = readSettingNumber(file);

    const PictureFormat kind = pictureFormatOf(plan.picture, format);
    plan.opensPicture = kind == PictureFormat::Bmp || kind == PictureFormat::Png;

    for (std::int32_t i = 0; i < count && !file.atEnd(); ++i) {
        const std::int32_t x1 = readSettingNumber(file), y1 = readSettingNumber(file);
        const std::int32_t x2 = readSettingNumber(file), y2 = readSettingNumber(file);
        plan.glyphBytes += glyphBlockBytes(sideLength(x2, x1), sideLength(y2, y1), plan.depth);
        if (plan.glyphBytes > GlyphBudgetBytes) break;  // the answer is known
    }
    return plan;
}

bool withinLimits(const LoadPlan& plan) {
    if (plan.glyphBytes > GlyphBudgetBytes) return false;
    // A name without '/' (anywhere, so a NUL cut cannot hide one) stays in the workspace.
    return !plan.opensPicture || plan.picture.find('/') == std::string::npos;
}

}  // namespace gridfont::fuzz
