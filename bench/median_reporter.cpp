// Recording medians on their way to the console.
#include "bench/median_reporter.h"

#include <algorithm>

namespace gridfont::bench {

namespace {

// Benchmarks may report in different units, and ratios need one: 2.5 ms becomes 2,500,000 ns.
double toNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return value;
    case benchmark::kMicrosecond: return value * 1e3;
    case benchmark::kMillisecond: return value * 1e6;
    case benchmark::kSecond: return value * 1e9;
    }
    return value;
}

}  // namespace

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // A failed run leaves no time behind, but still reaches the console through the base class
        // call below.
        if (run.error_occurred) continue;
        // The bare registered name, without suffixes for repetitions or minimum time, so callers
        // can look it up as they registered it.
        const std::string& name = run.run_name.function_name;
        const double ns = toNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            // Only the median is a time per iteration worth comparing; stddev and cv are not.
            if (run.aggregate_name == "median") aggregateMedian_[name] = ns;
        } else {
            plainRuns_[name].push_back(ns);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> MedianReporter::medianNanoseconds(const std::string& name) const {
    if (auto it = aggregateMedian_.find(name); it != aggregateMedian_.end()) return it->second;
    auto it = plainRuns_.find(name);
    if (it == plainRuns_.end() || it->second.empty()) return std::nullopt;
    // Sorts a copy, since this method is const and the recorded times keep their order.
    std::vector<double> times = it->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // Times 1, 2, 3 give 2; times 1, 2, 3, 4 give (2 + 3) / 2 = 2.5.
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace gridfont::bench
