#pragma once
// The main loop. All app logic runs here, one task at a time: tasks posted
// from any thread, one-shot delays, and repeating timers, all measured on the
// current Clock.
//
// Ownership: a delay is held by the loop until it fires (it keeps what its
// function captured alive, like a dispatched block). A repeating timer is held
// by its owner: the loop only keeps a weak reference, so a timer whose owner
// is gone never fires again, and stop() ends it at once.
//
// Work that finishes on another thread (an HTTP transfer) announces itself
// with beginExternalWork() and ends by posting its completion with
// postEndingExternalWork(); settle() waits for such work, so tests can run
// "until the app is idle" without sleeping. Work that no screen waits for
// (writing a cache) is announced as Work::Background: settle() waits for it
// too unless asked not to (settleForeground), which tells "the screen
// is ready" from "everything is written".
//
// Those completions wait in a queue of their own. The app runs both queues
// alike; a test driving the app may run only the work the app queued itself
// (Replies::Hold) and let the completions in when it chooses, so what it
// reads between an action and the answer does not depend on how fast the
// answer came.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    ~Timer();
    void stop();
    bool isRunning() const { return running_; }
    double interval() const { return interval_; }

private:
    friend class RunLoop;
    Timer(double interval, std::function<void()> fire);

    double interval_;
    std::function<void()> fire_;
    bool running_ = true;
};

class RunLoop {
public:
    using Task = std::function<void()>;
    using DelayID = std::uint64_t;
    // Whether a run lets in the completions of external work that have
    // arrived, or leaves them queued for a later run.
    enum class Replies {
        Deliver,
        Hold,
    };
    // What a piece of external work is to the user: a reply a screen waits
    // for, or work behind the screens.
    enum class Work {
        Foreground,
        Background,
    };

    // The app's one main loop.
    static RunLoop& main();

    // Thread-safe: queue a task to run on the loop.
    void post(Task task);

    // Main thread only from here on.
    // Run `task` once, `seconds` from now on the current clock.
    DelayID after(double seconds, Task task);
    void cancel(DelayID id);

    // A timer that fires every `interval` seconds until stopped or released.
    std::shared_ptr<Timer> scheduleTimer(double interval, Task fire);

    // Runs every task queued now (and those they queue), then every delay and
    // timer that is due. Returns whether anything ran.
    bool runPending(Replies replies = Replies::Deliver);

    // Runs until nothing is queued, nothing due and no external work is in
    // flight, waiting in real time for external work (at most `limitSeconds`).
    // Returns false when it gave up with work still in flight.
    bool settle(double limitSeconds = 30);
    // The same, but background work still in flight does not keep it waiting.
    bool settleForeground(double limitSeconds = 30);

    // Moves a manual clock forward in steps, firing every due delay and timer
    // tick in time order, and runs what they queue. On the real clock it runs
    // the loop for that much real time (and always delivers replies).
    void advance(double seconds, Replies replies = Replies::Deliver);

    // Runs until quit() (real clock: sleeps until the next task or due time).
    void run();
    void quit();

    void beginExternalWork(Work work = Work::Foreground);
    void endExternalWork(Work work = Work::Foreground);
    // Thread-safe: posts `task` and ends one piece of external work in one
    // step, so a settling loop wakes once and finds both the task and the
    // work's end.
    void postEndingExternalWork(Task task, Work work = Work::Foreground);
    // Both kinds.
    int externalWorkInFlight() const;

    // Number of delays waiting and of running timers whose owners still hold them.
    std::size_t pendingDelays() const { return delays_.size(); }
    std::size_t liveTimers() const;

    // Drops every queued task, delay and timer (test teardown).
    void reset();

private:
    friend class Timer;
    struct Delay {
        double due;
        Task task;
    };
    struct TimerEntry {
        std::weak_ptr<Timer> timer;
        double due;
    };

    bool runQueued(Replies replies);
    bool settleUntil(double limitSeconds, bool background);
    bool fireDue(double now);
    double nextDue() const; // infinity when nothing is scheduled

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> queue_;
    std::deque<Task> completions_;
    int external_ = 0; // both kinds
    int background_ = 0;
    bool quit_ = false;

    DelayID nextDelayID_ = 1;
    std::map<DelayID, Delay> delays_;
    std::vector<TimerEntry> timers_;
};

}
