/*
 * Describes the record's three fields by their form names, built once, so recordToParams can turn
 * a record into request parameters.
 */
#include "account/JTChangeUserInfoParam.h"

using platform::field;

const platform::FieldTable<JTChangeUserInfoParam>& JTChangeUserInfoParam::fieldTable()
{
    using M = JTChangeUserInfoParam;
    static const platform::FieldTable<M> table("JTChangeUserInfoParam",
        {
            field("UserID", &M::UserID),
            field("NickName", &M::NickName),
            field("ImageCode", &M::ImageCode),
        });
    return table;
}
