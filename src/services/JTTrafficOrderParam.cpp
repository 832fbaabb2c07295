/*
 * Builds, once on first use, the table that gives each of the eight members a form field named
 * after the member, as GenerateTrafficOrder.ashx takes them.
 */
#include "services/JTTrafficOrderParam.h"

using platform::field;

const platform::FieldTable<JTTrafficOrderParam>& JTTrafficOrderParam::fieldTable()
{
    using M = JTTrafficOrderParam;
    static const platform::FieldTable<M> table("JTTrafficOrderParam",
        {
            field("UserID", &M::UserID),
            field("Speed", &M::Speed),
            field("Extra", &M::Extra),
            field("lsprefix", &M::lsprefix),
            field("Isnum", &M::Isnum),
            field("Usercarid", &M::Usercarid),
            field("Data", &M::Data),
            field("Fee", &M::Fee),
        });
    return table;
}
