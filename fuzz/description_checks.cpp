// The reader checks. Every walk is bounded by the byte count: each raw line consumes at
// least one byte, so a reader that stops advancing is caught instead of hanging the run.
#include "fuzz/description_checks.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gridfont/description.h>
#include "fontlib/detail/description_format.h"

namespace gridfont::fuzz {

namespace {

// Lines as the description format ends them, without their ends; no line after a final
// line end.
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            // CR LF is one line end, so the LF is skipped here; otherwise it would add an empty
            // line. "a\r\nb\r\r" gives "a", "b" and "".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // Text after the last line end still counts as a line: "a\nb" gives two lines, "a\n" only one.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Only text is folded, and only A to Z, so lowerPrefix must already be in lower case or it can't
// match.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

bool knownFormat(PictureFormat f) {
    return f == PictureFormat::Bmp || f == PictureFormat::BuiltIn || f == PictureFormat::Png ||
           f == PictureFormat::Unknown;
}

}  // namespace

// Must not return: it is declared [[noreturn]], and callers go on to index and compare on the
// strength of the check before.
void fail(const std::string& what) {
    std::fprintf(stderr, "description_fuzzer: check failed: %s\n", what.c_str());
    std::abort();
}

// Moves both readers in step, one readLine each per round, against the lines split here. The file
// must already hold exactly these bytes.
void checkLines(std::string_view bytes, const std::string& fileName) {
    const std::vector<std::string> expected = splitLines(bytes);
    SettingFile memory = SettingFile::fromText(bytes);
    SettingFile file(fileName);
    std::size_t read = 0;
    // The bound allows one round more than there are bytes, to see the end: "\n\n" is read in
    // rounds 0 and 1, and round 2 breaks out.
    for (; read <= bytes.size(); ++read) {
        require(memory.atEnd() == file.atEnd(), "file and memory readers disagree about the end");
        if (memory.atEnd()) break;
        const std::string line = memory.readLine();
        require(line == file.readLine(), "file and memory readers read different lines");
        // Has to come before the comparison below, which indexes expected with read.
        require(read < expected.size(), "readLine finds more lines than the bytes hold");
        if (line != expected[read]) fail("line " + std::to_string(read) + " is split wrongly");
    }
    require(read == expected.size(), "readLine finds fewer lines than the bytes hold");
    require(memory.readLine().empty() && file.readLine().empty(), "a line read past the end");
}

// Walks the same bytes with two readers, one taking settings as lines and the other as numbers, so
// each step must consume the same setting in both.
void checkSettings(std::string_view bytes) {
    SettingFile lines = SettingFile::fromText(bytes);
    SettingFile numbers = SettingFile::fromText(bytes);
    std::string previous;
    bool reachedEnd = false;
    for (std::size_t step = 0; step <= bytes.size() && !reachedEnd; ++step) {
        const std::string line = readSettingLine(lines);
        const std::int32_t number = readSettingNumber(numbers);
        // Taken after both reads, so the last line is still checked in full before the loop stops.
        // Empty input also gets one step.
        reachedEnd = lines.atEnd();
        require(numbers.atEnd() == reachedEnd, "readSettingNumber and readSettingLine drift apart");

        require(line.find_first_of("\r\n") == std::string::npos, "a setting line holds a line end");
        // The reader passes over blank and comment lines, so one can only come back when nothing
        // follows it.
        if (line.empty() || line[0] == '#')
            require(reachedEnd, "a blank or comment line returned before the end");

        require(number == settingNumber(line), "readSettingNumber differs from settingNumber");
        require(settingNumber(" " + line) == number, "a leading space changes a number");
        // Covers negative numbers and the ends of the 32-bit range too, since number is whatever
        // the input produced.
        require(settingNumber(std::to_string(number)) == number, "a number does not read back");

        const std::int32_t mode = drawModeOf(line);
        // drawBytesOn takes mode 0 as a request for the font's own mode, so 0 can't name a mode
        // itself.
        require(mode != 0, "drawModeOf gives 0");
        if (startsWithNoCase(line, "pset")) require(mode == 2, "a pset line is not mode 2");

        const PictureFormat format = pictureFormatOf(previous, line);
        // The format is judged from two neighbouring setting lines; previous is empty on the first
        // step. Unknown counts as a known answer here.
        require(knownFormat(format), "pictureFormatOf gives no known format");
        if (startsWithNoCase(line, "bmp")) require(format == PictureFormat::Bmp, "a bmp word is not BMP");
        previous = line;
    }
    // Fails when the loop ran out of steps instead of input, which means a reader stopped
    // advancing.
    require(reachedEnd, "the setting walk does not reach the end of the bytes");
}

}  // namespace gridfont::fuzz
