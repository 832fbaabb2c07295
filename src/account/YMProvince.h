#pragma once
// A province of the bundle's area list with its cities, in the file's order.

#include "account/YMCity.h"
#include "platform/foundation/Record.h"

struct YMProvince {
    platform::Text state;
    platform::RecordList<YMCity> cities;

    static const platform::FieldTable<YMProvince>& fieldTable();
};
