/*
 * Maps the four keys of a banner reply onto JTCyclePicModel's members.
 */
#include "app/JTCyclePicModel.h"

using platform::field;

const platform::FieldTable<JTCyclePicModel>& JTCyclePicModel::fieldTable()
{
    using M = JTCyclePicModel;
    // Built once, on the first call, then shared by later calls.
    static const platform::FieldTable<M> table("JTCyclePicModel",
        {
            field("BannerID", &M::BannerID),
            field("BannerName", &M::BannerName),
            field("BannerPic", &M::BannerPic),
            field("BannerURL", &M::BannerURL),
        });
    return table;
}
