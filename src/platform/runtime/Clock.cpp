/*
 * Keeps the one clock the process reads behind a mutex, starting as a RealClock; setCurrent swaps
 * it, and a null clock puts a fresh RealClock back, while ManualClock moves only when advanced.
 */
#include "platform/runtime/Clock.h"

#include "platform/runtime/ProcessState.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& clockSlot()
{
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    // Registered on the first use of the slot, so a process-state reset puts the real clock back.
    [[maybe_unused]] static const bool registered = ProcessState::add("clock", [] { Clock::setCurrent(nullptr); });
    return clock;
}
}

Clock& Clock::current()
{
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared()
{
    std::lock_guard lock(clockMutex);
    return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(clockMutex);
    clockSlot() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

double RealClock::monotonic() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallTime() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double wallTime, std::string zone)
    : wall_(wallTime)
    , zone_(std::move(zone))
{
}

void ManualClock::advance(double seconds)
{
    // Zero or negative steps are ignored; from monotonic 1000 and wall 0, advance(2.5) gives
    // 1002.5 and 2.5.
    if (seconds <= 0)
        return;
    monotonic_ += seconds;
    wall_ += seconds;
}

}
