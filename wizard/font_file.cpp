// The description file on disk: binary mode, so the CR LF line ends go out as written.
#include "wizard/font_file.h"

#include <fstream>

namespace gridfont::wizard {

bool writeFontFile(const std::string& name, const std::string& bytes) {
    if (name.empty()) return false;
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

}  // namespace gridfont::wizard
