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
// Work that finishes outside the loop's own tasks (an HTTP transfer, a cache
// written on a thread of its own) announces itself with beginExternalWork()
// and ends by posting its completion with postEndingExternalWork(); settle()
// waits for such work, so tests can run "until the app is idle" without
// sleeping. Work that no screen waits for (writing a cache) is announced as
// Work::Background: settle() waits for it too unless asked not to
// (settleForeground), which tells "the screen is ready" from "everything is
// written".
//
// Those completions wait in a queue of their own. The app runs both queues
// alike; a test driving the app may run only the work the app queued itself
// (Replies::Hold) and let the completions in when it chooses, so what it
// reads between an action and the answer does not depend on how fast the
// answer came.
//
// Waiting: with nothing to run, the loop blocks on its condition variable
// unless a Waiter is installed. The HTTP client installs one, so that its
// transfers move on the loop's own thread with no thread hopping: whenever
// the loop would block (settle, run, advance on the real clock, wait) the
// waiter blocks instead, in the transfers' poll, and runPending() gives it a
// turn that does not block, so a loop that never blocks (the desktop
// window's) still moves them. A post from another thread wakes a loop
// blocked in its waiter; the loop's own posts need not. The waiter runs only
// on the thread that runs the loop, so that thread, when it waits for
// something outside the loop without running tasks (a request reaching a
// test's server), waits with wait(): a plain sleep stops every transfer.
//
// A front end that waits for its user's input (the terminal shell) waits
// with runUntilReadable(): the loop runs as run() does, its waiter watching
// the input's file descriptor beside its own work, so replies, timers and
// transfers go on while the user types. Without a waiter the loop then
// sleeps in poll() on that descriptor and a wake-up pipe of its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    ~Timer();
    void stop();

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

    // Blocks the loop's thread when the loop has nothing to run; see above.
    class Waiter {
    public:
        virtual ~Waiter() = default;
        // On the loop's thread, with the loop's lock released: does the work
        // that needs this thread and blocks for at most `seconds` (none when
        // zero), returning early once wake() is called (also when wake() came
        // before this call). May return early for any reason.
        virtual void wait(double seconds) = 0;
        // The same, also returning early once the file descriptor `fd` has
        // something to read (data, its end or an error).
        virtual void waitReadable(double seconds, int fd) = 0;
        // Thread-safe; called while the loop's lock is held, so it must not
        // call back into the loop.
        virtual void wake() = 0;
    };

    // The app's one main loop.
    static RunLoop& main();

    // Thread-safe: queue a task to run on the loop.
    void post(Task task);

    // Thread-safe: installs the waiter (null: the condition variable
    // again) and returns the one it replaces. It must outlive its use by the
    // loop, which does not own it.
    Waiter* setWaiter(Waiter* waiter);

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

    // Blocks until something that a run with `replies` would take is queued,
    // or `seconds` of real time pass, while the waiter moves its work (a
    // transfer in flight). Runs no task. For code that waits for something
    // outside the loop (a request to reach a server) on the loop's thread.
    // Returns whether something is queued to run.
    bool wait(double seconds, Replies replies = Replies::Deliver);

    // Runs until quit() (real clock: sleeps until the next task or due time).
    void run();
    void quit();
    // Runs as run() does until the file descriptor `fd` has something to
    // read (data, its end or an error): at once when it has already. The
    // loop's thread only. Returns whether anything ran.
    bool runUntilReadable(int fd);

    // Thread-safe, like the rest of this group and quit(): external work
    // may begin and end on any thread.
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
    // With `lock` held: waits at most `seconds` (infinity: no limit) for
    // `ready`, in the waiter when there is one, and also for `fd` to be
    // readable when it is one (then in the loop's own waiter when none is
    // installed). May return early.
    template<typename Ready>
    void block(std::unique_lock<std::mutex>& lock, double seconds, Ready ready, int fd = -1);
    // With `lock` held: waits, as block() does, until the next timer or
    // delay is due (for posts only on a manual clock, which never moves by
    // itself); returns at once when something is due already.
    template<typename Ready>
    void blockUntilDue(std::unique_lock<std::mutex>& lock, Ready ready, int fd = -1);
    // With the lock held: whether a task or a completion is queued.
    bool hasWork() const { return !queue_.empty() || !completions_.empty(); }
    // With the lock held: wakes a loop blocked in block().
    void wakeLocked();
    void giveWaiterATurn();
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
    Waiter* waiter_ = nullptr;
    // Sleeps in poll() on a descriptor and a wake-up pipe, for
    // runUntilReadable without an installed waiter; made on first use.
    std::unique_ptr<Waiter> descriptorWaiter_;
    // The waiter a thread is blocked in, null when none is, and that thread
    // (whose own posts need not wake it).
    Waiter* blockedIn_ = nullptr;
    std::thread::id waitingThread_;

    DelayID nextDelayID_ = 1;
    std::map<DelayID, Delay> delays_;
    std::vector<TimerEntry> timers_;
};

}
