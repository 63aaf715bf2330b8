// Reading font description files: setting lines, numbers, and the two word rules.
//
// A description is text lines ended by LF, CR LF or a lone CR. Blank lines (length 0) and
// comment lines (first byte "#") are skipped; every other line is a setting line, read in
// a fixed order. The reader never fails: past the end every text setting is empty (or the
// file's last line, when that is a comment) and every number 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace gridfont {

// A text file open for reading, line by line. A file that cannot be opened reads as an
// empty one.
class SettingFile {
public:
    // Opens fileName when it is a regular file; anything else (missing, unreadable, a FIFO,
    // a device, a directory) reads as an empty file, at once.
    explicit SettingFile(const std::string& fileName);
    // Reads from memory instead (tests, fuzzing).
    static SettingFile fromText(std::string_view text);

    // One raw line without its line end; empty at the end of the file.
    std::string readLine();
    // True when no byte is left after what has been read.
    bool atEnd();
    void close();

private:
    SettingFile() = default;
    int next();  // the next byte, or -1
    int peek();

    struct FileClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileClose> file_;
    std::string memory_;
    std::size_t memoryAt_ = 0;
    bool fromMemory_ = false;
};

// The next setting line (blank and comment lines skipped).
std::string readSettingLine(SettingFile& file);
// The next setting line as a number, rounded to the nearest integer, halves to even.
std::int32_t readSettingNumber(SettingFile& file);

}  // namespace gridfont
