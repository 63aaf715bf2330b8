// Running a program as a user would, with its output kept: arguments, an environment,
// a working directory, and a limit in real seconds after which it is killed (a hang
// fails the test instead of stopping the suite).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gridfont::testing {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct CapturedRun {
    int exitCode = -1;   // -1 when it did not exit by itself (signal, or killed at the limit)
    bool ended = false;  // false when it was still running at the limit
    std::string out, err;
};

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // The whole environment when `stripped` (as under `env -i`); otherwise added to the
    // test's own environment, from which every GRIDFONT_ variable is removed first.
    Environment environment;
    bool stripped = false;
    std::filesystem::path workingDirectory = std::filesystem::current_path();
    int limitSeconds = 120;
};

CapturedRun runCaptured(const Launch& launch);

// What a headless run of the program tests gets: GRIDFONT_VIDEO=headless and a
// GRIDFONT_TIMEOUT far beyond any scripted run, then `extra`.
Environment headlessEnvironment(const Environment& extra);

}  // namespace gridfont::testing
