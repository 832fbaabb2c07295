#pragma once
// One banner of the home screen's carousel, as "GetBanners.ashx" lists it.

#include "platform/foundation/Record.h"

using platform::Text;

struct JTCyclePicModel {
    Text BannerID;
    Text BannerName;
    Text BannerPic;
    Text BannerURL;

    static const platform::FieldTable<JTCyclePicModel>& fieldTable();
    bool operator==(const JTCyclePicModel&) const = default;
};
