#pragma once
// Dates as the app needs them: wall time in seconds since 1970 (from the
// current Clock), formatted and parsed with ICU patterns in the zh_CN locale
// and the clock's time zone, and split into calendar components.

#include <optional>
#include <string>

namespace platform {

class DateFormatter {
public:
    // `zone` empty means the current clock's time zone (read at each call).
    explicit DateFormatter(std::string pattern, std::string locale = "zh_CN", std::string zone = "");

    std::string format(double wallTime) const;
    // Null when the text does not match the pattern.
    std::optional<double> parse(const std::string& text) const;

private:
    std::string pattern_;
    std::string locale_;
    std::string zone_;
};

struct DateComponents {
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 1 Sunday .. 7 Saturday, as the Gregorian calendar counts
    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    // Components of a wall time in the current clock's time zone.
    static DateComponents components(double wallTime);
    // The wall time of the given local components (weekday ignored); fields
    // out of range roll over (day 32 is the next month's first day).
    static double date(const DateComponents& components);
    static double startOfDay(double wallTime);
    // Adds whole days in local time (keeps the time of day across DST).
    static double addingDays(double wallTime, int days);
    static int daysInMonth(int year, int month);
};

// Wall time now, from the current clock.
double now();

// Whether `name` is a time zone the clock can run in (an IANA name such as
// "Asia/Shanghai", or "UTC").
bool isKnownTimeZone(const std::string& name);

}
