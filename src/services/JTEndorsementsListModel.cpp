/*
 * Maps each server key of a violation to the record field of the same name, so replies can be read
 * into JTEndorsementsListModel.
 */
#include "services/JTEndorsementsListModel.h"

using platform::field;

const platform::FieldTable<JTEndorsementsListModel>& JTEndorsementsListModel::fieldTable()
{
    using M = JTEndorsementsListModel;
    // A function-local static, built on the first call and returned as the same table afterwards.
    static const platform::FieldTable<M> table("JTEndorsementsListModel",
        {
            field("time", &M::time),
            field("address", &M::address),
            field("content", &M::content),
            field("legalnum", &M::legalnum),
            field("price", &M::price),
            field("illegalid", &M::illegalid),
            field("score", &M::score),
            field("number", &M::number),
            field("agency", &M::agency),
        });
    return table;
}
