#include "platform/foundation/Dates.h"

#include "platform/runtime/Clock.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace platform {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// `name` empty means the clock's zone, and an empty clock zone the system's.
icu::TimeZone* createZone(const std::string& name)
{
    auto zone = name.empty() ? Clock::current().timeZone() : name;
    if (zone.empty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& locale, const std::string& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(createZone(zone));
    return format;
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(createZone(""), icu::Locale("zh_CN"), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

double wallTimeOf(const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    auto millis = calendar.getTime(status);
    return U_FAILURE(status) ? 0 : millis / kMillisecondsPerSecond;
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
    auto format = makeFormat(pattern_, locale_, zone_);
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(wallTime * kMillisecondsPerSecond, text);
    std::string out;
    return text.toUTF8String(out);
}

// Strict: no lenient field values (February 30th), and the whole text must be
// the pattern, with nothing left over.
std::optional<double> DateFormatter::parse(const std::string& text) const
{
    auto format = makeFormat(pattern_, locale_, zone_);
    if (!format)
        return std::nullopt;
    format->setLenient(false);
    auto input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate millis = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return millis / kMillisecondsPerSecond;
}

DateComponents Calendar::components(double wallTime)
{
    auto calendar = makeCalendar();
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(std::floor(wallTime) * kMillisecondsPerSecond, status);
    DateComponents c;
    c.year = calendar->get(UCAL_YEAR, status);
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DATE, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    c.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_FAILURE(status) ? DateComponents {} : c;
}

double Calendar::date(const DateComponents& components)
{
    auto calendar = makeCalendar();
    if (!calendar)
        return 0;
    calendar->clear();
    calendar->set(components.year, components.month - 1, components.day, components.hour, components.minute, components.second);
    return wallTimeOf(*calendar);
}

double Calendar::startOfDay(double wallTime)
{
    auto c = components(wallTime);
    c.hour = c.minute = c.second = 0;
    return date(c);
}

double Calendar::addingDays(double wallTime, int days)
{
    auto calendar = makeCalendar();
    if (!calendar)
        return wallTime;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(wallTime * kMillisecondsPerSecond, status);
    calendar->add(UCAL_DATE, days, status);
    return U_FAILURE(status) ? wallTime : wallTimeOf(*calendar);
}

int Calendar::daysInMonth(int year, int month)
{
    auto calendar = makeCalendar();
    if (!calendar)
        return 0;
    calendar->clear();
    calendar->set(year, month - 1, 1);
    UErrorCode status = U_ZERO_ERROR;
    auto days = calendar->getActualMaximum(UCAL_DATE, status);
    return U_FAILURE(status) ? 0 : days;
}

double now()
{
    return Clock::current().wallTime();
}

bool isKnownTimeZone(const std::string& name)
{
    if (name.empty())
        return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    return zone && *zone != icu::TimeZone::getUnknown();
}

}
