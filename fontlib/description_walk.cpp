// The description read setting by setting with line numbers (see description_walk.h). It
// follows readSettingLine exactly, counting every line it consumes.
#include "fontlib/detail/description_walk.h"

#include <cstdio>

#include "runtime/detail/regular_file.h"

namespace gridfont::detail {

namespace {

// Splits a description into header settings, up to Count rectangles of four settings, and a capped
// run of trailing settings. Both entry points hand a SettingFile to walk, which reads through one
// CountingReader, so line numbers run on across all three parts. Reads must therefore stay in file
// order.
class CountingReader {
public:
    explicit CountingReader(SettingFile& file) : file_(file) {}

    SettingAt next() {
        for (;;) {
            // Asked before the read, so that a read at the end adds no line.
            const bool consumed = !file_.atEnd();
            std::string line = file_.readLine();
            if (consumed) ++lines_;
            if (!line.empty() && line[0] != '#') return {std::move(line), lines_};
            if (file_.atEnd()) return {std::move(line), 0};
        }
    }
    std::int32_t lines() const { return lines_; }

private:
    SettingFile& file_;
    std::int32_t lines_ = 0;
};

DescriptionWalk walk(SettingFile& file, bool opened) {
    DescriptionWalk result;
    result.opened = opened;
    result.empty = file.atEnd();
    CountingReader reader(file);
    for (SettingAt& s : result.header) s = reader.next();
    result.endsAfterHeader = file.atEnd();
    const std::int32_t count = result.setting(HeaderSetting::Count).number();
    // A Count beyond the file's contents stops at its end; zero or negative gives no rectangles.
    for (std::int32_t i = 0; i < count && !file.atEnd(); ++i) {
        RectangleAt r;
        // Declarators run left to right, keeping file order; a file ending after x2 gives lastLine
        // 0.
        SettingAt x1 = reader.next(), y1 = reader.next(), x2 = reader.next(), y2 = reader.next();
        r.rectangle = {x1.number(), y1.number(), x2.number(), y2.number()};
        r.line = x1.line;
        r.lastLine = y2.line;
        result.rectangles.push_back(r);
    }
    while (!file.atEnd() && result.trailing.size() < MaxTrailingSettings) {
        SettingAt s = reader.next();
        if (s.line == 0) break;  // only blank or comment lines were left
        result.trailing.push_back(std::move(s));
    }
    result.lines = reader.lines();
    return result;
}

}  // namespace

DescriptionWalk walkDescription(const std::string& fileName) {
    bool opened = false;
    // Opened only to learn whether it can be; SettingFile takes the name itself.
    if (std::FILE* f = openRegularFile(fileName.c_str()).file) {
        opened = true;
        std::fclose(f);
    }
    SettingFile file(fileName);
    return walk(file, opened);
}

DescriptionWalk walkDescriptionText(std::string_view text) {
    SettingFile file = SettingFile::fromText(text);
    return walk(file, true);
}

}  // namespace gridfont::detail
