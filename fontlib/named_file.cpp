// Where a name a font file gives leads, and whether it may be opened (see named_file.h).
//
// The check is made on the resolved path (symbolic links and ".." steps undone by the file
// system, as the kernel undoes them when it opens a path) and that same resolved path is
// what the loader opens: the check and the open read one string, so no link met after
// the check is taken on trust. What remains is the race every check before an open has: a
// folder on that path replaced by a link between the check and the open is followed. The
// window is that of the check itself; closing it would need an open that refuses to leave
// a folder (Linux's openat2 with RESOLVE_BENEATH), which the library does not use so that
// it keeps to the standard library.
#include "fontlib/detail/named_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "fontlib/detail/bmfont_load.h"

namespace gridfont::detail {

namespace {

namespace fs = std::filesystem;

// Links followed as the kernel follows them, at most this many (its own limit is 40).
constexpr int MostLinks = 40;

// The path with every link and ".." resolved as far as it exists (the rest only made
// normal), absolute; nullopt when the file system cannot say or the links loop.
std::optional<fs::path> resolvedPath(const fs::path& path) {
    std::error_code ec;
    // Absolute first: a relative path none of whose parts exists would stay relative.
    fs::path next = fs::absolute(path, ec);
    if (ec) return std::nullopt;
    for (int links = 0; links <= MostLinks; ++links) {
        const fs::path resolved = fs::weakly_canonical(next, ec);
        if (ec) return std::nullopt;
        // weakly_canonical stops at the first part that does not exist, and a link whose
        // target does not exist (yet) is such a part: it would pass as a plain name inside
        // the folder and be followed when opened. Follow it here instead; the parts
        // before it are already free of links.
        fs::path prefix;
        auto part = resolved.begin();
        bool followed = false;
        for (; part != resolved.end(); ++part) {
            prefix /= *part;
            const fs::file_status st = fs::symlink_status(prefix, ec);
            if (ec || st.type() == fs::file_type::not_found) break;
            if (fs::is_symlink(st)) {
                const fs::path target = fs::read_symlink(prefix, ec);
                if (ec) return std::nullopt;
                next = target.is_absolute() ? target : prefix.parent_path() / target;
                for (++part; part != resolved.end(); ++part) next /= *part;
                followed = true;
                break;
            }
        }
        if (!followed) return resolved;
    }
    return std::nullopt;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool liesInside(const std::string& path, const std::string& folder) {
    const fs::path p(path), f(folder);
    auto at = p.begin();
    for (const fs::path& part : f) {
        if (part.empty()) continue;  // a trailing separator ends in an empty part
        if (at == p.end() || *at != part) return false;
        ++at;
    }
    return true;
}

bool nameLeavesItsFolder(const std::string& name) {
    const fs::path path(name);
    if (path.has_root_path()) return true;
    const fs::path normal = path.lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

NamedFile resolveNamedFile(const std::string& fontFile, const std::string& name, const FontLoadOptions& options) {
    NamedFile out;
    if (options.namedFiles == NamedFileScope::AnyPath) {
        out.path = bmfontPagePath(fontFile, name);
        return out;
    }
    fs::path folder = fs::path(fontFile).parent_path();
    if (folder.empty()) folder = ".";
    const fs::path named(name);
    const std::optional<fs::path> place = resolvedPath(named.has_root_path() ? named : folder / named);
    const std::optional<fs::path> home = resolvedPath(folder);
    std::string where = "the font's folder";
    bool inside = place && home && liesInside(place->string(), home->string());
    if (options.namedFiles == NamedFileScope::FontFolderOrFolder) {
        where = "both the font's folder and " + quoted(options.allowedFolder);
        if (!inside && place && !options.allowedFolder.empty()) {
            std::error_code ec;
            // Only a folder that exists allows anything: a missing one would resolve to a
            // plain path that a later folder of that name could make real.
            const fs::path allowed = fs::canonical(options.allowedFolder, ec);
            inside = !ec && liesInside(place->string(), allowed.string());
        }
    }
    if (!place || !home) {
        out.refusal = "cannot be told to lie inside " + where + " (the path cannot be resolved)";
    } else if (!inside) {
        out.refusal = named.has_root_path()     ? "is an absolute path outside " + where
                      : nameLeavesItsFolder(name) ? "climbs with \"..\" out of " + where
                                                  : "leads through a symbolic link out of " + where;
    } else {
        out.path = place->string();
    }
    return out;
}

}  // namespace gridfont::detail
