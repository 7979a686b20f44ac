#pragma once
// Console output as usual, and each run's time per iteration kept by name, so the benchmark
// can print its comparisons as ratios at the end of the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            // Kept as "function/arguments", without the iteration and timing suffixes.
            const std::string key = r.run_name.function_name + "/" + r.run_name.args;
            seconds[key] = r.GetAdjustedRealTime() / multiplier(r.time_unit);
            for (const auto& [k, c] : r.counters)
                counters[key][k] = c.value;
        }
    }
    bool has(const std::string& name) const { return seconds.count(name) != 0; }
    std::map<std::string, double> seconds;
    std::map<std::string, std::map<std::string, double>> counters;

  private:
    static double multiplier(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kSecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kMicrosecond:
            return 1e6;
        default:
            return 1e9;
        }
    }
};
