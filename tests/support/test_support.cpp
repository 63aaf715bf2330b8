#include "tests/support/test_support.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/backend.h"
#include "runtime/runtime_state.h"

namespace gridfont::testing {

void freshRuntime() {
    state::resetRuntime();
    installBackend(makeHeadlessBackend());
}

std::filesystem::path projectRoot() {
#ifdef GRIDFONT_SOURCE_DIR
    return GRIDFONT_SOURCE_DIR;
#else
    return std::filesystem::current_path();
#endif
}

std::optional<std::filesystem::path> sharedTestData(const std::string& sub) {
    std::filesystem::path base;
    if (const char* env = std::getenv("GRIDFONT_TESTDATA")) base = env;
    else base = projectRoot() / ".." / "shared" / "testdata";
    const auto path = base / sub;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return std::nullopt;
    return path;
}

std::optional<RgbPicture> readPngWithLibpng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    RgbPicture out;
    out.width = static_cast<std::int32_t>(image.width);
    out.height = static_cast<std::int32_t>(image.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (std::size_t i = 0; i < out.rgb.size(); ++i)
        out.rgb[i] = static_cast<std::uint32_t>(buffer[3 * i] << 16 | buffer[3 * i + 1] << 8 |
                                                buffer[3 * i + 2]);
    return out;
}

}  // namespace gridfont::testing
