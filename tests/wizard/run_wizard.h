// Runs the built fontwiz as a separate process, the way a user's shell would with its
// answers piped in: in a fresh empty directory, standard input from a file or a pipe,
// standard output and error captured. Hands back what it printed and every file it left.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gridfont::wizard::testing {

enum class StdinFrom { File, Pipe };

struct WizardRun {
    int exitCode = -1;  // -1 when it did not exit normally
    long peakKilobytes = 0;  // the process's largest resident set (getrusage's ru_maxrss)
    std::string out;
    std::string err;
    std::map<std::string, std::string> files;  // the working directory afterwards: name -> bytes
};

struct WizardLaunch {
    std::string input;
    StdinFrom stdinFrom = StdinFrom::File;
    std::vector<std::string> arguments{};
    std::map<std::string, std::string> existingFiles{};  // put in the directory beforehand
};

WizardRun runWizard(const WizardLaunch& launch);

}  // namespace gridfont::wizard::testing
