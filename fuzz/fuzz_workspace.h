// The fuzzer's own directory: a fresh folder under the system's temporary directory, made
// once per process, that holds the description under test and the pictures it may name.
//
// A description names its picture relative to the working directory, so every load runs
// inside this folder (InsideWorkspace) and the process steps back out afterwards. The
// folder is removed when the process exits normally.
#pragma once

#include <string>
#include <string_view>

namespace gridfont::fuzz {

class Workspace {
public:
    // The process's workspace, made at first use; a failure to make it ends the process.
    static Workspace& instance();

    const std::string& path() const { return path_; }
    // Writes name (no directory part) inside the workspace; ends the process on failure,
    // since every later check would then test a stale file.
    void writeFile(std::string_view name, std::string_view bytes) const;

    void enter() const;
    void leave() const;

    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace();

private:
    Workspace();
    std::string path_;
    int directory_ = -1;  // the workspace, kept open for fchdir
    int original_ = -1;   // the directory the process started in
};

// The workspace as the working directory for one scope.
class InsideWorkspace {
public:
    InsideWorkspace() { Workspace::instance().enter(); }
    ~InsideWorkspace() { Workspace::instance().leave(); }
    InsideWorkspace(const InsideWorkspace&) = delete;
    InsideWorkspace& operator=(const InsideWorkspace&) = delete;
};

// Crash files go to libFuzzer's artifact prefix, relative to the working directory at the
// moment of the crash: inside a load that is the workspace, which is removed or lost.
// Unless the command line already says where artifacts go, this adds an
// -artifact_prefix naming the directory the process started in.
void keepArtifactsInStartDirectory(int* argc, char*** argv);

}  // namespace gridfont::fuzz
