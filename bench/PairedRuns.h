#pragma once
// Runs every registered benchmark several times over, in registration order
// (A, B, A, B, ...), so that a measured path and its baseline share the
// machine's ups and downs; then prints, per pair, the ratio of measured to
// baseline time (or of a counter; or a figure of its own): the minimum and
// the median over the rounds, against a goal.
//
// A pair passes only when it was measured in every round: a benchmark that
// did not run (filtered out, say), that reported an error, or that left a
// figure out in some round makes its pair fail with a line saying which
// figure is missing, as a pair over its goal does. A run that cannot measure
// never reads as a run within its goals.
//
// The number of rounds is five unless "--rounds=N" comes first among the
// arguments; the other arguments go to Google Benchmark as they are.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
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
            if (run.run_type != Run::RT_Iteration)
                continue;
            // By function and arguments, without the run's settings
            // ("MyCars/1000", not "MyCars/1000/iterations:1").
            auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.error_occurred) {
                errors[name] = run.error_message.empty() ? std::string("an error") : run.error_message;
                continue;
            }
            if (run.iterations == 0)
                continue;
            figures[name][round] = run.GetAdjustedRealTime();
            for (auto& [counterName, counter] : run.counters)
                figures[name + "/" + counterName][round] = counter.value;
        }
    }

    // The figure of that name in that round, when it was measured.
    std::optional<double> figure(const std::string& name, int inRound) const
    {
        auto byName = figures.find(name);
        if (byName == figures.end())
            return std::nullopt;
        auto value = byName->second.find(inRound);
        if (value == byName->second.end() || !std::isfinite(value->second))
            return std::nullopt;
        return value->second;
    }

    int round = 0;
    // By figure name, by round.
    std::map<std::string, std::map<int, double>> figures;
    // By benchmark name: the last error it reported.
    std::map<std::string, std::string> errors;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Why a figure is missing: the error its benchmark reported, or that it was
// not measured in some rounds.
inline std::string whyMissing(const RoundReporter& reporter, const std::string& figure, const std::string& benchmarkName, int missingRounds, int rounds)
{
    auto error = reporter.errors.find(benchmarkName);
    std::string why = figure + (missingRounds == rounds ? " not measured" : " missing in " + std::to_string(missingRounds) + " of " + std::to_string(rounds) + " rounds");
    if (error != reporter.errors.end())
        why += " (" + error->second + ")";
    return why;
}

// Prints the table, and a line for each pair that could not be measured.
// Returns the number of pairs over their goal by the median or not measured.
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
    for (int round = 0; round < rounds; ++round) {
        reporter.round = round;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }

    int over = 0;
    std::vector<std::string> missing;
    std::printf("\n%-34s %-34s %7s %7s %6s\n", "measured", "baseline", "min", "median", "goal");
    for (auto& pair : pairs) {
        auto suffix = pair.counter.empty() ? std::string() : "/" + pair.counter;
        auto measured = pair.measured + suffix;
        auto baseline = pair.baseline.empty() ? std::string() : pair.baseline + suffix;
        std::vector<double> ratios;
        int measuredMissing = 0, baselineMissing = 0;
        for (int round = 0; round < rounds; ++round) {
            auto m = reporter.figure(measured, round);
            auto b = baseline.empty() ? std::optional<double>(1) : reporter.figure(baseline, round);
            measuredMissing += m ? 0 : 1;
            // A baseline of nothing measures nothing.
            baselineMissing += b && *b > 0 ? 0 : 1;
            if (m && b && *b > 0)
                ratios.push_back(*m * pair.scale / *b);
        }
        auto shownBaseline = baseline.empty() ? pair.unit : baseline;
        if (measuredMissing || baselineMissing) {
            std::string why;
            if (measuredMissing)
                why = whyMissing(reporter, measured, pair.measured, measuredMissing, rounds);
            if (baselineMissing)
                why += (why.empty() ? "" : "; ") + whyMissing(reporter, baseline, pair.baseline, baselineMissing, rounds);
            std::printf("%-34s %-34s %7s %7s %6.2f MISSING\n", measured.c_str(), shownBaseline.c_str(), "-", "-", pair.goal);
            missing.push_back(measured + " against " + shownBaseline + ": " + why);
            continue;
        }
        double least = *std::min_element(ratios.begin(), ratios.end());
        double middle = median(ratios);
        bool ok = middle <= pair.goal;
        over += ok ? 0 : 1;
        std::printf("%-34s %-34s %7.2f %7.2f %6.2f %s\n", measured.c_str(), shownBaseline.c_str(), least, middle, pair.goal, ok ? "ok" : "OVER");
    }
    for (auto& line : missing)
        std::printf("cannot measure %s\n", line.c_str());
    std::fflush(stdout);
    benchmark::Shutdown();
    return over + static_cast<int>(missing.size());
}

}
