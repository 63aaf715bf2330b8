// A console reporter that also keeps each benchmark's median time per iteration, so the
// program can print ratios between benchmarks of the same run once they have all finished.
//
// It takes the "median" aggregate when repetitions produce one, else the median of the
// plain runs it saw. Benchmarks are keyed by their registered name.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gridfont::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // Nanoseconds of real time per iteration; nullopt if the benchmark did not run.
    std::optional<double> medianNanoseconds(const std::string& name) const;

private:
    std::map<std::string, double> aggregateMedian_;
    std::map<std::string, std::vector<double>> plainRuns_;
};

}  // namespace gridfont::bench
