#include "platform/runtime/RunLoop.h"

#include "platform/runtime/Clock.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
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
    return loop;
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    cv_.notify_all();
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
        if (!queue_.empty() || !completions_.empty())
            continue;
        if (awaited() == 0)
            return true;
        if (cv_.wait_until(lock, deadline, [&] { return !queue_.empty() || !completions_.empty() || awaited() == 0; }))
            continue;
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
            if (queue_.empty() && completions_.empty() && wait > 0)
                cv_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.05)));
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
        if (!queue_.empty() || !completions_.empty())
            continue;
        double wait = nextDue() - Clock::current().monotonic();
        if (wait > 0) {
            // A manual clock never moves by itself: wait only for posts.
            if (wait == kNever || Clock::current().isManual())
                cv_.wait(lock, [this] { return !queue_.empty() || !completions_.empty() || quit_; });
            else
                cv_.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
}

void RunLoop::beginExternalWork(Work work)
{
    std::lock_guard lock(mutex_);
    ++external_;
    background_ += work == Work::Background ? 1 : 0;
}

void RunLoop::endExternalWork(Work work)
{
    {
        std::lock_guard lock(mutex_);
        --external_;
        background_ -= work == Work::Background ? 1 : 0;
    }
    cv_.notify_all();
}

void RunLoop::postEndingExternalWork(Task task, Work work)
{
    {
        std::lock_guard lock(mutex_);
        completions_.push_back(std::move(task));
        --external_;
        background_ -= work == Work::Background ? 1 : 0;
    }
    cv_.notify_all();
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
