// The libpng reference decode. libpng leaves by longjmp on error, so the code between
// setjmp and any libpng call holds only trivially destructible locals; the vectors it
// fills belong to the caller's frame, which a longjmp never unwinds.
#include "tests/png/libpng_reference.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace gridfont::testing {

namespace {

// Decodes a PNG held in memory with libpng and returns its colours, or nothing when libpng gives
// up. decodeWithLibpng creates the libpng structs and owns the buffers; readWithTransforms
// requests the conversions and runs the read, during which libpng pulls its bytes through
// readFromMemory from the MemoryInput set as its io pointer. The structs are destroyed whether or
// not the read succeeded, and only a complete read is repacked.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // The position never passes size, so this subtraction cannot wrap, while position + count
    // could. png_error does not return: it jumps to the setjmp in readWithTransforms, so a
    // truncated file ends as a refused one.
    if (count > input->size - input->position) png_error(png, "read past the end of the file");
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

void ignoreWarning(png_structp, png_const_charp) {}

bool readWithTransforms(png_structp png, png_infop info, std::vector<std::uint8_t>& pixels,
                        std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_set_expand(png);    // palette to RGB, low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);  // the high byte, not rounded
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // The transforms must be requested before this call; after it the row size describes the
    // converted output.
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // The row pointers below are width * 4 bytes apart, so a longer row would run into the next
    // one and past the buffer's end.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) return false;
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to IEND, so an error after the image data refuses the file too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<ReferencePicture> decodeWithLibpng(const std::vector<std::uint8_t>& file) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    MemoryInput input{file.data(), file.size(), 0};
    png_set_read_fn(png, &input, readFromMemory);
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    const bool read = readWithTransforms(png, info, pixels, rows, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return std::nullopt;

    ReferencePicture picture;
    picture.width = static_cast<std::int32_t>(width);
    picture.height = static_cast<std::int32_t>(height);
    picture.colours.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
        const std::uint8_t* p = pixels.data() + 4 * i;
        // Bytes R, G, B, A of 1, 2, 3, 4 become 0x04010203, whatever the host's byte order.
        picture.colours[i] = static_cast<std::uint32_t>(p[3]) << 24 |
                             static_cast<std::uint32_t>(p[0]) << 16 |
                             static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    return picture;
}

}  // namespace gridfont::testing
