// Files a font file names (a BMFont file's pages): where a name leads, and whether it may
// be opened under FontLoadOptions::namedFiles.
//
// Data flow: the font file's path and the name it gives -> the name joined to the font's
// folder -> that path with every symbolic link and ".." resolved (weakly_canonical) ->
// compared component by component with the allowed folders' own resolved paths -> the
// resolved path to open, or a sentence saying why the name is refused. A refused name is
// never opened, so a refusal says nothing about whether such a file exists.
#pragma once

#include <string>

#include <gridfont/loader.h>

namespace gridfont::detail {

struct NamedFile {
    // What to open: the resolved path (the very path that was checked), or under
    // NamedFileScope::AnyPath the name against the font's folder as it always was.
    std::string path;
    // Empty when the name may be opened; else what follows the name in a message: "is an
    // absolute path outside the font's folder", "climbs with \"..\" out of the font's
    // folder", "leads through a symbolic link out of the font's folder".
    std::string refusal;

    bool allowed() const { return refusal.empty(); }
};

// Where `name`, given by the font file `fontFile`, leads, and whether it may be opened.
NamedFile resolveNamedFile(const std::string& fontFile, const std::string& name, const FontLoadOptions& options);

// True when `path` lies inside `folder`, both already resolved: every component of the
// folder is the path's component at the same place (a string prefix would take
// "/fonts-other" for a file in "/fonts").
bool liesInside(const std::string& path, const std::string& folder);

// A name that, read without the file system, is absolute or climbs with ".." above the
// folder it is read from ("../x.png", "a/../../x.png"): what fontlint warns about in a
// description's picture name.
bool nameLeavesItsFolder(const std::string& name);

}  // namespace gridfont::detail
