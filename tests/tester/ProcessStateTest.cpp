// Between two cases every piece of the process's global state is made
// fresh, by one registry: a singleton that registers itself where it is made
// is reset without the tester naming it.

#include "support/app/AppTester.h"

#include "platform/runtime/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A singleton of the kind a new screen or service might add: made on first
// use, and nowhere named by the tester.
std::vector<std::string>& visitedScreens()
{
    static Global<std::vector<std::string>> visited("test: visited screens");
    return *visited;
}

// One whose own function resets it, as the toolkit's singletons do.
struct Counter {
    int taps = 0;
    int resets = 0;
};
Counter& tapCounter()
{
    static Counter counter;
    [[maybe_unused]] static const bool registered = ProcessState::add("test: tap counter", [] {
        counter.taps = 0;
        ++counter.resets;
    });
    return counter;
}

class ProcessStateTest : public AppTester {
protected:
    // What the test program does between two cases.
    void betweenCases()
    {
        TearDown();
        SetUp();
    }
};

TEST_F(ProcessStateTest, ASingletonThatRegistersItselfIsFreshInTheNextCase)
{
    visitedScreens().push_back("JTHomeVC");
    tapCounter().taps = 3;
    auto resetsBefore = tapCounter().resets;

    betweenCases();

    EXPECT_TRUE(visitedScreens().empty());
    EXPECT_EQ(tapCounter().taps, 0);
    EXPECT_EQ(tapCounter().resets, resetsBefore + 1 + 1) << "reset once at the end of the case and once at the start of the next";
}

TEST_F(ProcessStateTest, StartingOverAndRestartingMakeItFreshToo)
{
    visitedScreens().push_back("JTHomeVC");
    startOver();
    EXPECT_TRUE(visitedScreens().empty());

    visitedScreens().push_back("JTMyCarVC");
    restart();
    EXPECT_TRUE(visitedScreens().empty());
}

// What the registered pieces of the next test saw, in order; itself no
// registered state.
std::vector<std::string>& resetsSeen()
{
    static std::vector<std::string> seen;
    return seen;
}

TEST_F(ProcessStateTest, TheLastMadeIsResetFirst)
{
    static Global<int> made("test: made first", [] { return 1; });
    [[maybe_unused]] static const bool first = ProcessState::add("test: seen first", [] { resetsSeen().push_back("first"); });
    [[maybe_unused]] static const bool second = ProcessState::add("test: seen second", [] { resetsSeen().push_back("second"); });
    *made = 5;
    resetsSeen().clear();

    ProcessState::resetAll();

    EXPECT_EQ(resetsSeen(), (std::vector<std::string> { "second", "first" }));
    EXPECT_EQ(*made, 1);
    auto names = ProcessState::names();
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("test: made first"), at("test: seen second"));
    EXPECT_LT(at("main loop"), at("test: made first")) << "the tester's own pieces were made before";
}

}
