/*
 * Maps a car's plate parts, area and user car id to their keys, and reads the "list" key as a list
 * of violation records.
 */
#include "services/JTEndorsementsModel.h"

using platform::field;
using platform::listField;

const platform::FieldTable<JTEndorsementsModel>& JTEndorsementsModel::fieldTable()
{
    using M = JTEndorsementsModel;
    static const platform::FieldTable<M> table("JTEndorsementsModel",
        {
            field("sprefix", &M::sprefix),
            field("lsnum", &M::lsnum),
            field("carorg", &M::carorg),
            field("usercarid", &M::usercarid),
            listField("list", &M::list),
        });
    return table;
}
