/*
 * Builds the table that pairs each of the eleven JTBuyCarParam members with its field name, once
 * on the first call. toParams in the header hands the record to recordToParams, which works from
 * this table.
 */
#include "services/JTBuyCarParam.h"

using platform::field;

const platform::FieldTable<JTBuyCarParam>& JTBuyCarParam::fieldTable()
{
    using M = JTBuyCarParam;
    static const platform::FieldTable<M> table("JTBuyCarParam",
        {
            field("UserID", &M::UserID),
            field("Fee", &M::Fee),
            field("CategoryID", &M::CategoryID),
            field("Speed", &M::Speed),
            field("IDCardNo", &M::IDCardNo),
            field("ImageCode2", &M::ImageCode2),
            field("Invoice", &M::Invoice),
            field("LFactory", &M::LFactory),
            field("UserName", &M::UserName),
            field("Address", &M::Address),
            field("Tel", &M::Tel),
        });
    return table;
}
