// The workspace folder: made with mkdtemp, entered and left with fchdir on descriptors
// opened once, so a step in or out costs one system call and needs no path.
#include "fuzz/fuzz_workspace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gridfont::fuzz {

namespace {

[[noreturn]] void fatal(const std::string& what) {
    std::perror(("description_fuzzer: " + what).c_str());
    std::abort();
}

std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
}

}  // namespace

Workspace& Workspace::instance() {
    static Workspace workspace;
    return workspace;
}

Workspace::Workspace() {
    std::string pattern = temporaryRoot() + "/gridfont-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fatal("cannot make a workspace in " + temporaryRoot());
    path_ = pattern;
    directory_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    original_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0 || original_ < 0) fatal("cannot open the workspace or the start directory");
}

Workspace::~Workspace() {
    close(directory_);
    close(original_);
    std::error_code ignored;  // a leftover folder in the temporary directory is harmless
    std::filesystem::remove_all(path_, ignored);
}

void Workspace::writeFile(std::string_view name, std::string_view bytes) const {
    const std::string file = path_ + "/" + std::string(name);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) fatal("cannot write " + file);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) fatal("cannot write " + file);
}

void Workspace::enter() const {
    if (fchdir(directory_) != 0) fatal("cannot enter the workspace");
}

void Workspace::leave() const {
    if (fchdir(original_) != 0) fatal("cannot return to the start directory");
}

void keepArtifactsInStartDirectory(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        if (arg.starts_with("-artifact_prefix=") || arg.starts_with("-exact_artifact_path="))
            return;
    }
    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    if (error) return;  // libFuzzer's own default then applies
    // libFuzzer keeps pointers into the argument list for the whole run.
    static std::string prefix;
    static std::vector<char*> arguments;
    prefix = "-artifact_prefix=" + start.string() + "/";
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(prefix.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
}

}  // namespace gridfont::fuzz
