#include "account/YMCity.h"

using platform::Json;

const platform::FieldTable<YMCity>& YMCity::fieldTable()
{
    // The districts are plain names, not records: anything in the list that
    // is not a string is skipped rather than taken as a district.
    platform::Field<YMCity> areas;
    areas.name = "areas";
    areas.readList = [](YMCity& city, const platform::Json& value) {
        city.areas.clear();
        if (!value.is_array())
            return;
        for (auto& name : value) {
            if (name.is_string())
                city.areas.push_back(name.get<std::string>());
        }
    };
    areas.writeList = [](const YMCity& city) { return platform::Json(city.areas); };
    static const platform::FieldTable<YMCity> table("YMCity", { platform::field("city", &YMCity::city), areas });
    return table;
}
