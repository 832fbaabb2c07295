/*
 * Lists the seven members, each under its own name, in the order the form sends them. The table is
 * built once, on the first call, and shared after that.
 */
#include "account/YAAddAddressParam.h"

using platform::field;

const platform::FieldTable<YAAddAddressParam>& YAAddAddressParam::fieldTable()
{
    using M = YAAddAddressParam;
    static const platform::FieldTable<M> table("YAAddAddressParam",
        {
            field("UserID", &M::UserID),
            field("UserName", &M::UserName),
            field("Tel", &M::Tel),
            field("Location1", &M::Location1),
            field("Location2", &M::Location2),
            field("Location3", &M::Location3),
            field("LocationDetail", &M::LocationDetail),
        });
    return table;
}
