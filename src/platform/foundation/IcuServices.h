#pragma once
// What the app asks of ICU: dates in a locale and time zone, and regular
// expressions over Unicode text. ICU's libraries are opened only when one of
// these is first used (libcarapp-icu.so, built from src/platform/icu/): a
// launch that shows no date and checks no input binds none of their
// symbols. Times here are ICU's milliseconds since 1970; a zone is an IANA
// name, or empty for the system's.

#include "platform/foundation/Dates.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct IcuServices {
    // Nothing when the pattern or locale is refused.
    std::optional<std::string> (*formatDate)(const std::string& pattern, const std::string& locale, const std::string& zone, double millis);
    // Strict: the whole text must be the pattern, with no lenient field values.
    std::optional<double> (*parseDate)(const std::string& pattern, const std::string& locale, const std::string& zone, const std::string& text);
    // The Gregorian calendar of zh_CN in `zone`.
    std::optional<DateComponents> (*components)(const std::string& zone, double millis);
    std::optional<double> (*date)(const std::string& zone, const DateComponents& components);
    std::optional<double> (*addingDays)(const std::string& zone, double millis, int days);
    std::optional<int> (*daysInMonth)(const std::string& zone, int year, int month);
    bool (*isKnownTimeZone)(const std::string& name);

    // A compiled pattern, or null when it does not compile; freed by freePattern.
    void* (*compilePattern)(const std::string& pattern);
    void (*freePattern)(void* pattern);
    std::optional<bool> (*hasMatch)(const void* pattern, const std::string& text);
    std::vector<std::string> (*matches)(const void* pattern, const std::string& text);
    std::optional<std::string> (*replace)(const void* pattern, const std::string& text, const std::string& replacement);

    // The module's table, opened at the first call (a module that cannot be
    // opened ends the program, see Module.h).
    static const IcuServices& get();
};

}

// The module's one entry point.
extern "C" const platform::IcuServices* carapp_icu_services();
