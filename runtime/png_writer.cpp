// A small PNG writer: 8-bit RGB or RGBA, filter type 0 on every row, zlib level 6. Rows
// are deflated and written as they come (IDAT chunks of PngIdatBytes), so a picture costs
// one row and the deflater's state beyond what the caller holds; and any image layout as
// the RGB it shows (the page of a screenshot, handed in).
#include "runtime/detail/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include <gridfont/colour.h>

namespace gridfont {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The file as it is written: chunks go out as they are made, each with its CRC.
class ChunkWriter {
public:
    explicit ChunkWriter(std::FILE* file) : file_(file) {}
    bool put(const char type[4], const std::uint8_t* data, std::size_t size) {
        std::vector<std::uint8_t> head;
        putBigEndian(head, static_cast<std::uint32_t>(size));
        head.insert(head.end(), type, type + 4);
        uLong crc = crc32(0L, head.data() + 4, 4);
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        std::vector<std::uint8_t> tail;
        putBigEndian(tail, static_cast<std::uint32_t>(crc));
        return std::fwrite(head.data(), 1, head.size(), file_) == head.size() &&
               (size == 0 || std::fwrite(data, 1, size, file_) == size) &&
               std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
    }

private:
    std::FILE* file_;
};

// Deflates rows as they come and writes an IDAT chunk each time IdatBytes of compressed
// data are ready, so that neither the filtered rows nor the compressed stream is ever held
// whole. The stream is one zlib stream at level 6, split over the chunks.
class ImageDataWriter {
public:
    explicit ImageDataWriter(ChunkWriter& chunks) : chunks_(chunks), out_(PngIdatBytes) {
        ok_ = deflateInit(&stream_, 6) == Z_OK;
        started_ = ok_;
    }
    ~ImageDataWriter() {
        if (started_) deflateEnd(&stream_);
    }
    ImageDataWriter(const ImageDataWriter&) = delete;
    ImageDataWriter& operator=(const ImageDataWriter&) = delete;

    bool add(const std::uint8_t* bytes, std::size_t size) { return run(bytes, size, Z_NO_FLUSH); }
    bool finish() { return run(nullptr, 0, Z_FINISH); }

private:
    bool run(const std::uint8_t* bytes, std::size_t size, int flush) {
        if (!ok_) return false;
        stream_.next_in = const_cast<Bytef*>(bytes);  // zlib's input pointer is not const
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = out_.data() + used_;
            stream_.avail_out = static_cast<uInt>(out_.size() - used_);
            const int result = deflate(&stream_, flush);
            used_ = out_.size() - stream_.avail_out;
            if (result == Z_STREAM_ERROR) return ok_ = false;
            if (used_ == out_.size() || (result == Z_STREAM_END && used_ > 0)) {
                if (!chunks_.put("IDAT", out_.data(), used_)) return ok_ = false;
                used_ = 0;
            }
            if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0)
                return true;
        }
    }

    ChunkWriter& chunks_;
    z_stream stream_{};
    std::vector<std::uint8_t> out_;
    std::size_t used_ = 0;
    bool ok_ = false;
    bool started_ = false;
};

}  // namespace

bool writePngRows(const std::string& fileName, std::int32_t width, std::int32_t height, bool alpha,
                  const PngRowSource& rowOf) {
    if (width < 1 || height < 1) return false;
    const int channels = alpha ? 4 : 3;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(fileName.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    if (std::fwrite(PngSignature.data(), 1, PngSignature.size(), out.get()) != PngSignature.size()) return false;
    ChunkWriter chunks(out.get());
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    const std::uint8_t colourType = alpha ? 6 : 2;
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits, deflate, filter 0, no interlace
    if (!chunks.put("IHDR", header.data(), header.size())) return false;
    {
        ImageDataWriter data(chunks);
        const auto w = static_cast<std::size_t>(width);
        std::vector<std::uint32_t> pixels(w);
        // One row after filter type 0: R, G, B, and A when there are four channels.
        std::vector<std::uint8_t> row(1 + static_cast<std::size_t>(channels) * w);
        for (std::int32_t y = 0; y < height; ++y) {
            rowOf(y, pixels.data());
            std::uint8_t* at = row.data() + 1;
            for (const std::uint32_t p : pixels) {
                *at++ = static_cast<std::uint8_t>(p >> 16);
                *at++ = static_cast<std::uint8_t>(p >> 8);
                *at++ = static_cast<std::uint8_t>(p);
                if (alpha) *at++ = static_cast<std::uint8_t>(p >> 24);
            }
            if (!data.add(row.data(), row.size())) return false;
        }
        if (!data.finish()) return false;
    }
    return chunks.put("IEND", nullptr, 0) && std::fflush(out.get()) == 0;
}

namespace {

// Rows read out of a whole picture held by the caller.
bool writePng(const std::string& fileName, std::int32_t width, std::int32_t height,
              const std::vector<std::uint32_t>& pixels, bool alpha) {
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    return writePngRows(fileName, width, height, alpha, [&](std::int32_t y, std::uint32_t* row) {
        const auto w = static_cast<std::size_t>(width);
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * w, w, row);
    });
}

}  // namespace

bool writePngRgb(const std::string& fileName, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint32_t>& rgb) {
    return writePng(fileName, width, height, rgb, false);
}

bool writePngRgba(const std::string& fileName, std::int32_t width, std::int32_t height,
                  const std::vector<std::uint32_t>& argb) {
    return writePng(fileName, width, height, argb, true);
}

std::vector<std::uint32_t> layoutAsRgb(const ImageLayout& layout, const Palette& palette) {
    if (layout.pixels == nullptr) return {};
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(layout.width) * layout.height);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* row = layout.pixels + static_cast<std::size_t>(y) * layout.pitch;
        std::uint32_t* out = rgb.data() + static_cast<std::size_t>(y) * layout.width;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            switch (layout.bytesPerPixel) {
            case 1: out[x] = palette[row[x]]; break;
            case 2: out[x] = rgbFrom565(static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8)); break;
            default:
                out[x] = static_cast<std::uint32_t>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16);
            }
        }
    }
    return rgb;
}

}  // namespace gridfont
