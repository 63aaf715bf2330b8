// The targets a benchmark program holds, counted as its tables judge them, and the lines
// it ends with: every missed target by name, then "targets met: N of M" (as blit_bench).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace gridfont::bench {

struct TargetTally {
    int met = 0, held = 0;
    std::vector<std::string> missed;

    // Counts one target; what names it when it is missed. Returns ok.
    bool judge(bool ok, const std::string& what) {
        ++held;
        if (ok) ++met;
        else missed.push_back(what);
        return ok;
    }

    void printEnd() const {
        std::printf("\n");
        for (const std::string& m : missed) std::printf("missed: %s\n", m.c_str());
        std::printf("targets met: %d of %d\n", met, held);
    }
};

}  // namespace gridfont::bench
