// The file and chunk layer, through readWholeFile, loadPng and decodePng on files written
// here: the 49-byte minimum, CRCs of every chunk, the chunk list ending exactly at IEND,
// IHDR first and checked, IDAT data joined across chunks, and the PLTE and tRNS rules.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/png/png_fixtures.h"
#include "tests/support/test_support.h"

namespace gridfont::testing {
namespace {

// Multiplying by 0x010101 copies v into the red, green and blue bytes, so 10 becomes 0xFF0A0A0A. v
// must be below 256, or the copies run into each other.
constexpr std::uint32_t opaqueGrey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }
// Alpha takes the top byte and blue the lowest: colour(255, 1, 2, 3) is 0xFF010203. Nothing is
// masked, so an argument above 255 would spill into the channel above it.
constexpr std::uint32_t colour(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A 2 x 2 8-bit greyscale image: 10, 20 / 30, 40.
const Bytes BaseScanlines{0, 10, 20, 0, 30, 40};
// Pixels row by row from the top. The leading 0 of each scanline is its filter byte and gives no
// pixel.
const std::vector<std::uint32_t> BaseColours{opaqueGrey(10), opaqueGrey(20), opaqueGrey(30),
                                             opaqueGrey(40)};
FixtureChunk baseHeader() { return headerChunk(2, 2, 8, 0); }
FixtureChunk baseImageData() { return imageDataChunk(zlibCompress(BaseScanlines)); }
FixtureChunk textChunk() { return {"tEXt", {'a', 0, 'b'}}; }

// The chunks go in exactly as listed, so a caller must name IHDR and IEND itself; that is how
// cases such as NoEnd leave one out.
Bytes withChunks(std::vector<FixtureChunk> chunks) { return pngFile(chunks); }

Bytes withTrailingByte() {
    Bytes file = pngFile({baseHeader(), baseImageData(), endChunk()});
    file.push_back(0);
    return file;
}

Bytes withHugeChunkLength() {
    // An ancillary chunk whose length field is near 2^32: it runs past the end.
    Bytes file = pngFile({baseHeader(), baseImageData(), textChunk(), endChunk()});
    // Offset of the tEXt length field: 8 bytes of signature, 25 of IHDR (13 of data and 12 of
    // length, type and CRC), then the IDAT chunk's 12 and its data. Adding or reordering chunks
    // above means changing this sum.
    const std::size_t lengthAt = 8 + 25 + 12 + baseImageData().data.size();
    // The length becomes 0xFFFFFFFF. Adding a chunk's 12 other bytes to it in 32 bits would wrap
    // round to 11, which seems to fit in the file. A PNG CRC does not cover the length field, so
    // the stored CRC needs no change.
    for (std::size_t i = 0; i < 4; ++i) file[lengthAt + i] = 0xFF;
    return file;
}

Bytes withSplitImageData() {
    const Bytes compressed = zlibCompress(BaseScanlines);
    // The range is half open, so neighbouring parts share a boundary without losing or repeating a
    // byte.
    const auto part = [&](std::size_t from, std::size_t to) {
        return imageDataChunk(Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(from),
                                    compressed.begin() + static_cast<std::ptrdiff_t>(to)));
    };
    // The division rounds down and the last part takes the remainder: 14 compressed bytes would be
    // split 4, 4 and 6.
    const std::size_t third = compressed.size() / 3;
    std::vector<FixtureChunk> chunks{baseHeader(), part(0, third), textChunk()};
    chunks.push_back(part(third, 2 * third));
    // Other chunks stand between the IDAT parts, so joining only adjacent ones would lose the rest
    // of the stream.
    chunks.push_back({"zzZz", {1, 2, 3}});
    chunks.push_back(part(2 * third, compressed.size()));
    chunks.push_back(endChunk());
    return pngFile(chunks);
}

// Chunks whose names differ from the critical ones only in the case of a letter: tested
// against their CRCs like any other and ignored, also where they would come first.
Bytes withLookalikeChunks() {
    std::vector<FixtureChunk> chunks{baseHeader(), {"abcd", {1}}, {"ABCD", {2}}};
    // The two bytes 9, 9 are no part of the compressed stream. A comparison that ignored case
    // would join them in front of the real data and spoil it.
    for (const char* name : {"iDAT", "IDAt", "idat"}) chunks.push_back({name, {9, 9}});
    chunks.push_back(baseImageData());
    for (const char* name : {"aBcD", "iEND"}) chunks.push_back({name, {}});
    chunks.push_back(endChunk());
    return pngFile(chunks);
}

// Cuts the 13 header bytes to 12, dropping the interlace byte, or pads them with a zero to 14. The
// CRC is made for the changed data, so the length alone is at fault.
FixtureChunk headerOfLength(std::size_t length) {
    FixtureChunk header = baseHeader();
    header.data.resize(length);
    return header;
}

Bytes withWrongSignatureByte() {
    Bytes file = pngFile({baseHeader(), baseImageData(), endChunk()});
    // Flips the lowest bit of the last signature byte, 0x0A to 0x0B, and leaves every chunk
    // intact.
    file[7] ^= 1;
    return file;
}

struct ChunkCase {
    std::string name;
    Bytes file;
    // True asks for exactly BaseColours, not merely for some image.
    bool decodes;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

// A true third field in a chunk asks for a wrong CRC. Several cases come in pairs that differ in
// one point: a tEXt after IEND is refused but a second IEND is accepted, so the last chunk in the
// file has to be an IEND, with no byte after it.
std::vector<ChunkCase> chunkCases() {
    return {
        {"Valid", withChunks({baseHeader(), baseImageData(), endChunk()}), true},
        {"WrongSignature", withWrongSignatureByte(), false},
        {"TrailingByte", withTrailingByte(), false},
        {"ValidChunkAfterEnd", withChunks({baseHeader(), baseImageData(), endChunk(), textChunk()}),
         false},
        {"SecondEndAfterEnd", withChunks({baseHeader(), baseImageData(), endChunk(), endChunk()}),
         true},
        {"OnlyHeaderAndEnd", withChunks({baseHeader(), endChunk()}), false},
        {"NoEnd", withChunks({baseHeader(), baseImageData(), textChunk()}), false},
        {"AncillaryWrongCrc",
         withChunks({baseHeader(), {"tEXt", {'a', 0, 'b'}, true}, baseImageData(), endChunk()}),
         false},
        {"AncillaryRightCrc", withChunks({baseHeader(), textChunk(), baseImageData(), endChunk()}),
         true},
        {"AncillaryWrongCrcAfterImageData",
         withChunks(
             {baseHeader(), baseImageData(), {"tIME", {7, 1, 1, 0, 0, 0, 0}, true}, endChunk()}),
         false},
        {"ImageDataWrongCrc",
         withChunks({baseHeader(), {"IDAT", zlibCompress(BaseScanlines), true}, endChunk()}),
         false},
        {"EndWrongCrc", withChunks({baseHeader(), baseImageData(), {"IEND", {}, true}}), false},
        {"UnknownChunksAnyCase", withLookalikeChunks(), true},
        {"LowerCaseEndIsNotEnd", withChunks({baseHeader(), baseImageData(), {"iend", {}}}), false},
        {"ChunkLengthNear2To32", withHugeChunkLength(), false},
        {"SplitImageDataJoined", withSplitImageData(), true},
        {"NoImageData", withChunks({baseHeader(), textChunk(), endChunk()}), false},
        {"EmptyImageData", withChunks({baseHeader(), imageDataChunk({}), endChunk()}), false},
        {"SecondHeaderIgnored",
         withChunks({baseHeader(), baseImageData(), headerChunk(5, 7, 16, 6), endChunk()}), true},
        {"FirstChunkNotHeader",
         withChunks({textChunk(), baseHeader(), baseImageData(), endChunk()}), false},
        {"HeaderOf12Bytes", withChunks({headerOfLength(12), baseImageData(), endChunk()}), false},
        {"HeaderOf14Bytes", withChunks({headerOfLength(14), baseImageData(), endChunk()}), false},
    };
}

class ChunkLayer : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkLayer, DecodesOrRefuses) {
    // A refused file gives an empty vector. Comparing the colours also shows which header counted:
    // SecondHeaderIgnored carries a later 5 x 7 16-bit IHDR that must not change the result.
    const std::vector<std::uint32_t> colours = decodeColours(GetParam().file, 2, 2);
    if (GetParam().decodes)
        EXPECT_EQ(colours, BaseColours);
    else
        EXPECT_TRUE(colours.empty());
}

// GoogleTest needs these names to be unique within the suite and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, ChunkLayer, ::testing::ValuesIn(chunkCases()),
                         [](const auto& info) { return info.param.name; });

