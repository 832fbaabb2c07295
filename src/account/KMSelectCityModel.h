#pragma once
// The area chosen in the province, city and district picker. `area` is ""
// for a city without districts.

#include "platform/foundation/Text.h"

#include <string>

struct KMSelectCityModel {
    platform::Text province;
    platform::Text city;
    platform::Text area;

    // "省:...\n市:...\n区:...", as the log shows a choice.
    std::string description() const;
    bool operator==(const KMSelectCityModel&) const = default;
};
