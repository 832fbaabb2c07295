/*
 * Answers today, yesterday and this-year questions about a date by comparing calendar fields or
 * day starts with now(), and builds short display strings from the answers.
 * date_WithTimeIntervalInMilliSecondSince1970 tries today, yesterday and this year in that order,
 * so the first match picks the format.
 */
#include "base/YM.h"

#include "platform/runtime/Log.h"

#include <cmath>

using namespace platform;

bool YM::is_Today(double date)
{
    auto day = Calendar::components(date);
    auto today = Calendar::components(now());
    return day.year == today.year && day.month == today.month && day.day == today.day;
}

double YM::date_WithYMD(double date)
{
    static const DateFormatter formatter("yyyy-MM-dd");
    // Formatting to a day string and parsing it back drops the time of day; when the parse fails,
    // the calendar's own start of day is used.
    return formatter.parse(formatter.format(date)).value_or(Calendar::startOfDay(date));
}

bool YM::is_Yesterday(double date)
{
    // Whole days between the two day starts; rounding absorbs a DST hour.
    double days = (Calendar::startOfDay(now()) - date_WithYMD(date)) / 86400.0;
    // For a date at 15:00 the day before, the two day starts are 86400 s apart, so days is 1.
    // Across a 23-hour day it is about 0.96, which still rounds to 1. Future dates give negative
    // counts.
    return std::lround(days) == 1;
}

bool YM::is_ThisYear(double date)
{
    return Calendar::components(date).year == Calendar::components(now()).year;
}

DateComponents YM::delta_WithNow(double date)
{
    // Rounded to whole seconds; a future date gives negative parts, since / and % keep the sign.
    long long seconds = std::llround(now() - date);
    DateComponents delta;
    delta.hour = static_cast<int>(seconds / 3600);
    delta.minute = static_cast<int>((seconds % 3600) / 60);
    delta.second = static_cast<int>(seconds % 60);
    return delta;
}

std::string YM::date_WithTimeIntervalInMilliSecondSince1970(double seconds)
{
    if (is_Today(seconds))
        return DateFormatter("HH:mm").format(seconds);
    if (is_Yesterday(seconds))
        return DateFormatter("昨天 HH:mm").format(seconds);
    if (is_ThisYear(seconds))
        return DateFormatter("MM-dd HH:mm").format(seconds);
    // Older dates fall through to here and are also logged.
    auto text = DateFormatter("yyyy-MM-dd HH").format(seconds);
    Log::write(text);
    return text;
}

std::string YM::Current_WeekDay(double date)
{
    static const char* names[] = { "星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
    // names[weekday - 1]: 2 gives "星期一", 7 gives "星期六"; values outside 1..7 give "".
    int weekday = Calendar::components(date).weekday; // 1 is Sunday
    return (weekday >= 1 && weekday <= 7) ? names[weekday - 1] : "";
}
