// Drawing the test sheets (see sheet_maker.h): shapes first (built-in or from a font
// file), then the grid lines, then every cell's glyph, then the touching strokes; the
// files are written by hand here (BMP) or by the runtime's PNG writer.
#include "tests/wizard/sheet_maker.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <gridfont/charset.h>
#include <gridfont/image.h>
#include <gridfont/loader.h>
#include "runtime/detail/png_writer.h"

namespace gridfont::wizard::testing {

GlyphShapes builtinShapes(const BuiltinCut& cut) {
    GlyphShapes s;
    // Rounds up, so a partial step still keeps its first row: 15 rows with step 2 keep rows 0, 2,
    // ... 14, which is 8.
    const std::int32_t keptRows = (cut.rows + cut.rowStep - 1) / cut.rowStep;
    s.width = BuiltinCharWidth * cut.scaleX;
    s.height = keptRows * cut.scaleY;
    s.ink.resize(256);
    for (std::size_t code = 0; code < 256; ++code) {
        std::vector<std::uint8_t>& out = s.ink[code];
        out.assign(static_cast<std::size_t>(s.width * s.height), 0);
        for (std::int32_t y = 0; y < s.height; ++y) {
            // Evaluated left to right: the division undoes the scaling, then the step picks the
            // source row. With scaleY 2 and rowStep 2, y = 5 gives 5 / 2 * 2 = row 4 of the band.
            // The band has to stay inside the character's 16 rows.
            const std::int32_t row = cut.firstRow + y / cut.scaleY * cut.rowStep;
            // The highest bit is the leftmost column; with scaleX 3, x = 0 to 2 all test 0x80.
            for (std::int32_t x = 0; x < s.width; ++x)
                if (builtinCharset[code][static_cast<std::size_t>(row)] & (0x80 >> (x / cut.scaleX)))
                    out[static_cast<std::size_t>(y * s.width + x)] = 1;
        }
    }
    return s;
}

std::optional<GlyphShapes> fontShapes(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    FontLoadOptions options;
    // Four bytes per pixel put the alpha in the top byte, which the ink test below reads; images
    // of another pixel size are skipped.
    options.depth = 32;
    options.oneBitMode = FontDrawMode::Alpha;  // ink opaque, the rest alpha 0
    BitmapFont font;
    loadFont(file.string(), font, options);
    if (font.status != FontStatus::Loaded) return std::nullopt;
    GlyphShapes s;
    s.width = font.cellWidth;
    s.height = font.lineHeight > 0 ? font.lineHeight : font.cellHeight;
    s.ink.resize(256);
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        // Without a code point list the glyphs run on from firstCode: firstCode 32 and i = 33 give
        // 65, "A".
        const char32_t code = font.codePoints.empty() ? static_cast<char32_t>(font.firstCode) + static_cast<char32_t>(i)
                                                      : font.codePoints[i];
        const GlyphEntry& g = font.glyphs[i];
        ImageLayout l;
        // A skipped glyph leaves its ink vector empty, which drawSheet takes as a blank cell.
        // Codes above 255 have no slot in the table.
        if (code > 255 || !g.image || !describeImage(g.image.get(), l) || l.bytesPerPixel != 4) continue;
        std::vector<std::uint8_t>& out = s.ink[code];
        out.assign(static_cast<std::size_t>(s.width * s.height), 0);
        for (std::int32_t y = 0; y < l.height; ++y)
            for (std::int32_t x = 0; x < l.width; ++x) {
                std::uint32_t pixel = 0;
                // Rows are pitch bytes apart, not width * 4. Copying the bytes avoids reading the
                // buffer through a pointer of another type or alignment.
                std::copy_n(l.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.pitch) +
                                static_cast<std::size_t>(x) * 4,
                            4, reinterpret_cast<std::uint8_t*>(&pixel));
                // Offsets can push part of a glyph outside the line box; those pixels are dropped,
                // as they would land in another row or past the buffer.
                const std::int32_t sx = g.offsetX + x, sy = g.offsetY + y;
                if ((pixel >> 24) != 0 && sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                    out[static_cast<std::size_t>(sy * s.width + sx)] = 1;
            }
    }
    freeFont(font);
    return s;
}

