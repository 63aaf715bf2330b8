// make_bitmap_seeds: writes the seed files of pcf_fuzzer and psf_fuzzer (fuzz/corpus/pcf/
// and fuzz/corpus/psf/) with the tests' own writers, so that the seeds are small files in
// the layouts the readers must know rather than copies of installed fonts. Run it from the
// project's root when the writers change: build-asan/tests/make_bitmap_seeds fuzz/corpus
// (then gzip -9n the two files the README names, for the gzip seeds).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fontlib/pcf_writer.h"
#include "tests/fontlib/psf_writer.h"

namespace {

using namespace gridfont::testing;

std::vector<std::string> pattern(int w, int h, int seed) {
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 13 + seed) % 5 < 2 || x == 0 || x == w - 1) rows[y][x] = '#';
    return rows;
}

PcfTestGlyph glyph(std::vector<std::uint32_t> codes, int lsb, int rsb, int advance, int ascent, int descent, int seed) {
    PcfTestGlyph g;
    g.codes = std::move(codes);
    g.leftSideBearing = static_cast<std::int16_t>(lsb);
    g.rightSideBearing = static_cast<std::int16_t>(rsb);
    g.characterWidth = static_cast<std::int16_t>(advance);
    g.ascent = static_cast<std::int16_t>(ascent);
    g.descent = static_cast<std::int16_t>(descent);
    g.rows = pattern(rsb - lsb, ascent + descent, seed);
    return g;
}

bool save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_bitmap_seeds: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bitmap_seeds CORPUS_FOLDER (with pcf/ and psf/ in it)\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;

    // A Latin-1 font: a space, a glyph under two codes, one left of the pen and below the
    // baseline, an unencoded one, the default character.
    PcfTestFont latin;
    latin.glyphs = {glyph({0x20}, 0, 0, 5, 0, 0, 0), glyph({0x41, 0x61}, 0, 5, 6, 7, 0, 1),
                    glyph({0x67}, -1, 9, 9, 5, 2, 2), glyph({}, 0, 2, 2, 2, 0, 3), glyph({0x7F}, 0, 6, 6, 7, 2, 4)};
    latin.properties = {{"FONT", std::string("-gridfont-seed-medium-r-normal--9-90-75-75-c-60-iso8859-1")},
                        {"PIXEL_SIZE", 9},
                        {"CHARSET_REGISTRY", std::string("ISO8859")},
                        {"CHARSET_ENCODING", std::string("1")},
                        {"DEFAULT_CHAR", 0x7F},
                        {"FONT_ASCENT", 7},
                        {"FONT_DESCENT", 2}};
    latin.fontAscent = 7, latin.fontDescent = 2;
    ok &= save(dir + "/pcf/msb_compressed_latin1.pcf", writePcf(latin, PcfLayout{true, true, 0, 0, true, false}).bytes);
    PcfTestFont bdf = latin;
    bdf.bdfAccelerators = true;
    ok &= save(dir + "/pcf/lsb_pad4_unit4_bdf_accelerators.pcf",
               writePcf(bdf, PcfLayout{false, false, 2, 2, false, true}).bytes);
    // Two-byte codes, and bytes swapped in 16-bit units (byte and bit order differ).
    PcfTestFont unicode = latin;
    unicode.glyphs[0].codes = {0x2500}, unicode.glyphs[1].codes = {0x2501, 0x2502};
    unicode.glyphs[2].codes = {0x263A}, unicode.glyphs[4].codes = {0x25A1};
    unicode.glyphs.push_back(glyph({0x2588}, 0, 17, 17, 7, 2, 5));
    unicode.properties[2].second = std::string("ISO10646");
    unicode.properties[4].second = 0x25A1;
    ok &= save(dir + "/pcf/mixed_orders_unit2_unicode.pcf",
               writePcf(unicode, PcfLayout{false, true, 1, 1, false, false}).bytes);

    // PSF 1 with a table: a glyph under two code points and a sequence, U+FFFD, a glyph
    // under nothing.
    PsfTestFont psf1;
    psf1.version = 1, psf1.width = 8, psf1.height = 4, psf1.table = true;
    for (int i = 0; i < 256; ++i) {
        psf1.glyphs.push_back(pattern(8, 4, i));
        psf1.listings.push_back({{static_cast<char32_t>(i < 0x80 ? i : 0xA0 + i - 0x80)}, {}});
    }
    psf1.listings[0x41].codePoints.push_back(0x391);
    psf1.listings[0x41].sequences = {{0x41, 0x30A}};
    psf1.listings[0xFE].codePoints = {0xFFFD};
    psf1.listings[0xFF].codePoints.clear();
    ok &= save(dir + "/psf/psf1_table_sequences.psf", writePsf(psf1));
    // PSF 2, 10 pixels wide, code points of one to four UTF-8 bytes.
    PsfTestFont psf2;
    psf2.version = 2, psf2.width = 10, psf2.height = 5, psf2.table = true;
    for (int i = 0; i < 24; ++i) {
        psf2.glyphs.push_back(pattern(10, 5, i));
        psf2.listings.push_back({{static_cast<char32_t>(0x40 + i)}, {}});
    }
    psf2.listings[1].codePoints = {0x41, 0xC5, 0x212B, 0x1F600};
    psf2.listings[2].sequences = {{0x65, 0x301}};
    psf2.listings[3].codePoints = {0xFFFD};
    ok &= save(dir + "/psf/psf2_utf8_table.psf", writePsf(psf2));
    // PSF 2 without a table, its header 4 bytes longer than 32.
    PsfTestFont plain;
    plain.version = 2, plain.width = 6, plain.height = 3, plain.psf2HeaderSize = 36;
    for (int i = 0; i < 40; ++i) plain.glyphs.push_back(pattern(6, 3, i));
    ok &= save(dir + "/psf/psf2_no_table_long_header.psf", writePsf(plain));
    return ok ? 0 : 1;
}
