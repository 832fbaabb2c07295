#include "platform/runtime/RunLoop.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/ProcessState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

// poll()'s time-out for a wait of `seconds` (infinity: none).
int pollMilliseconds(double seconds)
{
    if (seconds == kNever)
        return -1;
    constexpr double kLongestPollSeconds = 3600;
    return static_cast<int>(std::ceil(std::clamp(seconds, 0.0, kLongestPollSeconds) * 1000));
}

bool isReadable(int fd)
{
    pollfd watched { fd, POLLIN, 0 };
    return ::poll(&watched, 1, 0) > 0;
}

// The loop's own waiter, for a wait on a file descriptor with no waiter
// installed: poll() on that descriptor and on a pipe that wake() writes to.
// A wake-up that comes before the wait stays in the pipe, so that wait
// does not block. Without a pipe (none could be made) it sleeps in slices.
class DescriptorWaiter final : public RunLoop::Waiter {
public:
    DescriptorWaiter()
    {
        if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0)
            pipe_[0] = pipe_[1] = -1;
    }
    ~DescriptorWaiter() override
    {
        for (int end : pipe_) {
            if (end >= 0)
                ::close(end);
        }
    }

    void wait(double seconds) override { waitReadable(seconds, -1); }

    void waitReadable(double seconds, int fd) override
    {
        pollfd watched[2] = { { pipe_[0], POLLIN, 0 }, { fd, POLLIN, 0 } };
        int milliseconds = pollMilliseconds(seconds);
        if (pipe_[0] < 0) {
            constexpr int kSliceMilliseconds = 20;
            milliseconds = milliseconds < 0 ? kSliceMilliseconds : std::min(milliseconds, kSliceMilliseconds);
        }
        // A negative descriptor is left out by poll() itself.
        (void)::poll(watched, 2, milliseconds);
        char drained[64];
        while (pipe_[0] >= 0 && ::read(pipe_[0], drained, sizeof drained) > 0) { }
    }

    void wake() override
    {
        if (pipe_[1] < 0)
            return;
        char byte = 1;
        // A full pipe wakes the wait as well as one more byte would.
        (void)!::write(pipe_[1], &byte, 1);
    }

private:
    int pipe_[2] = { -1, -1 };
};

}

Timer::Timer(double interval, std::function<void()> fire)
    : interval_(interval)
    , fire_(std::move(fire))
{
}

Timer::~Timer() = default;

void Timer::stop()
{
    running_ = false;
    fire_ = nullptr;
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    [[maybe_unused]] static const bool registered = ProcessState::add("main loop", [] { loop.reset(); });
    return loop;
}

void RunLoop::post(Task task)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    wakeLocked();
}

RunLoop::Waiter* RunLoop::setWaiter(Waiter* waiter)
{
    std::lock_guard lock(mutex_);
    auto* replaced = std::exchange(waiter_, waiter);
    cv_.notify_all();
    // A loop blocked in its own waiter takes the new one at its next wait.
    if (blockedIn_ && blockedIn_ == descriptorWaiter_.get() && waitingThread_ != std::this_thread::get_id())
        blockedIn_->wake();
    return replaced;
}

// Without a waiter the loop sleeps on the condition variable. A waiter is
// woken only while a thread is blocked in it, and not by that thread's own
// posts (the transfers it finishes): a wake-up is a system call, and one
// that reaches another CPU costs far more.
void RunLoop::wakeLocked()
{
    if (blockedIn_) {
        if (waitingThread_ != std::this_thread::get_id())
            blockedIn_->wake();
        return;
    }
    if (!waiter_)
        cv_.notify_all();
}

