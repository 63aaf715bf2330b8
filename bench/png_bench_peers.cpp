// Thin wrappers over the peers' public APIs; nothing here is timed on its own.
#include "bench/png_bench_peers.h"

#include <png.h>
#include <spng.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace gridfont::bench {

namespace {

// Callers rely on this never returning: the code after each failed check uses the pointer or size
// without testing it again.
[[noreturn]] void peerFailed(const char* peer, const CorpusImage& image, const char* why) {
    std::fprintf(stderr, "png_bench: %s failed on %s: %s\n", peer, image.name.c_str(), why);
    std::exit(1);
}

struct MemoryReader {
    const CorpusImage* image;
    // Bytes already handed to libpng. It stays at or below file.size(), so the subtraction in
    // readFromMemory cannot wrap.
    std::size_t at;
};

// libpng requires its error callback not to return. Exiting here meets that, so decodeWithLibpng
// needs no setjmp.
[[noreturn]] void libpngError(png_structp png, png_const_charp message) {
    peerFailed("libpng", *static_cast<MemoryReader*>(png_get_io_ptr(png))->image, message);
}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    const std::vector<std::uint8_t>& file = reader->image->file;
    // png_error ends in libpngError, so the copy runs only when the whole range fits: with 100
    // bytes and at = 90, a request for 12 exceeds the 10 left and stops here.
    if (length > file.size() - reader->at) png_error(png, "read past the end of the file");
    std::memcpy(out, file.data() + reader->at, length);
    reader->at += length;
}

}  // namespace

// Three versions are asked of the libraries at run time; the stb_image entry is fixed text.
std::string peerVersions() {
    return std::string("libpng ") + png_get_libpng_ver(nullptr) + ", libspng " +
           spng_version_string() + ", stb_image (Debian libstb), zlib " + zlibVersion();
}

RgbaPixels decodeWithLibpng(const CorpusImage& image) {
    MemoryReader reader{&image, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, libpngError, nullptr);
    png_infop info = png_create_info_struct(png);
    if (png == nullptr || info == nullptr) peerFailed("libpng", image, "out of memory");
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    png_set_expand(png);  // palette -> RGB, tRNS -> alpha, low-bit grey -> 8 bits
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
    // Must come before png_read_update_info. The returned pass count can be ignored because
    // png_read_image loops over the passes itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    RgbaPixels out;
    out.width = static_cast<std::int32_t>(png_get_image_width(png, info));
    out.height = static_cast<std::int32_t>(png_get_image_height(png, info));
    // Measured after the update, so it describes converted rows: 16-bit grey, 640 wide, goes from
    // 1280 bytes to 640, then 1920 as RGB and 2560 with alpha.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<std::size_t>(out.width) * 4)
        peerFailed("libpng", image, "not RGBA8");
    out.bytes.reset(static_cast<std::uint8_t*>(std::malloc(rowBytes * out.height)));
    if (!out.bytes) peerFailed("libpng", image, "out of memory");
    // Adam7 passes return to the same rows, so the whole picture needs row pointers up front.
    std::vector<png_bytep> rows(static_cast<std::size_t>(out.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = out.bytes.get() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

RgbaPixels decodeWithSpng(const CorpusImage& image) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) peerFailed("libspng", image, "out of memory");
    std::size_t length = 0;
    spng_ihdr ihdr{};
    int error = spng_set_png_buffer(ctx.get(), image.file.data(), image.file.size());
    // Each step runs only if the previous ones succeeded, so error keeps the first failure for the
    // message below.
    if (error == 0) error = spng_get_ihdr(ctx.get(), &ihdr);
    if (error == 0) error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length);
    if (error != 0) peerFailed("libspng", image, spng_strerror(error));

    RgbaPixels out;
    out.width = static_cast<std::int32_t>(ihdr.width);
    out.height = static_cast<std::int32_t>(ihdr.height);
    out.bytes.reset(static_cast<std::uint8_t*>(std::malloc(length)));
    if (!out.bytes) peerFailed("libspng", image, "out of memory");
    error = spng_decode_image(ctx.get(), out.bytes.get(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (error != 0) peerFailed("libspng", image, spng_strerror(error));
    return out;
}

RgbaPixels decodeWithStb(const CorpusImage& image) {
    RgbaPixels out;
    int channelsInFile = 0;
    // Assigning the whole unique_ptr replaces the deleter too, so stb_image's block goes to
    // stbi_image_free instead of the default std::free.
    out.bytes = {stbi_load_from_memory(image.file.data(), static_cast<int>(image.file.size()),
                                       &out.width, &out.height, &channelsInFile, 4),
                 stbi_image_free};
    if (!out.bytes) peerFailed("stb_image", image, stbi_failure_reason());
    return out;
}

void inflateImageData(const CorpusImage& image, std::uint8_t* out) {
    // In and out: capacity of out on entry, bytes written on return. A stream that ends early can
    // still give Z_OK, hence the length comparison as well.
    uLongf length = static_cast<uLongf>(image.inflatedBytes);
    if (uncompress(out, &length, image.idat.data(), static_cast<uLong>(image.idat.size())) !=
            Z_OK ||
        length != image.inflatedBytes)
        peerFailed("uncompress", image, "the IDAT stream did not inflate");
}

}  // namespace gridfont::bench
