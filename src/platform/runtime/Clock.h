#pragma once
// Time for the whole app comes from one injectable clock. The app runs on the
// real clock; tests and scripted runs use a ManualClock that only moves when
// told to, so every timer, delay and date the app computes is reproducible.
//
// Two kinds of time: monotonic seconds (timers, delays, animations) and wall
// time in seconds since 1970 (dates, image codes, the date picker), read in
// the clock's time zone.

#include <memory>
#include <string>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences mean anything.
    virtual double monotonic() const = 0;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual double wallTime() const = 0;
    // An IANA zone name ("Asia/Shanghai"); empty means the system's zone.
    virtual std::string timeZone() const = 0;
    virtual bool isManual() const { return false; }

    // The clock the app reads. Never null; the real clock until replaced.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void setCurrent(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    double monotonic() const override;
    double wallTime() const override;
    std::string timeZone() const override { return zone_; }
    void setTimeZone(std::string zone) { zone_ = std::move(zone); }

private:
    std::string zone_;
};

// A clock that stands still until advanced. Advancing it by itself fires
// nothing: RunLoop::advance moves the clock step by step and runs whatever
// falls due on the way.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallTime = 0, std::string zone = "Asia/Shanghai");

    double monotonic() const override { return monotonic_; }
    double wallTime() const override { return wall_; }
    std::string timeZone() const override { return zone_; }
    bool isManual() const override { return true; }

    void advance(double seconds);
    void setWallTime(double wallTime) { wall_ = wallTime; }
    void setTimeZone(std::string zone) { zone_ = std::move(zone); }

private:
    double monotonic_ = 1000.0;
    double wall_;
    std::string zone_;
};

}
