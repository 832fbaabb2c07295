/*
 * Tells the shared record reader which property-list keys fill a province: its "state" text and
 * its "cities" list.
 */
#include "account/YMProvince.h"

const platform::FieldTable<YMProvince>& YMProvince::fieldTable()
{
    static const platform::FieldTable<YMProvince> table("YMProvince",
        {
            platform::field("state", &YMProvince::state),
            platform::listField("cities", &YMProvince::cities),
        });
    return table;
}
