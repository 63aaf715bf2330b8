// Output layouts: sizes (checked), headers, and the writers of the reference walk.
#include "png/detail/output_forms.h"

#include <cstring>

#include "png/detail/checked_size.h"

namespace gridfont::png {

namespace {

// Works out how large the output block of each form is and where its rows lie, writes its header,
// and stores single pixels in it. describeOutput comes first: it refuses sizes that do not fit and
// picks the pixel writer for the form. writeOutputHeader then fills the header, which must happen
// before writeHeaderPixel runs, because that writer reads its pitch back from the block.
constexpr std::int32_t OutputBytesPerPixel = 4;
constexpr std::size_t HeaderPitchOffset = 16;

std::uint8_t* bytesOf(ImageBuffer* output) { return reinterpret_cast<std::uint8_t*>(output); }

// Stores the colour in the machine's byte order, so 0xAARRGGBB lies as blue, green, red, alpha on
// a little-endian processor.
void storeColour(std::uint8_t* at, std::uint32_t colour) { std::memcpy(at, &colour, 4); }

void writeLittleEndian16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The pitch is a ptrdiff_t so that y * pitch is computed at pointer width rather than in 32 bits.
std::ptrdiff_t pixelOffset(std::int32_t x, std::int32_t y, std::ptrdiff_t pitch) {
    return y * pitch + static_cast<std::ptrdiff_t>(x) * OutputBytesPerPixel;
}

}  // namespace

void writeCompactPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                       std::int32_t width, std::int32_t) {
    storeColour(bytesOf(output) + CompactHeaderBytes +
                    pixelOffset(x, y, static_cast<std::ptrdiff_t>(width) * OutputBytesPerPixel),
                colour);
}

void writeHeaderPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                      std::int32_t, std::int32_t) {
    std::int32_t pitch;
    std::memcpy(&pitch, bytesOf(output) + HeaderPitchOffset, 4);
    storeColour(bytesOf(output) + FullHeaderBytes + pixelOffset(x, y, pitch), colour);
}

void writeBottomUpPixel(ImageBuffer* output, std::int32_t x, std::int32_t y, std::uint32_t colour,
                        std::int32_t width, std::int32_t height) {
    // Swaps red and blue and leaves alpha and green in place: 0xFF112233 becomes 0xFF332211, which
    // a little-endian processor stores as 11 22 33 FF.
    const std::uint32_t swapped =
        (colour & 0xFF00FF00u) | (colour >> 16 & 0xFFu) | (colour & 0xFFu) << 16;
    storeColour(
        bytesOf(output) + pixelOffset(x, height - 1 - y,
                                      static_cast<std::ptrdiff_t>(width) * OutputBytesPerPixel),
        swapped);
}

// On false the layout is left unwritten, so callers must not use it then.
bool describeOutput(PngOutputForm form, std::int32_t width, std::int32_t height,
                    OutputLayout& layout) {
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    const CheckedSize rowBytes = CheckedSize(w).times(OutputBytesPerPixel);
    switch (form) {
    case PngOutputForm::CompactImage: {
        // The compact header has 13 bits for the width and 16 for the height.
        if (width > CompactMaxWidth || height > CompactMaxHeight) return false;
        const CheckedSize block = rowBytes.times(h).plus(CompactHeaderBytes);
        if (!block.fits()) return false;
        layout = {block.value(), static_cast<std::ptrdiff_t>(CompactHeaderBytes),
                  static_cast<std::ptrdiff_t>(rowBytes.value()), false, &writeCompactPixel};
        return true;
    }
    case PngOutputForm::HeaderImage: {
        // Rounds up to a multiple of 32: width 9 gives 36 bytes, 36 + 31 = 67, masked to 64.
        const CheckedSize pitch = rowBytes.plus(31);
        const std::uint64_t roundedPitch = pitch.value() & ~std::uint64_t{31};
        const CheckedSize block = CheckedSize(roundedPitch).times(h).plus(FullHeaderBytes);
        // The pitch needs its own test, since block starts afresh from the rounded value and does
        // not carry an earlier overflow.
        if (!pitch.fits() || !block.fits()) return false;
        layout = {block.value(), static_cast<std::ptrdiff_t>(FullHeaderBytes),
                  static_cast<std::ptrdiff_t>(roundedPitch), false, &writeHeaderPixel};
        return true;
    }
    case PngOutputForm::BottomUpRgba: {
        const CheckedSize block = rowBytes.times(h);
        if (!block.fits()) return false;
        const auto stride = static_cast<std::ptrdiff_t>(rowBytes.value());
        // The top row starts at the last stride and rows step backwards: 3 x 2 pixels give stride
        // 12, row 0 at byte 12 and row 1 at byte 0.
        layout = {block.value(), stride * (height - 1), -stride, true, &writeBottomUpPixel};
        return true;
    }
    }
    // Reached only by a form value outside the three enumerators.
    return false;
}

void writeOutputHeader(PngOutputForm form, std::int32_t width, std::int32_t height,
                       const OutputLayout& layout, ImageBuffer* output) {
    // BottomUpRgba matches neither branch, so nothing is written for it.
    if (form == PngOutputForm::CompactImage) {
        const auto w = static_cast<std::uint32_t>(width);
        // The width sits above the low three bits, which hold 4; the largest width, 8191, gives
        // 65532 and still fits 16 bits.
        writeLittleEndian16(bytesOf(output), w * 8 + OutputBytesPerPixel);
        writeLittleEndian16(bytesOf(output) + 2, static_cast<std::uint32_t>(height));
    } else if (form == PngOutputForm::HeaderImage) {
        writeFullHeader(output, OutputBytesPerPixel, width, height,
                        static_cast<std::int32_t>(layout.rowStride));
    }
}

}  // namespace gridfont::png