// Header fields checkHeader refuses, each beside a valid 2 x 2 image's data.
struct HeaderCase {
    std::string name;
    std::uint32_t width, height;
    // In the order of the last five IHDR bytes, which the test appends as they stand.
    std::uint8_t depth, colourType, compression, filter, interlace;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class RefusedHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RefusedHeader, GivesNull) {
    const HeaderCase& c = GetParam();
    // The 13 header bytes are put together by hand, 4 + 4 + 5, so that fields no valid header
    // holds can be written. The chunk's CRC is right, which leaves the field itself as the reason
    // for refusal.
    Bytes data = bigEndian32(c.width);
    const Bytes height = bigEndian32(c.height);
    data.insert(data.end(), height.begin(), height.end());
    data.insert(data.end(), {c.depth, c.colourType, c.compression, c.filter, c.interlace});
    EXPECT_TRUE(
        decodeColours(pngFile({{"IHDR", data}, baseImageData(), endChunk()}), 2, 2).empty());
}

// 0x80000002 is 2 once its top bit is dropped, so a reader that masked the bit would find a size
// matching the image data. The depth cases test pairs: 16 is a valid depth for greyscale but not
// for indexed colour, and 4 is valid for both but not for truecolour.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedHeader,
    ::testing::Values(HeaderCase{"WidthZero", 0, 2, 8, 0, 0, 0, 0},
                      HeaderCase{"HeightZero", 2, 0, 8, 0, 0, 0, 0},
                      HeaderCase{"WidthAbove2To31", 0x80000002u, 2, 8, 0, 0, 0, 0},
                      HeaderCase{"HeightAbove2To31", 2, 0x80000002u, 8, 0, 0, 0, 0},
                      HeaderCase{"CompressionMethod1", 2, 2, 8, 0, 1, 0, 0},
                      HeaderCase{"FilterMethod1", 2, 2, 8, 0, 0, 1, 0},
                      HeaderCase{"InterlaceMethod2", 2, 2, 8, 0, 0, 0, 2},
                      HeaderCase{"ColourType1", 2, 2, 8, 1, 0, 0, 0},
                      HeaderCase{"ColourType5", 2, 2, 8, 5, 0, 0, 0},
                      HeaderCase{"ColourType7", 2, 2, 8, 7, 0, 0, 0},
                      HeaderCase{"GreyDepth3", 2, 2, 3, 0, 0, 0, 0},
                      HeaderCase{"GreyDepth0", 2, 2, 0, 0, 0, 0, 0},
                      HeaderCase{"GreyDepth32", 2, 2, 32, 0, 0, 0, 0},
                      HeaderCase{"TruecolourDepth4", 2, 2, 4, 2, 0, 0, 0},
                      HeaderCase{"IndexedDepth16", 2, 2, 16, 3, 0, 0, 0},
                      HeaderCase{"GreyAlphaDepth2", 2, 2, 2, 4, 0, 0, 0},
                      HeaderCase{"TruecolourAlphaDepth1", 2, 2, 1, 6, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Below 49 bytes the input is not looked at: a pointer into a page that cannot be read
// shows it, since the first read of it kills the process.
class UnreadablePage : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = ::mmap(nullptr, pageSize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page_, MAP_FAILED);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the mapping may not
        // exist here.
        if (page_ != MAP_FAILED) ::munmap(page_, pageSize());
    }
    static std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(page_); }

    // mmap reports failure with MAP_FAILED, not null, so that value also stands for "nothing to
    // unmap".
    void* page_ = MAP_FAILED;
};

