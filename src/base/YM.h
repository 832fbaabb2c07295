#pragma once
// Relative dates and weekday names, in the device's calendar and time zone.
// Dates are wall times in seconds since 1970.

#include "platform/foundation/Dates.h"

#include <string>

struct YM {
    static bool is_Today(double date);
    static bool is_Yesterday(double date);
    static bool is_ThisYear(double date);
    // The start of the date's day.
    static double date_WithYMD(double date);
    // Hours, minutes and seconds from the date to now.
    static platform::DateComponents delta_WithNow(double date);
    // "HH:mm" today, "昨天 HH:mm" yesterday, "MM-dd HH:mm" this year,
    // "yyyy-MM-dd HH" otherwise. The number is seconds, used unchanged.
    static std::string date_WithTimeIntervalInMilliSecondSince1970(double seconds);
    // "星期一" .. "星期天", the week counted from Monday.
    static std::string Current_WeekDay(double date);
};
