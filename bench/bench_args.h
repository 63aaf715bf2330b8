// The command line a benchmark program hands to Google Benchmark, and its start: the
// suite's defaults for stable figures on a small, shared machine (repetitions, a minimum time, random
// interleaving of the benchmarks, aggregates only), each added only when the command line
// does not give that flag itself.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace gridfont::bench {

inline std::vector<std::string> withBenchmarkDefaults(int argc, char** argv, int repetitions, const char* minTime) {
    std::vector<std::string> args(argv, argv + argc);
    const auto given = [&](const char* flag) {
        for (const std::string& a : args)
            if (a.rfind(flag, 0) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) args.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!given("--benchmark_min_time")) args.push_back(std::string("--benchmark_min_time=") + minTime);
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_display_aggregates_only") && !given("--benchmark_report_aggregates_only"))
        args.push_back("--benchmark_display_aggregates_only=true");
    return args;
}

// Google Benchmark started with those defaults: false when the command line holds a flag
// it does not know (it has said which). The arguments are kept for the whole run, since
// the library keeps pointers into them (the program's name in its report).
inline bool initialiseBenchmarks(int argc, char** argv, int repetitions, const char* minTime) {
    static std::vector<std::string> args;
    static std::vector<char*> argp;
    args = withBenchmarkDefaults(argc, argv, repetitions, minTime);
    argp.clear();
    for (std::string& a : args) argp.push_back(a.data());
    int count = static_cast<int>(argp.size());
    benchmark::Initialize(&count, argp.data());
    return !benchmark::ReportUnrecognizedArguments(count, argp.data());
}

}  // namespace gridfont::bench
