// libpng writing into a growing byte vector. A libpng error here means the harness is
// broken, so the error handler ends the program instead of unwinding through setjmp.
#include "bench/png_bench_writer.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace gridfont::bench {

namespace {

// Compresses picture rows into PNG bytes held in memory. encodePng sets up libpng, declares the
// header and any palette, then passes row pointers, and libpng calls appendBytes back with each
// piece of output. The two share encodePng's local vector through libpng's io pointer, so the
// callbacks may run only while that call is active.
constexpr int CompressionLevel = 6;

[[noreturn]] void writeFailed(png_structp, png_const_charp message) {
    std::fprintf(stderr, "png_bench: libpng could not write the corpus: %s\n", message);
    std::abort();
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encodePng(PictureKind kind, const PictureSamples& samples) {
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writeFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    // png_create_info_struct returns null for a null png, so one check after both calls covers
    // either failure.
    if (png == nullptr || info == nullptr) writeFailed(png, "out of memory");
    png_set_write_fn(png, &file, appendBytes, noFlush);
    png_set_compression_level(png, CompressionLevel);

    // Eight-bit RGBA stands for Rgba, RgbaAdam7 and FontSheet; the other kinds override it below.
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    if (kind == PictureKind::Rgb) colourType = PNG_COLOR_TYPE_RGB;
    if (kind == PictureKind::Palette) colourType = PNG_COLOR_TYPE_PALETTE;
    if (kind == PictureKind::Grey16) {
        colourType = PNG_COLOR_TYPE_GRAY;
        depth = 16;
    }
    const int interlace = kind == PictureKind::RgbaAdam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    png_set_IHDR(png, info, static_cast<png_uint_32>(samples.width),
                 static_cast<png_uint_32>(samples.height), depth, colourType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, because PLTE precedes the image data in the
    // file.
    if (kind == PictureKind::Palette) {
        std::vector<png_color> palette;
        for (const PaletteEntry& e : samples.palette) palette.push_back({e.red, e.green, e.blue});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }

    // libpng wants one non-const pointer per row. With rowBytes 8, row 3 starts at byte 24. The
    // pointers refer into samples.rows, so nothing is copied.
    std::vector<png_bytep> rows(static_cast<std::size_t>(samples.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(samples.rows.data() +
                                        y * static_cast<std::size_t>(samples.rowBytes));
    png_write_info(png, info);
    png_write_image(png, rows.data());  // interlaces by itself for Adam7
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

}  // namespace gridfont::bench
