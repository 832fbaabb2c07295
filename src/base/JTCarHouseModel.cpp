#include "base/JTCarHouseModel.h"

using platform::field;

const platform::FieldTable<JTCarHouseModel>& JTCarHouseModel::fieldTable()
{
    using M = JTCarHouseModel;
    static const platform::FieldTable<M> table("JTCarHouseModel",
        {
            field("id", &M::id),
            field("province", &M::province),
            field("city", &M::city),
            field("lsprefix", &M::lsprefix),
            field("lsnum", &M::lsnum),
            field("carorg", &M::carorg),
            field("frameno", &M::frameno),
            field("engineno", &M::engineno),
        });
    return table;
}
