// The description file reader: lines, setting lines, numbers, format and mode words.
#include <gridfont/description.h>
#include "fontlib/detail/description_format.h"
#include "runtime/detail/regular_file.h"

namespace gridfont {

// Only a regular file opens: a FIFO, a device or a directory reads as a missing file.
SettingFile::SettingFile(const std::string& fileName)
    : file_(detail::openRegularFile(fileName.c_str()).file) {}

// The flag, not the content, selects the source, so an empty text simply reads as ended.
SettingFile SettingFile::fromText(std::string_view text) {
    SettingFile f;
    f.memory_ = std::string(text);
    f.fromMemory_ = true;
    return f;
}

// Bytes come back as 0 to 255, so a 0xFF byte is not taken for the -1 that marks the end.
int SettingFile::next() {
    if (fromMemory_)
        return memoryAt_ < memory_.size() ? static_cast<unsigned char>(memory_[memoryAt_++]) : -1;
    if (!file_) return -1;
    const int c = std::fgetc(file_.get());
    return c == EOF ? -1 : c;
}

int SettingFile::peek() {
    if (fromMemory_) return memoryAt_ < memory_.size() ? static_cast<unsigned char>(memory_[memoryAt_]) : -1;
    if (!file_) return -1;
    const int c = std::fgetc(file_.get());
    if (c == EOF) return -1;
    std::ungetc(c, file_.get());
    return c;
}

// Ends a line at "\n", "\r\n" or a lone "\r". A blank line and the end of input both give an empty
// string; atEnd() tells them apart.
std::string SettingFile::readLine() {
    std::string line;
    for (int c = next(); c != -1; c = next()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (peek() == '\n') next();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

bool SettingFile::atEnd() { return peek() == -1; }

void SettingFile::close() {
    file_.reset();
    memory_.clear();
    memoryAt_ = 0;
}

// Only a '#' in the first column makes a comment. When input ends, the last line is returned as it
// is, which keeps the loop finite.
std::string readSettingLine(SettingFile& file) {
    for (;;) {
        std::string line = file.readLine();
        if (!line.empty() && line[0] != '#') return line;
        if (file.atEnd()) return line;
    }
}

std::int32_t readSettingNumber(SettingFile& file) { return settingNumber(readSettingLine(file)); }

}  // namespace gridfont