SheetPicture drawSheet(const SheetStyle& st, const GlyphShapes& shapes) {
    SheetPicture p;
    const std::int32_t pitchX = st.cellWidth + st.gapX, pitchY = st.cellHeight + st.gapY;
    // The last cell has no gap after it, so one gap is taken off: 16 columns of 8 with gap 1, left
    // 1 and right 1 give 1 + 144 - 1 + 1 = 145.
    p.width = st.left + st.columns * pitchX - st.gapX + st.right;
    p.height = st.top + st.rows * pitchY - st.gapY + st.bottom;
    p.argb.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), st.background);
    // Clips to the picture, so lines and strokes that run past an edge need no checks of their
    // own.
    const auto set = [&](std::int32_t x, std::int32_t y, std::uint32_t v) {
        if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.argb[static_cast<std::size_t>(y * p.width + x)] = v;
    };
    if (st.gridLines) {  // a line before every cell and after the last, edge to edge
        // One more line than there are columns. With left 1, gap 1 and cells of 8, lines fall at x
        // = 0, 9, ... 144; the closing one shows only if the right margin has room for it.
        for (std::int32_t c = 0; c <= st.columns; ++c)
            for (std::int32_t t = 0; t < st.gapX; ++t)
                for (std::int32_t y = 0; y < p.height; ++y) set(st.left - st.gapX + c * pitchX + t, y, st.lineColour);
        for (std::int32_t r = 0; r <= st.rows; ++r)
            for (std::int32_t t = 0; t < st.gapY; ++t)
                for (std::int32_t x = 0; x < p.width; ++x) set(x, st.top - st.gapY + r * pitchY + t, st.lineColour);
    }
    // An odd remainder goes to the far side: a shape 8 wide in a cell of 11 gets 1 pixel on the
    // left and 2 on the right.
    const std::int32_t gx = st.glyphX < 0 ? (st.cellWidth - shapes.width) / 2 : st.glyphX;
    const std::int32_t gy = st.glyphY < 0 ? (st.cellHeight - shapes.height) / 2 : st.glyphY;
    // Cells are numbered row by row from 0: with 16 columns, cell 18 is column 2 of row 1.
    const auto cellX = [&](std::int32_t k) { return st.left + k % st.columns * pitchX; };
    const auto cellY = [&](std::int32_t k) { return st.top + k / st.columns * pitchY; };
    for (std::int32_t k = 0; k < st.columns * st.rows; ++k) {
        // Codes wrap after 255, so a 256-cell sheet starting at 32 shows code 0 in cell 224.
        const std::vector<std::uint8_t>& ink = shapes.ink[static_cast<std::size_t>((st.firstCode + k) % 256)];
        if (ink.empty()) continue;
        // Shapes are cut at the cell's right and bottom edges, so an oversized glyph does not
        // spill into the next cell there.
        for (std::int32_t y = 0; y < shapes.height && gy + y < st.cellHeight; ++y)
            for (std::int32_t x = 0; x < shapes.width && gx + x < st.cellWidth; ++x)
                if (ink[static_cast<std::size_t>(y * shapes.width + x)])
                    set(cellX(k) + gx + x, cellY(k) + gy + y, st.ink);
    }
    // A stroke over the last two lines of one cell and the first two of the next, in the
    // middle of the edge: the pair is one piece of ink across the boundary.
    for (const Touch& t : st.touches) {
        const std::int32_t x0 = cellX(t.cell), y0 = cellY(t.cell);
        // Steps -2 and -1 are this cell's last two pixels, 0 and 1 the neighbour's first two,
        // moved on by the gap. For a height of 16 and gapY 1 that is 14, 15, 17 and 18 below the
        // cell's top.
        for (std::int32_t i = -2; i < 2; ++i) {
            if (t.down) set(x0 + st.cellWidth / 2, y0 + st.cellHeight + (i < 0 ? i : st.gapY + i), st.ink);
            else set(x0 + st.cellWidth + (i < 0 ? i : st.gapX + i), y0 + st.cellHeight / 2, st.ink);
        }
    }
    return p;
}

