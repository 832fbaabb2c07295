#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<ManualClock>(1'456'794'307.0);
        Clock::setCurrent(clock);
        loop().reset();
    }
    void TearDown() override
    {
        loop().reset();
        Clock::setCurrent(nullptr);
    }
    RunLoop& loop() { return RunLoop::main(); }
    std::shared_ptr<ManualClock> clock;
};

TEST_F(RunLoopTest, DelaysFireInTimeOrderOnlyWhenDue)
{
    std::vector<std::string> fired;
    loop().after(2.0, [&] { fired.push_back("2.0"); });
    loop().after(0.4, [&] { fired.push_back("0.4"); });
    loop().after(1.0, [&] { fired.push_back("1.0"); });

    loop().advance(0.39);
    EXPECT_TRUE(fired.empty());
    loop().advance(0.61);
    EXPECT_EQ(fired, (std::vector<std::string> { "0.4", "1.0" }));
    loop().advance(5);
    EXPECT_EQ(fired, (std::vector<std::string> { "0.4", "1.0", "2.0" }));
    EXPECT_EQ(loop().pendingDelays(), 0u);
}

TEST_F(RunLoopTest, CancelledDelayNeverRuns)
{
    bool ran = false;
    auto id = loop().after(1, [&] { ran = true; });
    loop().cancel(id);
    loop().advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, AdvanceFiresEveryDueTickOfARepeatingTimer)
{
    int ticks = 0;
    auto timer = loop().scheduleTimer(1.0, [&] { ++ticks; });
    loop().advance(60);
    EXPECT_EQ(ticks, 60);
    timer->stop();
    loop().advance(10);
    EXPECT_EQ(ticks, 60);
}

TEST_F(RunLoopTest, TimerWhoseOwnerIsGoneNeverFires)
{
    int ticks = 0;
    auto timer = loop().scheduleTimer(1.5, [&] { ++ticks; });
    loop().advance(1.5);
    EXPECT_EQ(ticks, 1);
    timer.reset();
    loop().advance(10);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(loop().liveTimers(), 0u);
}

TEST_F(RunLoopTest, TimerMayStopItselfWhileFiring)
{
    int ticks = 0;
    std::shared_ptr<Timer> timer;
    timer = loop().scheduleTimer(1, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    loop().advance(10);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, DelaysAndTimersInterleaveByTime)
{
    std::vector<std::string> fired;
    auto timer = loop().scheduleTimer(1.0, [&] { fired.push_back("tick"); });
    loop().after(1.5, [&] { fired.push_back("delay"); });
    loop().advance(2.0);
    EXPECT_EQ(fired, (std::vector<std::string> { "tick", "delay", "tick" }));
}

TEST_F(RunLoopTest, WallTimeMovesWithTheLoop)
{
    double start = clock->wallTime();
    double seenAt = 0;
    loop().after(2.5, [&] { seenAt = Clock::current().wallTime(); });
    loop().advance(3);
    EXPECT_DOUBLE_EQ(seenAt, start + 2.5);
    EXPECT_DOUBLE_EQ(clock->wallTime(), start + 3);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnSettle)
{
    // The worker ends its work after posting, in two calls or in one.
    for (bool inOneStep : { false, true }) {
        loop().beginExternalWork();
        int value = 0;
        std::thread worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (inOneStep) {
                loop().postEndingExternalWork([&] { value = 42; });
            } else {
                loop().post([&] { value = 42; });
                loop().endExternalWork();
            }
        });
        EXPECT_TRUE(loop().settle(5)) << inOneStep;
        worker.join();
        EXPECT_EQ(value, 42) << inOneStep;
        EXPECT_EQ(loop().externalWorkInFlight(), 0) << inOneStep;
    }
}

