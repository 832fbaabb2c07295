/*
 * Builds, once on first use, the table that gives each of the ten order members a form field of
 * the same name for AddValidateCar.ashx. A member missing from this table has no field name.
 */
#include "services/JTValidateCarParam.h"

using platform::field;

const platform::FieldTable<JTValidateCarParam>& JTValidateCarParam::fieldTable()
{
    using M = JTValidateCarParam;
    static const platform::FieldTable<M> table("JTValidateCarParam",
        {
            field("UserID", &M::UserID),
            field("Fee", &M::Fee),
            field("CarNo", &M::CarNo),
            field("CategoryID", &M::CategoryID),
            field("Speed", &M::Speed),
            field("ImageCode1", &M::ImageCode1),
            field("ImageCode2", &M::ImageCode2),
            field("UserName", &M::UserName),
            field("Address", &M::Address),
            field("Tel", &M::Tel),
        });
    return table;
}
