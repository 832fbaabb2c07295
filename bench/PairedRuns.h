#pragma once
// Runs every registered benchmark several times over, in registration order
// (A, B, A, B, ...), so that a measured path and its baseline share the
// machine's ups and downs; then prints, per pair, the ratio of measured to
// baseline time (or of a counter; or a figure of its own): the minimum and
// the median over the rounds, against a goal.
//
// The number of rounds is five unless "--rounds=N" comes first among the
// arguments; the other arguments go to Google Benchmark as they are.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace paired {

// Compares real time, or, when `counter` is named, that user counter of the
// two benchmarks (a memory figure, say). A pair without a baseline holds a
// figure to a goal of its own: the measured counter times `scale`, against
// the goal in the unit that `unit` names (printed where the baseline goes).
struct Pair {
    std::string measured;
    std::string baseline;
    double goal;
    std::string counter = {};
    double scale = 1;
    std::string unit = {};
};

class RoundReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (auto& run : runs) {
            if (run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            // By function and arguments, without the run's settings
            // ("MyCars/1000", not "MyCars/1000/iterations:1").
            auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            times[name].push_back(run.GetAdjustedRealTime());
            for (auto& [counterName, counter] : run.counters)
                times[name + "/" + counterName].push_back(counter.value);
        }
    }
    std::map<std::string, std::vector<double>> times;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Returns the number of pairs over their goal by the median.
inline int run(int argc, char** argv, const std::vector<Pair>& pairs)
{
    int rounds = 5;
    std::vector<char*> args(argv, argv + argc);
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::strncmp(*it, "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(*it + 9));
            args.erase(it);
            break;
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RoundReporter reporter;
    for (int round = 0; round < rounds; ++round)
        benchmark::RunSpecifiedBenchmarks(&reporter);

    int over = 0;
    std::printf("\n%-34s %-34s %7s %7s %6s\n", "measured", "baseline", "min", "median", "goal");
    for (auto& pair : pairs) {
        auto suffix = pair.counter.empty() ? std::string() : "/" + pair.counter;
        auto m = reporter.times.find(pair.measured + suffix);
        if (m == reporter.times.end())
            continue;
        std::vector<double> ratios;
        std::string baseline = pair.unit;
        if (pair.baseline.empty()) {
            for (double value : m->second)
                ratios.push_back(value * pair.scale);
        } else {
            auto b = reporter.times.find(pair.baseline + suffix);
            if (b == reporter.times.end())
                continue;
            baseline = pair.baseline + suffix;
            for (std::size_t i = 0; i < std::min(m->second.size(), b->second.size()); ++i) {
                if (b->second[i] > 0)
                    ratios.push_back(m->second[i] / b->second[i]);
            }
        }
        if (ratios.empty())
            continue;
        double least = *std::min_element(ratios.begin(), ratios.end());
        double middle = median(ratios);
        bool ok = middle <= pair.goal;
        over += ok ? 0 : 1;
        std::printf("%-34s %-34s %7.2f %7.2f %6.2f %s\n", (pair.measured + suffix).c_str(), baseline.c_str(), least, middle, pair.goal, ok ? "ok" : "OVER");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return over;
}

}
