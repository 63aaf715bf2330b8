// fork and exec of fontwiz (its path comes from the build as FONTWIZ_PATH), with a
// private temporary directory that is removed again once the results are read.
#include "run_wizard.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gridfont::wizard::testing {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// mkdtemp swaps the X's for a unique suffix inside the string's own buffer, so the pattern must be
// writable and holds the real name afterwards. An empty path means no directory could be made.
fs::path freshDirectory() {
    std::string pattern = (fs::temp_directory_path() / "gridfont-wizard.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

WizardRun runWizard(const WizardLaunch& launch) {
    WizardRun run;
    const fs::path base = freshDirectory();
    // The run goes back untouched, so its exit code stays -1 and cannot be mistaken for a wizard
    // that ended well.
    if (base.empty()) return run;
    // The captured streams live in base, one level above the child's directory; otherwise they
    // would turn up among the files it left.
    const fs::path work = base / "work";
    fs::create_directory(work);
    for (const auto& [name, bytes] : launch.existingFiles) writeAll(work / name, bytes);
    const std::string inFile = (base / "stdin").string();
    const std::string outFile = (base / "stdout").string();
    const std::string errFile = (base / "stderr").string();
    const std::string workDir = work.string();
    if (launch.stdinFrom == StdinFrom::File) writeAll(inFile, launch.input);

    // Everything the child needs is made before fork: after it, only exec-safe calls.
    std::vector<std::string> words{FONTWIZ_PATH};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    // These pointers lead into the strings of words, which must not change or grow from here until
    // execv. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (launch.stdinFrom == StdinFrom::Pipe && pipe(pipeEnds) != 0) return run;
    std::signal(SIGPIPE, SIG_IGN);  // a wizard that stops reading early must not end the test
    const pid_t child = fork();
    if (child == 0) {
        int in = pipeEnds[0];
        if (launch.stdinFrom == StdinFrom::File) in = open(inFile.c_str(), O_RDONLY);
        else close(pipeEnds[1]);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied stdio buffers. Code 126 means the setup failed, 127 that execv did.
        if (in < 0 || out < 0 || err < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        close(in), close(out), close(err);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (launch.stdinFrom == StdinFrom::Pipe) {
        // With the parent's read end closed, a write fails once the child has gone, instead of
        // blocking on a full pipe.
        close(pipeEnds[0]);
        std::size_t sent = 0;
        while (child > 0 && sent < launch.input.size()) {
            // A pipe may take only part of the input, so each round continues from what was
            // already sent.
            const ssize_t n = write(pipeEnds[1], launch.input.data() + sent, launch.input.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // Closing the last write end is what gives the child end of file on its standard input.
        close(pipeEnds[1]);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the resource use of this one child. A child killed by a signal keeps exit code
    // -1 but still gets its peak memory.
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.peakKilobytes = usage.ru_maxrss;
    // Output is complete only after the wait, and must be read before the directory is removed.
    run.out = readAll(outFile);
    run.err = readAll(errFile);
    for (const auto& entry : fs::directory_iterator(work))
        run.files[entry.path().filename().string()] = readAll(entry.path());
    fs::remove_all(base);
    return run;
}

}  // namespace gridfont::wizard::testing
