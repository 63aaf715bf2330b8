// One line on stderr for each data file a program could not read: which file (as the
// program names it), why, and the full path it was looked for at, e.g.
//   fontdemo: ../Fonts/font7.ini: cannot read it (looked in /home/me/showcase/Fonts/font7.ini)
// The program then goes on as before; these lines change nothing it draws.
//
// Header-only: the font check calls the font library, and each program links its own
// variant of it (with or without PNG support).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gridfont/records.h>

namespace gridfont::programs {

// The full path a file name relative to the current directory stands for.
inline std::string pathTried(const std::string& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    if (ec) return fileName;
    const auto resolved = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : resolved.string();
}

inline bool fileReadable(const std::string& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) return false;
    std::ifstream in(fileName, std::ios::binary);
    return in.good();
}

// `shownName` is how the user knows the file (e.g. "../Fonts/font7.ini"); `fileName` how
// the program opened it from the current directory.
inline void reportUnreadFile(const std::string& program, const std::string& shownName,
                             const std::string& fileName, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s (looked in %s)\n", program.c_str(), shownName.c_str(),
                 reason.c_str(), pathTried(fileName).c_str());
}

// A font that did not load (any status but Loaded, or BuiltIn for a description that asks
// for the built-in characters) is reported by its description file;
// a loaded font whose picture cannot be opened, by its picture. `shownFolder` is put
// before both names in the message.
inline void reportUnreadFont(const std::string& program, const std::string& shownFolder,
                             const std::string& descriptionFile, const BitmapFont& font) {
    if (font.status == FontStatus::BuiltIn) return;
    if (font.status != FontStatus::Loaded) {
        const std::string reason = fileReadable(descriptionFile)
                                       ? std::string(describeFontStatus(font.status))
                                       : std::string("cannot read it");
        reportUnreadFile(program, shownFolder + descriptionFile, descriptionFile, reason);
        return;
    }
    if (!font.imageFile.empty() && !fileReadable(font.imageFile))
        reportUnreadFile(program, shownFolder + font.imageFile, font.imageFile,
                         "cannot read the font's picture");
}

}  // namespace gridfont::programs
