#include "platform/foundation/Dates.h"

#include "platform/foundation/IcuServices.h"
#include "platform/runtime/Clock.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// `name` empty means the clock's zone (read at each call), and an empty
// clock zone the system's.
std::string zoneNamed(const std::string& name)
{
    return name.empty() ? Clock::current().timeZone() : name;
}

const IcuServices& icu()
{
    return IcuServices::get();
}

}

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string zone)
    : pattern_(std::move(pattern))
    , locale_(std::move(locale))
    , zone_(std::move(zone))
{
}

// A new ICU formatter per call: the clock's zone may change between calls,
// and formatting is nowhere near a hot path.
std::string DateFormatter::format(double wallTime) const
{
    return icu().formatDate(pattern_, locale_, zoneNamed(zone_), wallTime * kMillisecondsPerSecond).value_or(std::string());
}

// Strict: no lenient field values (February 30th), and the whole text must be
// the pattern, with nothing left over.
std::optional<double> DateFormatter::parse(const std::string& text) const
{
    auto millis = icu().parseDate(pattern_, locale_, zoneNamed(zone_), text);
    if (!millis)
        return std::nullopt;
    return *millis / kMillisecondsPerSecond;
}

DateComponents Calendar::components(double wallTime)
{
    return icu().components(zoneNamed(""), std::floor(wallTime) * kMillisecondsPerSecond).value_or(DateComponents {});
}

double Calendar::date(const DateComponents& components)
{
    return icu().date(zoneNamed(""), components).value_or(0) / kMillisecondsPerSecond;
}

double Calendar::startOfDay(double wallTime)
{
    auto c = components(wallTime);
    c.hour = c.minute = c.second = 0;
    return date(c);
}

double Calendar::addingDays(double wallTime, int days)
{
    auto millis = icu().addingDays(zoneNamed(""), wallTime * kMillisecondsPerSecond, days);
    return millis ? *millis / kMillisecondsPerSecond : wallTime;
}

int Calendar::daysInMonth(int year, int month)
{
    return icu().daysInMonth(zoneNamed(""), year, month).value_or(0);
}

double now()
{
    return Clock::current().wallTime();
}

bool isKnownTimeZone(const std::string& name)
{
    return icu().isKnownTimeZone(name);
}

}