TEST_F(UnreadablePage, FortyEightBytesAreNotRead) {
    for (PngOutputForm form : AllOutputForms) EXPECT_EQ(decodePng(bytes(), 48, form), nullptr);
    // A length of 1000 passes the minimum, so here the null pointer itself has to be caught.
    EXPECT_EQ(decodePng(nullptr, 1000, PngOutputForm::CompactImage), nullptr);
}

TEST_F(UnreadablePage, FortyNineBytesAreRead) {
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)decodePng(bytes(), 49, PngOutputForm::CompactImage), "");
}

TEST(ChunkLayerLimits, FortyNineValidBytesReachTheSignatureTest) {
    // The 49-byte prefix of a valid file: read, and refused (the chunk list runs out).
    const Bytes file = pngFile({baseHeader(), baseImageData(), endChunk()});
    // Guards the iterator arithmetic below, which would run past the end of a shorter file.
    ASSERT_GT(file.size(), 49u);
    // Signature and IHDR take 33 bytes, so the cut falls 16 bytes into the IDAT chunk.
    Bytes prefix(file.begin(), file.begin() + 49);
    EXPECT_EQ(decodePng(prefix.data(), 49, PngOutputForm::CompactImage), nullptr);
}

struct FileCase {
    std::string name;
    Bytes contents;  // written to the file, unless absent
    // A case without a file must have empty contents, because the expected size is taken from
    // them.
    bool exists;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class WholeFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, IsReadWholeOrNotAtAll) {
    const FileCase& c = GetParam();
    const std::filesystem::path path = freshTempDirectory("png_whole_file") / "picture.png";
    // The stream is a temporary, closed and flushed at the end of this statement, before the file
    // is read back.
    if (c.exists)
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.contents.data()),
                   static_cast<std::streamsize>(c.contents.size()));
    // Starts at a value no case expects, so a call that left size untouched would fail the next
    // check.
    std::int32_t size = -1;
    std::uint8_t* bytes = readWholeFile(path.c_str(), size);
    EXPECT_EQ(size, static_cast<std::int32_t>(c.contents.size()));
    // An empty file gives null just as a missing one does, with size 0 in both cases.
    if (c.contents.empty())
        EXPECT_EQ(bytes, nullptr);
    else if (bytes == nullptr)
        ADD_FAILURE() << "not read";
    else
        EXPECT_EQ(Bytes(bytes, bytes + size), c.contents);
    // The caller owns the block and releases it with free, which accepts the null of the empty
    // cases.
    std::free(bytes);
    // loadPng decodes exactly what was read (the valid image is 2 x 2).
    for (PngOutputForm form : AllOutputForms) {
        const DecodedBlock loaded = loadBlock(path.string(), form);
        const DecodedBlock decoded = decodeBlock(c.contents, form);
        // Fatal on a mismatch, so the bytes are compared only when both blocks exist.
        ASSERT_EQ(loaded.decoded(), decoded.decoded());
        if (loaded.decoded()) {
            EXPECT_EQ(std::memcmp(loaded.bytes(), decoded.bytes(), layoutBytes(form, 2, 2)), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeFile,
    ::testing::Values(FileCase{"Missing", {}, false}, FileCase{"Empty", {}, true},
                      FileCase{"OneByte", {7}, true},
                      FileCase{"ValidImage", pngFile({baseHeader(), baseImageData(), endChunk()}),
                               true}),
    [](const auto& info) { return info.param.name; });

// A plain TEST with no parameter, although it shares its name with the fixture; the parameterised
// ones are listed under Files/WholeFile.
TEST(WholeFile, NullPathGivesNothing) {
    std::int32_t size = -1;
    EXPECT_EQ(readWholeFile(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
}

// PLTE and tRNS on an 8-bit indexed image of one row holding the indices 0 to 4.
const Bytes IndexedScanlines{0, 0, 1, 2, 3, 4};
FixtureChunk indexedHeader() { return headerChunk(5, 1, 8, 3); }
// Byte i is 11 * i + 1 modulo 256, so entry 1 is 34, 45, 56. Neighbouring bytes differ, which
// makes a shifted entry or swapped channels visible.
Bytes paletteOf(std::size_t bytes) {
    Bytes data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(11 * i + 1);
    return data;
}

// The two lists put PLTE and tRNS on either side of IDAT, so tests can vary their position without
// changing the image.
Bytes indexedFile(const std::vector<FixtureChunk>& beforeImageData,
                  const std::vector<FixtureChunk>& afterImageData = {}) {
    std::vector<FixtureChunk> chunks{indexedHeader()};
    chunks.insert(chunks.end(), beforeImageData.begin(), beforeImageData.end());
    chunks.push_back(imageDataChunk(zlibCompress(IndexedScanlines)));
    chunks.insert(chunks.end(), afterImageData.begin(), afterImageData.end());
    chunks.push_back(endChunk());
    return pngFile(chunks);
}

TEST(Palette, SevenBytesGiveTwoEntriesAndTheRestBlack) {
    // Seven bytes hold two whole entries and one byte over. That byte is 67, and index 2 must come
    // out black, not with a red of 67.
    const Bytes palette = paletteOf(7);
    const auto colours = decodeColours(indexedFile({{"PLTE", palette}}), 5, 1);
    const std::vector<std::uint32_t> expected{colour(255, palette[0], palette[1], palette[2]),
                                              colour(255, palette[3], palette[4], palette[5]),
                                              colour(255, 0, 0, 0), colour(255, 0, 0, 0),
                                              colour(255, 0, 0, 0)};
    EXPECT_EQ(colours, expected);
}

// Two bytes make no whole entry, yet the chunk counts as present: the image decodes to opaque
// black, unlike one without PLTE.
TEST(Palette, FewerThanThreeBytesGiveNoEntries) {
    const auto colours = decodeColours(indexedFile({{"PLTE", {200, 100}}}), 5, 1);
    EXPECT_EQ(colours, std::vector<std::uint32_t>(5, colour(255, 0, 0, 0)));
}

TEST(Palette, AfterTheImageDataIsFound) {
    // Fifteen bytes are five entries, one for each index in the row; index 4 reads the last three.
    const Bytes palette = paletteOf(15);
    const auto colours = decodeColours(indexedFile({}, {{"PLTE", palette}}), 5, 1);
    ASSERT_EQ(colours.size(), 5u);
    EXPECT_EQ(colours[4], colour(255, palette[12], palette[13], palette[14]));
}

TEST(Palette, LengthLimits) {
    // 768 bytes are the 256 entries an 8-bit index can reach. 770 still hold only 256 whole
    // entries, while 771 hold 257 and are refused.
    EXPECT_EQ(decodeColours(indexedFile({{"PLTE", paletteOf(768)}}), 5, 1).size(), 5u);
    EXPECT_EQ(decodeColours(indexedFile({{"PLTE", paletteOf(770)}}), 5, 1).size(), 5u)
        << "bytes beyond the last whole entry are ignored";
    EXPECT_TRUE(decodeColours(indexedFile({{"PLTE", paletteOf(771)}}), 5, 1).empty());
    EXPECT_TRUE(decodeColours(indexedFile({}), 5, 1).empty()) << "indexed image without PLTE";
}

TEST(Palette, TheFirstOfTwoIsUsed) {
    // The second palette is fifteen bytes of 9, so using it would turn index 1 into 9, 9, 9
    // instead of 34, 45, 56.
    const Bytes first = paletteOf(15);
    const auto colours =
        decodeColours(indexedFile({{"PLTE", first}, {"PLTE", Bytes(15, 9)}}), 5, 1);
    ASSERT_EQ(colours.size(), 5u);
    EXPECT_EQ(colours[1], colour(255, first[3], first[4], first[5]));
}

TEST(Palette, InTruecolourIsIgnored) {
    // 771 bytes would refuse an indexed image, so decoding here shows that the palette's length is
    // not even checked for truecolour.
    const Bytes file = simplePng(headerChunk(1, 1, 8, 2), {0, 1, 2, 3}, {{"PLTE", paletteOf(771)}});
    EXPECT_EQ(decodeColours(file, 1, 1), std::vector<std::uint32_t>{colour(255, 1, 2, 3)});
}

TEST(Transparency, ThreeBytesForIndexedSetThreeAlphas) {
    const Bytes palette = paletteOf(15);
    // For indexed images tRNS holds one alpha byte per palette entry, from entry 0 on. Indices 3
    // and 4 lie beyond its three bytes and stay opaque.
    const auto colours =
        decodeColours(indexedFile({{"PLTE", palette}, {"tRNS", {0, 77, 254}}}), 5, 1);
    ASSERT_EQ(colours.size(), 5u);
    const std::vector<std::uint32_t> alphas{colours[0] >> 24, colours[1] >> 24, colours[2] >> 24,
                                            colours[3] >> 24, colours[4] >> 24};
    EXPECT_EQ(alphas, (std::vector<std::uint32_t>{0, 77, 254, 255, 255}));
    // The alpha byte is masked off, so this checks that transparency leaves the palette's colour
    // unchanged.
    EXPECT_EQ(colours[1] & 0xFFFFFF, colour(0, palette[3], palette[4], palette[5]));
}

TEST(Transparency, AfterTheImageDataIsFound) {
    const auto colours =
        decodeColours(indexedFile({{"PLTE", paletteOf(15)}}, {{"tRNS", {5}}}), 5, 1);
    ASSERT_EQ(colours.size(), 5u);
    EXPECT_EQ(colours[0] >> 24, 5u);
}

struct TransparencyCase {
    std::string name;
    std::uint8_t colourType;
    std::size_t length;
    bool decodes;
};
// ctest lists the case by its name, not as a byte dump.
void PrintTo(const TransparencyCase& c, std::ostream* out) { *out << c.name; }

class TransparencyLength : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(TransparencyLength, DecodesOrRefuses) {
    const TransparencyCase& c = GetParam();
    // Indexed by colour type, so a case's type must be at most 6. The zeros stand at 1 and 5,
    // which are not PNG colour types.
    constexpr std::array<std::size_t, 7> SamplesPerPixel{1, 0, 3, 1, 2, 0, 4};
    // One filter byte and one byte per sample of the single pixel: four bytes for truecolour.
    const Bytes scanlines(1 + SamplesPerPixel[c.colourType], 0);
    std::vector<FixtureChunk> chunks{{"tRNS", Bytes(c.length, 0)}};
    // An indexed image without PLTE is refused anyway, which would hide the tRNS result. The full
    // 256 entries leave the length of tRNS as the only limit under test, and PLTE goes in front of
    // it.
    if (c.colourType == 3) chunks.insert(chunks.begin(), {"PLTE", paletteOf(768)});
    const Bytes file = simplePng(headerChunk(1, 1, 8, c.colourType), scanlines, chunks);
    EXPECT_EQ(decodeColours(file, 1, 1).size(), c.decodes ? 1u : 0u);
}

// Indexed images take up to 256 bytes, none included; greyscale takes exactly 2 and truecolour
// exactly 6. The two types with an alpha channel refuse tRNS even at the length their counterpart
// without alpha accepts.
INSTANTIATE_TEST_SUITE_P(Lengths, TransparencyLength,
                         ::testing::Values(TransparencyCase{"Indexed0", 3, 0, true},
                                           TransparencyCase{"Indexed256", 3, 256, true},
                                           TransparencyCase{"Indexed257", 3, 257, false},
                                           TransparencyCase{"Grey2", 0, 2, true},
                                           TransparencyCase{"Grey1", 0, 1, false},
                                           TransparencyCase{"Grey3", 0, 3, false},
                                           TransparencyCase{"Truecolour6", 2, 6, true},
                                           TransparencyCase{"Truecolour5", 2, 5, false},
                                           TransparencyCase{"Truecolour7", 2, 7, false},
                                           TransparencyCase{"GreyAlpha2", 4, 2, false},
                                           TransparencyCase{"TruecolourAlpha6", 6, 6, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gridfont::testing
