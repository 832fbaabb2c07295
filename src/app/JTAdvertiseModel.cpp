/*
 * Maps the four keys of a notice reply onto JTAdvertiseModel's members.
 */
#include "app/JTAdvertiseModel.h"

using platform::field;

const platform::FieldTable<JTAdvertiseModel>& JTAdvertiseModel::fieldTable()
{
    using M = JTAdvertiseModel;
    // Built once, on the first call; every later call returns the same table.
    static const platform::FieldTable<M> table("JTAdvertiseModel",
        {
            field("NoticeID", &M::NoticeID),
            field("NoticeTitle", &M::NoticeTitle),
            field("NoticeContent", &M::NoticeContent),
            field("NoticeAddtime", &M::NoticeAddtime),
        });
    return table;
}
