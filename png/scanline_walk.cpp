// Both scanline walks. Row sizes come from scanlineBytes and the pass positions from
// passGeometry, so the walks read exactly the expectedDataSize bytes that inflation
// checked were there.
#include "png/detail/scanline_walk.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "png/detail/convert_rows.h"
#include "png/detail/inflate.h"
#include "png/detail/pixels.h"
#include "png/detail/unfilter.h"
#include "runtime/detail/allocation.h"

namespace gridfont::png {

// Works a byte at a time and overwrites the filtered bytes in scratch with their unfiltered
// values. Later rows depend on this, because unfilterByte looks back bytesPerPixel for the left
// byte and rowLength for the one above.
bool walkScanlinesReference(const PngDecoder& decoder, std::uint8_t* scratch, ImageBuffer* output,
                            PixelWriter writer) {
    std::size_t j = 0;
    std::int32_t pixelBytes = 0;  // every row holds whole pixels: 0 at each row start
    for (std::int32_t pass = 1; pass <= passCount(decoder); ++pass) {
        const PassGeometry geometry = passGeometry(decoder, pass);
        const std::int32_t rowLength = scanlineBytes(decoder, pass);
        for (std::int32_t m = 0; m < geometry.rows; ++m) {
            const std::int32_t y = geometry.firstRow + m * geometry.rowStep;
            std::int32_t x = geometry.firstColumn;
            const std::uint8_t filterType = scratch[j++];
            for (std::int32_t i = 0; i < rowLength - 1; ++i, ++j) {
                // It gets m, the row within the pass, not y: each pass is filtered as its own
                // image, so its first row has nothing above it.
                if (!unfilterByte(scratch + j, filterType, i, m, rowLength, decoder.bytesPerPixel))
                    return false;
                // Conversion waits for the pixel's last byte because colourOfPixel indexes
                // backwards from it. With 3 bytes per pixel, it runs at i = 2, 5, 8 and reads
                // p[-2], p[-1] and p[0].
                if (++pixelBytes == decoder.bytesPerPixel) {
                    pixelBytes = 0;
                    // x advances by reference inside the call, since one byte of packed samples
                    // can hold several pixels.
                    convertPixel(decoder, output, scratch + j, writer, x, y, geometry.columnStep);
                }
            }
        }
    }
    return true;
}

// Leaves the inflated data unchanged and converts whole rows straight into the output block. On
// false the block may be partly written, and buildImage destroys it.
bool walkScanlinesFast(const PngDecoder& decoder, ImageBuffer* output, const OutputLayout& layout,
                       bool processorSpecific) {
    std::size_t longestRow = 0;
    for (std::int32_t pass = 1; pass <= passCount(decoder); ++pass) {
        const auto rowLength = static_cast<std::size_t>(scanlineBytes(decoder, pass));
        if (rowLength > longestRow) longestRow = rowLength;
    }
    // Two rows to unfilter into, turn about, and one of zeros above each pass's first row.
    auto* rowBuffers = static_cast<std::uint8_t*>(detail::allocateBytes(3 * longestRow));
    if (rowBuffers == nullptr) return false;
    const std::uint8_t* const zeroRow = rowBuffers + 2 * longestRow;

    const RowConversion conversion =
        chooseRowConversion(decoder, layout.rgbaOrder, processorSpecific);
    std::uint8_t* const rows = reinterpret_cast<std::uint8_t*>(output) + layout.firstRowOffset;
    const std::uint8_t* filtered = decoder.imageData;
    bool walked = true;
    for (std::int32_t pass = 1; pass <= passCount(decoder) && walked; ++pass) {
        const PassGeometry geometry = passGeometry(decoder, pass);
        const std::int32_t dataBytes = scanlineBytes(decoder, pass) - 1;
        // Starts afresh for each pass, so its first row never predicts from the previous pass.
        const std::uint8_t* above = zeroRow;
        std::uint8_t* spare = rowBuffers;
        std::uint8_t* other = rowBuffers + longestRow;
        for (std::int32_t m = 0; m < geometry.rows; ++m) {
            const std::uint8_t filterType = *filtered++;
            // A row without a filter is used where it lies in the inflated data.
            const std::uint8_t* unfiltered = filtered;
            if (filterType != 0) {
                if (!unfilterRow(filterType, filtered, above, spare, dataBytes,
                                 decoder.bytesPerPixel, processorSpecific)) {
                    walked = false;
                    break;
                }
                unfiltered = spare;
                // Keeps the row just written intact as the next row's above. With filters 1, 0, 4,
                // the first row fills one buffer, the second stays in the inflated data, and the
                // third reads that while filling the other buffer.
                std::swap(spare, other);
            }
            const std::int32_t y = geometry.firstRow + m * geometry.rowStep;
            // rowStride may be negative, in which case increasing y moves towards lower addresses.
            // Output pixels take 4 bytes, so a pass starting at column 4 begins 16 bytes into the
            // row.
            std::uint8_t* out =
                rows + y * layout.rowStride + 4 * static_cast<std::ptrdiff_t>(geometry.firstColumn);
            conversion.convert(conversion, unfiltered, out, geometry.columns, geometry.columnStep);
            above = unfiltered;
            filtered += dataBytes;
        }
    }
    detail::releaseBytes(rowBuffers);
    return walked;
}

}  // namespace gridfont::png