namespace {

// BMP numbers are stored low byte first, whatever the machine's own order.
void put16(std::string& b, std::uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An uncompressed bottom-up BMP with a 40-byte header: 24 bits, or 8 bits through a
// palette of the picture's colours.
bool writeBmp(const SheetPicture& p, bool paletted, const std::filesystem::path& file) {
    std::map<std::uint32_t, std::uint32_t> index;
    if (paletted) {
        // Alpha is masked off, so colours that differ only in alpha share one entry.
        for (std::uint32_t c : p.argb) index.try_emplace(c & 0xFFFFFF, 0);
        if (index.size() > 256) return false;
        std::uint32_t n = 0;
        // Numbers follow the map's sorted order, the same order in which the palette is written
        // below; the two must agree for the indices to point at the right colours.
        for (auto& [colour, i] : index) i = n++;
    }
    // Rows are padded to a multiple of 4 bytes: 145 pixels at 24 bits are 435 bytes, stored as
    // 436; at 8 bits, 145 become 148.
    const std::uint32_t bytesPerRow = (static_cast<std::uint32_t>(p.width) * (paletted ? 8 : 24) + 31) / 32 * 4;
    const std::uint32_t paletteBytes = paletted ? 4 * static_cast<std::uint32_t>(index.size()) : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    std::string b = "BM";
    put32(b, offset + bytesPerRow * static_cast<std::uint32_t>(p.height));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(p.width));
    // A positive height declares the rows bottom-up, which is why the pixel loop starts at the
    // last row.
    put32(b, static_cast<std::uint32_t>(p.height));
    put16(b, 1);
    put16(b, paletted ? 8 : 24);
    put32(b, 0);
    put32(b, bytesPerRow * static_cast<std::uint32_t>(p.height));
    put32(b, 2835), put32(b, 2835);
    put32(b, static_cast<std::uint32_t>(index.size())), put32(b, 0);
    // Low byte first gives blue, green, red and a zero fourth byte, the layout of a palette entry.
    for (const auto& [colour, i] : index) put32(b, colour);
    for (std::int32_t y = p.height - 1; y >= 0; --y) {
        const std::size_t rowStart = b.size();
        for (std::int32_t x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.argb[static_cast<std::size_t>(y * p.width + x)] & 0xFFFFFF;
            if (paletted) {
                b += static_cast<char>(index[c]);
            } else {
                b += static_cast<char>(c & 0xFF);
                b += static_cast<char>((c >> 8) & 0xFF);
                b += static_cast<char>(c >> 16);
            }
        }
        // Fills the row up to its padded length with zeros.
        b.resize(rowStart + bytesPerRow, '\0');
    }
    std::ofstream out(file, std::ios::binary);
    out << b;
    return static_cast<bool>(out);
}

}  // namespace

bool writeSheet(const SheetPicture& picture, SheetFile kind, const std::filesystem::path& file) {
    switch (kind) {
    case SheetFile::Bmp24: return writeBmp(picture, false, file);
    case SheetFile::Bmp8: return writeBmp(picture, true, file);
    // The PNG gets the pixels with their alpha, which both BMP kinds drop.
    case SheetFile::Png: return writePngRgba(file.string(), picture.width, picture.height, picture.argb);
    // A memory sheet has no file form, so asking to write one returns false and creates nothing.
    case SheetFile::Memory: break;
    }
    return false;
}

}  // namespace gridfont::wizard::testing
