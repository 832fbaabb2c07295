#pragma once
// A city of the bundle's area list: its name and its districts, in the
// file's order. A city may have no districts at all.

#include "platform/foundation/Record.h"

#include <string>
#include <vector>

struct YMCity {
    platform::Text city;
    std::vector<std::string> areas;

    static const platform::FieldTable<YMCity>& fieldTable();
    bool operator==(const YMCity&) const = default;
};