// A run that holds replies back runs the loop's own tasks, delays and
// timers, and leaves an arrived completion queued, however long it waits;
// a delivering run or a settle lets it in, after the tasks queued before it.
TEST_F(RunLoopTest, HeldRunsLeaveArrivedCompletionsQueued)
{
    struct Case {
        const char* name;
        std::function<void(RunLoop&)> deliver;
    };
    const Case cases[] = {
        { "runPending", [](RunLoop& l) { l.runPending(); } },
        { "settle", [](RunLoop& l) { EXPECT_TRUE(l.settle(1)); } },
        { "advance", [](RunLoop& l) { l.advance(1); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ran;
        loop().beginExternalWork();
        loop().postEndingExternalWork([&] {
            ran.push_back("reply");
            loop().post([&] { ran.push_back("posted by the reply"); });
        });
        loop().post([&] { ran.push_back("task"); });
        loop().after(0.5, [&] { ran.push_back("delay"); });
        auto timer = loop().scheduleTimer(0.5, [&] { ran.push_back("tick"); });

        loop().runPending(RunLoop::Replies::Hold);
        loop().advance(0.5, RunLoop::Replies::Hold);
        loop().runPending(RunLoop::Replies::Hold);
        EXPECT_EQ(ran, (std::vector<std::string> { "task", "delay", "tick" }));
        EXPECT_EQ(loop().externalWorkInFlight(), 0);

        c.deliver(loop());
        ASSERT_GE(ran.size(), 5u);
        EXPECT_EQ(ran[3], "reply");
        EXPECT_EQ(ran[4], "posted by the reply");
        timer->stop();
        loop().reset();
    }
}

TEST_F(RunLoopTest, SettleGivesUpOnWorkThatNeverEnds)
{
    loop().beginExternalWork();
    EXPECT_FALSE(loop().settle(0.05));
    loop().endExternalWork();
    EXPECT_TRUE(loop().settle(0.05));
}

// Background work (a cache being written) keeps settle() waiting but not
// settleForeground(); foreground work keeps both waiting.
TEST_F(RunLoopTest, SettleForegroundLeavesBackgroundWorkRunning)
{
    using Work = RunLoop::Work;
    loop().beginExternalWork(Work::Background);
    EXPECT_TRUE(loop().settleForeground(0.05));
    EXPECT_FALSE(loop().settle(0.05));

    loop().beginExternalWork(Work::Foreground);
    EXPECT_FALSE(loop().settleForeground(0.05));
    int ran = 0;
    loop().postEndingExternalWork([&] { ++ran; }, Work::Foreground);
    EXPECT_TRUE(loop().settleForeground(0.05));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(loop().externalWorkInFlight(), 1);

    loop().postEndingExternalWork([&] { ++ran; }, Work::Background);
    EXPECT_TRUE(loop().settle(0.05));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(loop().externalWorkInFlight(), 0);
}

// Stands for work that moves on the loop's own thread (the HTTP client's
// transfers): one piece of external work that ends `seconds` after the
// waiter's start, on the waiter's first turn from then on, posting its
// completion as the client does. Until then a turn blocks as long as it is
// allowed, the job's end or a wake-up.
class JobWaiter : public RunLoop::Waiter {
public:
    explicit JobWaiter(double seconds)
        : readyAt_(after(seconds))
        , replaced_(RunLoop::main().setWaiter(this))
    {
    }
    ~JobWaiter() override { RunLoop::main().setWaiter(replaced_); }

    void wait(double seconds) override
    {
        std::unique_lock lock(mutex_);
        turns.push_back(seconds);
        onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread_;
        auto until = std::min(readyAt_, after(seconds));
        if (!done_ && seconds > 0)
            woken_.wait_until(lock, until, [this] { return wakeUp_; });
        wakeUp_ = false;
        if (done_ || std::chrono::steady_clock::now() < readyAt_)
            return;
        done_ = true;
        lock.unlock();
        RunLoop::main().postEndingExternalWork([this] { ++completions; });
    }
    // Ends its turn early as wait() does; a turn that watches a descriptor
    // (which this waiter cannot poll) lasts a moment at most.
    void waitReadable(double seconds, int fd) override
    {
        watched = fd;
        wait(std::min(seconds, 0.01));
    }
    void wake() override
    {
        std::lock_guard lock(mutex_);
        wakeUp_ = true;
        ++wakes;
        woken_.notify_all();
    }

    std::vector<double> turns;
    int watched = -1;
    bool onLoopThread = true;
    int completions = 0;
    int wakes = 0;

private:
    static std::chrono::steady_clock::time_point after(double seconds)
    {
        auto span = std::chrono::duration<double>(std::min(seconds, 3600.0));
        return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(span);
    }

    std::chrono::steady_clock::time_point readyAt_;
    RunLoop::Waiter* replaced_;
    std::thread::id loopThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeUp_ = false;
    bool done_ = false;
};

// With a waiter the loop blocks in it, so work on the loop's own thread
// moves whenever the loop waits; a run that does not block still gives it a
// turn, and a held run leaves what it finished queued. The loop's own posts
// (what the waiter finishes) never wake it: only another thread's do.
TEST_F(RunLoopTest, AWaiterMovesWorkOnTheLoopsThreadWheneverTheLoopWaits)
{
    {
        JobWaiter waiter(0.05);
        loop().beginExternalWork();
        EXPECT_TRUE(loop().settle(5));
        EXPECT_EQ(waiter.completions, 1);
        ASSERT_GE(waiter.turns.size(), 2u);
        EXPECT_EQ(waiter.turns[0], 0); // runPending's
        EXPECT_GT(waiter.turns[1], 4); // settle's, up to its limit
        EXPECT_TRUE(waiter.onLoopThread);
        EXPECT_EQ(waiter.wakes, 0);
    }
    {
        JobWaiter waiter(0);
        loop().beginExternalWork();
        loop().runPending(RunLoop::Replies::Hold);
        EXPECT_EQ(waiter.turns, std::vector<double> { 0 });
        EXPECT_EQ(loop().externalWorkInFlight(), 0);
        loop().runPending(RunLoop::Replies::Hold);
        EXPECT_FALSE(loop().wait(0.02, RunLoop::Replies::Hold));
        EXPECT_EQ(waiter.completions, 0);
        EXPECT_TRUE(loop().wait(0));
        loop().runPending();
        EXPECT_EQ(waiter.completions, 1);
    }
}

TEST_F(RunLoopTest, WorkFromAnotherThreadWakesALoopBlockedInItsWaiter)
{
    JobWaiter waiter(std::numeric_limits<double>::infinity());
    loop().beginExternalWork(RunLoop::Work::Background);
    int value = 0;
    auto start = std::chrono::steady_clock::now();
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop().postEndingExternalWork([&] { value = 42; }, RunLoop::Work::Background);
    });
    EXPECT_TRUE(loop().settle(5));
    other.join();
    EXPECT_EQ(value, 42);
    EXPECT_GE(waiter.wakes, 1);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

// Waiting for input, the loop goes on: with no waiter it sleeps in poll()
// on the descriptor, another thread's post wakes it and runs, a delay on the
// real clock fires, and it returns once the descriptor has something to
// read, at once when it has already; with a waiter the waiter is asked to
// watch the descriptor.
TEST_F(RunLoopTest, RunningUntilInputComesRunsWhatComesMeanwhile)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Clock::setCurrent(nullptr);
    int posted = 0;
    bool delayed = false;
    loop().after(0.05, [&] { delayed = true; });
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loop().post([&] { ++posted; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(::write(ends[1], "x", 1), 1);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop().runUntilReadable(ends[0]));
    other.join();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(delayed);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_FALSE(loop().runUntilReadable(ends[0])) << "readable already: nothing to run";

    char byte;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    {
        JobWaiter waiter(std::numeric_limits<double>::infinity());
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(::write(ends[1], "y", 1), 1);
        });
        loop().runUntilReadable(ends[0]);
        writer.join();
        EXPECT_FALSE(waiter.turns.empty());
        EXPECT_EQ(waiter.watched, ends[0]);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(LogTest, CaptureCollectsLinesAndRestoresStderr)
{
    {
        LogCapture capture;
        Log::write("--------{ UserID = 7 }");
        EXPECT_TRUE(capture.contains("UserID = 7"));
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    Log::write("to stderr");
}

}
