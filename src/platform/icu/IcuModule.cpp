// libcarapp-icu.so: the ICU half of dates and regular expressions, opened at
// their first use (see platform/foundation/IcuServices.h).

#include "platform/foundation/IcuServices.h"

#include <unicode/gregocal.h>
#include <unicode/regex.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace {

using platform::DateComponents;

// An empty name means the process's default zone. The caller owns the returned zone, which is
// handed on to the format or calendar. An unknown name does not return null; it yields ICU's
// unknown zone, which isKnownTimeZone() relies on.
icu::TimeZone* createZone(const std::string& zone)
{
    if (zone.empty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
}

// Null when ICU rejects the pattern or locale; the zone is adopted only once the format exists.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& locale, const std::string& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(createZone(zone));
    return format;
}

// The calendar is built with a fixed locale whatever the caller's, and it takes ownership of the
// zone.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(createZone(zone), icu::Locale("zh_CN"), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

// Calendars are lenient by default, so out-of-range fields roll over: day 32 of month 1 becomes
// day 1 of month 2.
std::optional<double> millisOf(const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    auto millis = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return millis;
}

// toUTF8String appends to `out` and returns a reference to it, which is copied into the result.
std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    return text.toUTF8String(out);
}

// `millis` is an ICU UDate, milliseconds since the Unix epoch. Formatting reports no failure here,
// so only a bad pattern or locale gives null.
std::optional<std::string> formatDate(const std::string& pattern, const std::string& locale, const std::string& zone, double millis)
{
    auto format = makeFormat(pattern, locale, zone);
    if (!format)
        return std::nullopt;
    icu::UnicodeString text;
    format->format(millis, text);
    return utf8(text);
}

std::optional<double> parseDate(const std::string& pattern, const std::string& locale, const std::string& zone, const std::string& text)
{
    auto format = makeFormat(pattern, locale, zone);
    if (!format)
        return std::nullopt;
    // Strict parsing, and the whole input must be consumed: trailing text such as a space leaves
    // the index short of the length and gives null.
    format->setLenient(false);
    auto input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate millis = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return millis;
}

// ICU months are 0-based, so 1 is added to make them 1-based. The weekday is ICU's 1 for Sunday
// through 7 for Saturday.
std::optional<DateComponents> components(const std::string& zone, double millis)
{
    auto calendar = makeCalendar(zone);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis, status);
    DateComponents c;
    c.year = calendar->get(UCAL_YEAR, status);
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DATE, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    c.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    // One check is enough because each ICU call does nothing once status holds a failure.
    if (U_FAILURE(status))
        return std::nullopt;
    return c;
}

std::optional<double> date(const std::string& zone, const DateComponents& components)
{
    auto calendar = makeCalendar(zone);
    if (!calendar)
        return std::nullopt;
    // clear() first, so milliseconds and any field not set below are zero instead of taken from
    // the calendar's current time.
    calendar->clear();
    // Takes a 1-based month and converts it to ICU's 0-based form. Out-of-range values roll over
    // through leniency.
    calendar->set(components.year, components.month - 1, components.day, components.hour, components.minute, components.second);
    return millisOf(*calendar);
}

std::optional<double> addingDays(const std::string& zone, double millis, int days)
{
    auto calendar = makeCalendar(zone);
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis, status);
    // Adding to the date rolls over months and years; with -1 as `days`, the first of a month
    // becomes the last of the previous one.
    calendar->add(UCAL_DATE, days, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return millisOf(*calendar);
}

// `month` is 1-based; February of a leap year gives 29.
std::optional<int> daysInMonth(const std::string& zone, int year, int month)
{
    auto calendar = makeCalendar(zone);
    if (!calendar)
        return std::nullopt;
    calendar->clear();
    calendar->set(year, month - 1, 1);
    UErrorCode status = U_ZERO_ERROR;
    auto days = calendar->getActualMaximum(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return days;
}

bool isKnownTimeZone(const std::string& name)
{
    // Rejected early, because createZone() would read an empty name as the default zone.
    if (name.empty())
        return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    return zone && *zone != icu::TimeZone::getUnknown();
}

// The caller owns the returned pattern and must free it with freePattern(); it is null when the
// pattern does not compile.
void* compilePattern(const std::string& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, error, status));
    return U_SUCCESS(status) ? compiled.release() : nullptr;
}

void freePattern(void* pattern)
{
    delete static_cast<icu::RegexPattern*>(pattern);
}

// A matcher over `input`, which must outlive it; null when it cannot be made.
std::unique_ptr<icu::RegexMatcher> matcher(const void* pattern, const icu::UnicodeString& input)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(static_cast<const icu::RegexPattern*>(pattern)->matcher(input, status));
    return U_FAILURE(status) ? nullptr : std::move(m);
}

// Looks for a match anywhere in the text, not a match of the whole text. Null only when no matcher
// can be made or the search fails.
std::optional<bool> hasMatch(const void* pattern, const std::string& text)
{
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = matcher(pattern, input);
    if (!m)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    bool found = m->find(0, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return found;
}

// Collects the full text of each successive match, in order. A matcher that cannot be made gives
// the same empty list as no match.
std::vector<std::string> matches(const void* pattern, const std::string& text)
{
    std::vector<std::string> found;
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = matcher(pattern, input);
    if (!m)
        return found;
    while (m->find()) {
        UErrorCode status = U_ZERO_ERROR;
        auto group = m->group(status);
        if (U_FAILURE(status))
            break;
        found.push_back(utf8(group));
    }
    return found;
}

// ICU's replaceAll, in which "$n" in `replacement` refers to capture group n.
std::optional<std::string> replace(const void* pattern, const std::string& text, const std::string& replacement)
{
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = matcher(pattern, input);
    if (!m)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    auto replaced = m->replaceAll(icu::UnicodeString::fromUTF8(replacement), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return utf8(replaced);
}

// Initialized by position, so each function lands in the IcuServices field at its place in this
// list.
const platform::IcuServices kServices {
    formatDate, parseDate, components, date, addingDays, daysInMonth, isKnownTimeZone,
    compilePattern, freePattern, hasMatch, matches, replace,
};

}

// The unmangled name lets the library be found by name when it is opened. The table is static, so
// the pointer stays valid while the library is loaded.
extern "C" const platform::IcuServices* carapp_icu_services()
{
    return &kServices;
}