template<typename Ready>
void RunLoop::block(std::unique_lock<std::mutex>& lock, double seconds, Ready ready, int fd)
{
    if (!waiter_ && fd < 0) {
        // A waiter installed meanwhile (by a send from another thread) takes
        // over the next wait.
        auto readyOrWaiter = [&] { return ready() || waiter_; };
        if (seconds == kNever)
            cv_.wait(lock, readyOrWaiter);
        else if (seconds > 0)
            cv_.wait_for(lock, std::chrono::duration<double>(seconds), readyOrWaiter);
        return;
    }
    // A post between this check and the waiter's block finds blockedIn_ set
    // and wakes the waiter, which then does not block.
    if (!waiter_ && !descriptorWaiter_)
        descriptorWaiter_ = std::make_unique<DescriptorWaiter>();
    auto* waiter = waiter_ ? waiter_ : descriptorWaiter_.get();
    blockedIn_ = waiter;
    waitingThread_ = std::this_thread::get_id();
    double turn = ready() ? 0 : std::max(0.0, seconds);
    lock.unlock();
    if (fd >= 0)
        waiter->waitReadable(turn, fd);
    else
        waiter->wait(turn);
    lock.lock();
    blockedIn_ = nullptr;
}

void RunLoop::giveWaiterATurn()
{
    std::unique_lock lock(mutex_);
    if (waiter_)
        block(lock, 0, [] { return true; });
}

RunLoop::DelayID RunLoop::after(double seconds, Task task)
{
    auto id = nextDelayID_++;
    delays_[id] = Delay { Clock::current().monotonic() + std::max(0.0, seconds), std::move(task) };
    return id;
}

void RunLoop::cancel(DelayID id)
{
    delays_.erase(id);
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, Task fire)
{
    auto timer = std::shared_ptr<Timer>(new Timer(std::max(interval, 0.001), std::move(fire)));
    timers_.push_back({ timer, Clock::current().monotonic() + timer->interval_ });
    return timer;
}

// The app's own tasks go first; a completion runs once none is queued, and
// the tasks it queues run before the next completion.
bool RunLoop::runQueued(Replies replies)
{
    bool ran = false;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            auto& from = !queue_.empty() || replies == Replies::Hold ? queue_ : completions_;
            if (from.empty())
                break;
            task = std::move(from.front());
            from.pop_front();
        }
        ran = true;
        if (task)
            task();
    }
    return ran;
}

double RunLoop::nextDue() const
{
    double due = kNever;
    for (auto& [id, delay] : delays_)
        due = std::min(due, delay.due);
    for (auto& entry : timers_) {
        auto timer = entry.timer.lock();
        if (timer && timer->running_)
            due = std::min(due, entry.due);
    }
    return due;
}

// Fires the single earliest due item (delays before timers at the same time),
// so that items run in time order even when several are due.
bool RunLoop::fireDue(double now)
{
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                      [](const TimerEntry& e) {
                          auto t = e.timer.lock();
                          return !t || !t->running_;
                      }),
        timers_.end());

    DelayID delayID = 0;
    double delayDue = kNever;
    for (auto& [id, delay] : delays_) {
        if (delay.due < delayDue) {
            delayDue = delay.due;
            delayID = id;
        }
    }
    std::size_t timerIndex = timers_.size();
    double timerDue = kNever;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].due < timerDue) {
            timerDue = timers_[i].due;
            timerIndex = i;
        }
    }
    if (delayDue <= now && delayDue <= timerDue) {
        auto task = std::move(delays_[delayID].task);
        delays_.erase(delayID);
        if (task)
            task();
        return true;
    }
    if (timerDue <= now && timerIndex < timers_.size()) {
        auto timer = timers_[timerIndex].timer.lock();
        timers_[timerIndex].due += timer->interval_;
        // Protect the timer while it fires: its owner may release it inside.
        auto fire = timer->fire_;
        if (fire)
            fire();
        return true;
    }
    return false;
}

bool RunLoop::runPending(Replies replies)
{
    giveWaiterATurn();
    bool ran = runQueued(replies);
    double now = Clock::current().monotonic();
    while (fireDue(now)) {
        ran = true;
        runQueued(replies);
    }
    return ran;
}

bool RunLoop::settle(double limitSeconds)
{
    return settleUntil(limitSeconds, true);
}

bool RunLoop::settleForeground(double limitSeconds)
{
    return settleUntil(limitSeconds, false);
}

