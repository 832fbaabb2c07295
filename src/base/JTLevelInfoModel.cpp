/*
 * Binds the four member-level fields to keys of the same names, in one table built on the first
 * call and returned by every later call.
 */
#include "base/JTLevelInfoModel.h"

using platform::field;

const platform::FieldTable<JTLevelInfoModel>& JTLevelInfoModel::fieldTable()
{
    using M = JTLevelInfoModel;
    static const platform::FieldTable<M> table("JTLevelInfoModel",
        {
            field("LevelID", &M::LevelID),
            field("LevelName", &M::LevelName),
            field("LevelDescription", &M::LevelDescription),
            field("LevelDiscount", &M::LevelDiscount),
        });
    return table;
}
