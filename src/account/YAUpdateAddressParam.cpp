/*
 * Lists eight members, each under its own name, in the order the form sends them, with AddressID
 * right after UserID. The table is built once, on the first call, and shared after that.
 */
#include "account/YAUpdateAddressParam.h"

using platform::field;

const platform::FieldTable<YAUpdateAddressParam>& YAUpdateAddressParam::fieldTable()
{
    using M = YAUpdateAddressParam;
    static const platform::FieldTable<M> table("YAUpdateAddressParam",
        {
            field("UserID", &M::UserID),
            field("AddressID", &M::AddressID),
            field("UserName", &M::UserName),
            field("Tel", &M::Tel),
            field("Location1", &M::Location1),
            field("Location2", &M::Location2),
            field("Location3", &M::Location3),
            field("LocationDetail", &M::LocationDetail),
        });
    return table;
}