bool RunLoop::settleUntil(double limitSeconds, bool background)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    auto awaited = [&] { return background ? external_ : external_ - background_; };
    for (;;) {
        runPending();
        std::unique_lock lock(mutex_);
        if (hasWork())
            continue;
        if (awaited() == 0)
            return true;
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        block(lock, left, [&] { return hasWork() || awaited() == 0; });
    }
}

bool RunLoop::wait(double seconds, Replies replies)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto ready = [&] { return !queue_.empty() || (replies == Replies::Deliver && !completions_.empty()); };
    std::unique_lock lock(mutex_);
    for (;;) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        // The waiter gets a turn even when something is queued already.
        block(lock, std::max(0.0, left), ready);
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

void RunLoop::advance(double seconds, Replies replies)
{
    auto& clock = Clock::current();
    if (!clock.isManual()) {
        auto end = clock.monotonic() + seconds;
        while (clock.monotonic() < end) {
            runPending();
            std::unique_lock lock(mutex_);
            double wait = std::min(end, nextDue()) - clock.monotonic();
            if (!hasWork() && wait > 0)
                block(lock, std::min(wait, 0.05), [this] { return hasWork(); });
        }
        runPending();
        return;
    }
    auto& manual = static_cast<ManualClock&>(clock);
    double end = manual.monotonic() + seconds;
    runPending(replies);
    for (;;) {
        double due = nextDue();
        if (due > end)
            break;
        if (due > manual.monotonic())
            manual.advance(due - manual.monotonic());
        runPending(replies);
    }
    if (end > manual.monotonic())
        manual.advance(end - manual.monotonic());
    runPending(replies);
}

template<typename Ready>
void RunLoop::blockUntilDue(std::unique_lock<std::mutex>& lock, Ready ready, int fd)
{
    double wait = nextDue() - Clock::current().monotonic();
    if (wait <= 0)
        return;
    if (Clock::current().isManual())
        wait = kNever;
    block(lock, wait, ready, fd);
}

void RunLoop::run()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
    }
    for (;;) {
        runPending();
        std::unique_lock lock(mutex_);
        if (quit_)
            return;
        if (!hasWork())
            blockUntilDue(lock, [this] { return hasWork() || quit_; });
    }
}

bool RunLoop::runUntilReadable(int fd)
{
    bool ran = false;
    for (;;) {
        ran = runPending() || ran;
        if (isReadable(fd))
            return ran;
        std::unique_lock lock(mutex_);
        if (!hasWork())
            blockUntilDue(lock, [this] { return hasWork(); }, fd);
    }
}

void RunLoop::quit()
{
    std::lock_guard lock(mutex_);
    quit_ = true;
    wakeLocked();
}

void RunLoop::beginExternalWork(Work work)
{
    std::lock_guard lock(mutex_);
    ++external_;
    background_ += work == Work::Background ? 1 : 0;
}

void RunLoop::endExternalWork(Work work)
{
    std::lock_guard lock(mutex_);
    --external_;
    background_ -= work == Work::Background ? 1 : 0;
    wakeLocked();
}

void RunLoop::postEndingExternalWork(Task task, Work work)
{
    std::lock_guard lock(mutex_);
    completions_.push_back(std::move(task));
    --external_;
    background_ -= work == Work::Background ? 1 : 0;
    wakeLocked();
}

int RunLoop::externalWorkInFlight() const
{
    std::lock_guard lock(mutex_);
    return external_;
}

std::size_t RunLoop::liveTimers() const
{
    std::size_t count = 0;
    for (auto& entry : timers_) {
        auto timer = entry.timer.lock();
        if (timer && timer->running_)
            ++count;
    }
    return count;
}

void RunLoop::reset()
{
    std::deque<Task> dropped;
    std::deque<Task> droppedCompletions;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(queue_);
        droppedCompletions.swap(completions_);
        quit_ = false;
    }
    auto delays = std::move(delays_);
    delays_.clear();
    timers_.clear();
}

}
