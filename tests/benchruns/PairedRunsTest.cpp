// The benchmarks' side-by-side runner judges only what it measured: a pair
// whose figures are missing in any round (a benchmark filtered out, one that
// reported an error, a counter left out) fails with a line naming the
// figure, as a pair over its goal does.

#include "PairedRuns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One benchmark to register: its name is the one pairs refer to.
struct Bench {
    std::string name;
    // Runs once per round; `round` counts from 0.
    std::function<void(benchmark::State&, int round)> body;
};

// One runner scenario: the benchmarks to register, the pairs to judge, the expected failure count,
// and the lines that must appear in the output.
struct RunnerCase {
    const char* what;
    std::vector<Bench> benches;
    std::vector<paired::Pair> pairs;
    int failures;
    std::vector<std::string> printed;
};

// A figure of `value` for every iteration, as manual time, with its counter.
std::function<void(benchmark::State&, int)> figure(double value, const char* counter = nullptr)
{
    // Manual time with one iteration makes the reported time equal to value, so the printed ratios
    // are exact.
    return [value, counter](benchmark::State& state, int) {
        for (auto _ : state)
            state.SetIterationTime(value);
        if (counter)
            state.counters[counter] = value;
    };
}

class PairedRunsTest : public ::testing::TestWithParam<RunnerCase> { };

TEST_P(PairedRunsTest, FailsOverGoalAndWhenNotMeasured)
{
    const auto& c = GetParam();
    benchmark::ClearRegisteredBenchmarks();
    // The round counter is shared by every registered lambda; it starts at -1 so the first round's
    // increment makes it 0.
    auto round = std::make_shared<int>(-1);
    for (std::size_t i = 0; i < c.benches.size(); ++i) {
        auto body = c.benches[i].body;
        // The first benchmark of a round counts the rounds.
        bool first = i == 0;
        benchmark::RegisterBenchmark(c.benches[i].name.c_str(), [body, round, first](benchmark::State& state) {
            if (first)
                ++*round;
            body(state, *round);
        })->Iterations(1)->UseManualTime();
    }
    // Two rounds let a figure be present in one round and missing in the other; turning colour off
    // keeps the expected lines free of escape codes.
    std::vector<std::string> arguments { "paired", "--rounds=2", "--benchmark_color=false" };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());

    testing::internal::CaptureStdout();
    // The returned count is the number of failing pairs, whether they failed by going over their
    // goal or by having nothing measured.
    int failures = paired::run(static_cast<int>(argv.size()), argv.data(), c.pairs);
    auto out = testing::internal::GetCapturedStdout();
    // Clearing again keeps these benchmarks out of later cases and tests.
    benchmark::ClearRegisteredBenchmarks();

    EXPECT_EQ(failures, c.failures) << out;
    for (auto& line : c.printed)
        EXPECT_NE(out.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << out;
}

// In the first case A at 1.2 against B at 1 is a ratio of 1.20, under the 1.5 goal. In the last
// case a peak of 3 scaled by 0.25 prints 0.75. A baseline of 0 is reported as not measured.
INSTANTIATE_TEST_SUITE_P(Cases, PairedRunsTest,
    ::testing::Values(
        RunnerCase { "within its goal", { { "A", figure(1.2) }, { "B", figure(1) } }, { { "A", "B", 1.5 } }, 0, { "1.20    1.20   1.50 ok" } },
        RunnerCase { "over its goal", { { "A", figure(2) }, { "B", figure(1) } }, { { "A", "B", 1.5 } }, 1, { "2.00    2.00   1.50 OVER" } },
        RunnerCase { "an error", { { "A", [](benchmark::State& state, int) { state.SkipWithError("no server"); for (auto _ : state) { } } }, { "B", figure(1) } },
            { { "A", "B", 1.5 } }, 1, { "MISSING", "cannot measure A against B: A not measured (no server)" } },
        RunnerCase { "a baseline that never ran", { { "A", figure(1) } }, { { "A", "Gone", 1.5 } }, 1, { "cannot measure A against Gone: Gone not measured" } },
        RunnerCase { "a baseline of nothing", { { "A", figure(1) }, { "B", figure(0) } }, { { "A", "B", 1.5 } }, 1, { "cannot measure A against B: B not measured" } },
        RunnerCase { "a counter left out in one round",
            { { "A",
                  [](benchmark::State& state, int round) {
                      for (auto _ : state)
                          state.SetIterationTime(1);
                      // The counter is set only in round 0, so it is missing in 1 of the 2 rounds.
                      if (round == 0)
                          state.counters["peak"] = 1;
                  } } },
            { { "A", "", 1.5, "peak", 1, "(KiB)" } }, 1, { "cannot measure A/peak against (KiB): A/peak missing in 1 of 2 rounds" } },
        RunnerCase { "a figure of its own within its goal", { { "A", figure(3, "peak") } }, { { "A", "", 1.5, "peak", 0.25, "(KiB)" } }, 0, { "0.75    0.75   1.50 ok" } }),
    [](const ::testing::TestParamInfo<RunnerCase>& info) {
        // Turns the description into a valid test name by replacing every character that is not a
        // letter or digit with an underscore.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}
