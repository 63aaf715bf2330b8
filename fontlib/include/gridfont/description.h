/// \file
/// \brief Reading font description files: raw lines, setting lines and setting numbers.
///
/// A description is text lines ended by LF, CR LF or a lone CR. Blank lines (length 0) and
/// comment lines (first byte "#") are skipped; every other line is a setting line, read in
/// a fixed order: version, picture file, picture format ("bmp" or "png"), colour depth,
/// default drawing mode, spacing, number of characters, lines per character, first
/// character code, then four numbers x1, y1, x2, y2 per character (its rectangle in the
/// picture, in pixels, corners inclusive). loadFont (<gridfont/loader.h>) reads them
/// through the calls here. The reader never fails: past the end every text setting is
/// empty (or the file's last line, when that is a comment) and every number 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace gridfont {

/// A text file open for reading, line by line. A file that cannot be opened reads as an
/// empty one: nothing reports the failure but atEnd. Move-only; closes the file when it
/// ends.
class SettingFile {
public:
    /// Opens a file for reading, when it is a regular file.
    /// \param fileName the path, opened as given; a file that does not open, or is not a
    ///        regular file (a FIFO, a device, a directory: refused at once, never waited
    ///        on), reads empty.
    explicit SettingFile(const std::string& fileName);
    /// A SettingFile that reads the given text (a copy) instead of a file (tests,
    /// fuzzing).
    static SettingFile fromText(std::string_view text);

    /// One raw line without its line end (LF, CR LF or a lone CR), comment and blank lines
    /// included; empty at the end of the file.
    std::string readLine();
    /// True when no byte is left after what has been read (always true for a file that
    /// did not open).
    bool atEnd();
    /// Closes the file early; what is left then reads as the end.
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

/// The next setting line, byte for byte (blank and comment lines skipped); empty at the
/// end of the file.
std::string readSettingLine(SettingFile& file);
/// The next setting line as a 32-bit signed number, read leniently: "&H", "&O" or "&B"
/// digits as hexadecimal, octal or binary; else the decimal number the line starts with
/// (after spaces and tabs), rounded to the nearest integer with halves to even. A line
/// that holds no number, and the end of the file, read 0.
std::int32_t readSettingNumber(SettingFile& file);

}  // namespace gridfont
