// The description file on disk: binary mode, so the CR LF line ends go out as written, and
// streamed, so that a huge grid costs disk space rather than memory.
#include "wizard/font_file.h"

#include <cstdio>
#include <memory>

namespace gridfont::wizard {

bool writeFontFile(const std::string& name, const GridDescription& grid) {
    if (name.empty()) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) return false;
    bool written = true;
    writeGridDescription(grid, [&](std::string_view piece) {
        if (written && std::fwrite(piece.data(), 1, piece.size(), file.get()) != piece.size())
            written = false;
    });
    return std::fclose(file.release()) == 0 && written;
}

bool writeFontFile(const std::string& name, std::string_view bytes) {
    if (name.empty()) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace gridfont::wizard
