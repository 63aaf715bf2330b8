// Runs a program with its stdout and stderr in files, killed at a real-time limit.
#include "tests/support/captured_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Arguments and environment are turned into null-terminated pointer arrays, then a forked child
// redirects its streams, changes directory and executes the program. The parent polls until the
// child ends or the deadline passes, then reads both output files and removes their directory.
extern char** environ;

namespace gridfont::testing {

namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A later pair replaces an earlier entry of the same name. The prefix includes the equals sign, so
// setting PATH leaves a variable such as PATHEXT alone.
std::vector<std::string> environmentFor(const Launch& launch) {
    std::vector<std::string> entries;
    if (!launch.stripped)
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "GRIDFONT_", 9) != 0) entries.emplace_back(*e);
    for (const auto& [name, value] : launch.environment) {
        const std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        entries.push_back(prefix + value);
    }
    return entries;
}

}  // namespace

CapturedRun runCaptured(const Launch& launch) {
    static int runs = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // the runs within one.
    const auto base = std::filesystem::temp_directory_path() /
                      ("gridfont_run_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
    std::filesystem::create_directories(base);
    const std::string outFile = (base / "stdout").string(), errFile = (base / "stderr").string();

    std::vector<std::string> arguments{launch.program.string()};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    // These pointers lead into the strings' own buffers, so the string vectors must be complete
    // first and stay unchanged until execve. Building them before the fork spares the child any
    // heap use.
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentFor(launch);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    CapturedRun run;
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The parent sees 126 for a failed set-up and 127 for a failed execve as ordinary exit
        // codes. _exit avoids running the exit handlers and flushing the stdio buffers copied from
        // the test process.
        if (in < 0 || out < 0 || err < 0 || ::chdir(launch.workingDirectory.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.limitSeconds);
    int status = 0;
    for (;;) {
        // With WNOHANG the result is 0 while the child still runs, which leads to the 5 ms sleep
        // below.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.ended = true;
            break;
        }
        if (done < 0) break;
        // After the kill a blocking wait reaps the child. ended stays false, so the status it
        // fills in is not used.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A program that died from a signal of its own has ended set but keeps exitCode -1.
    if (run.ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readAll(outFile);
    run.err = readAll(errFile);
    std::filesystem::remove_all(base);
    return run;
}

// Extra pairs go last so that they win in environmentFor(): a GRIDFONT_TIMEOUT of 5 there replaces
// the 600.
Environment headlessEnvironment(const Environment& extra) {
    Environment environment{{"GRIDFONT_VIDEO", "headless"}, {"GRIDFONT_TIMEOUT", "600"}};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

}  // namespace gridfont::testing
